/*
 * Makes up Japanese text for generated race days: names of horses, people and races, and short
 * remarks. The functions draw from fixed word lists through the caller's Rng, and either return
 * one entry or join several. The lists are built on first use and then shared; only the race words
 * are put together anew for each call, because they depend on the month. Nothing is remembered
 * between calls except what the caller keeps, namely the Rng and the set of horse names already
 * taken. The lengths of the list entries matter, since few functions check the length of what they
 * join.
 */
#include "NamePools.h"

namespace wuxgen::pools {
namespace {

// The words are two to five characters long, so a single word always fits the limit of nine that
// horseName and pedigreeName apply. A word of ten or more would defeat their fallback to one word.
const QStringList& horseWords()
{
    // A static local is built once, on the first call, and lives until the program ends, so
    // callers can hold the reference.
    static const QStringList words = {
        QStringLiteral("スター"), QStringLiteral("ブルー"), QStringLiteral("ゴールド"), QStringLiteral("シルバー"),
        QStringLiteral("ウインド"), QStringLiteral("ラッキー"), QStringLiteral("キング"), QStringLiteral("クイーン"),
        QStringLiteral("ローズ"), QStringLiteral("ミラクル"), QStringLiteral("ファイン"), QStringLiteral("グラン"),
        QStringLiteral("ロード"), QStringLiteral("ドリーム"), QStringLiteral("ハート"), QStringLiteral("フラワー"),
        QStringLiteral("エース"), QStringLiteral("ブレイブ"), QStringLiteral("ライト"), QStringLiteral("ナイト"),
        QStringLiteral("サニー"), QStringLiteral("マジック"), QStringLiteral("ジュエル"), QStringLiteral("レディ"),
        QStringLiteral("プリンス"), QStringLiteral("ダンサー"), QStringLiteral("ソング"), QStringLiteral("メロディ"),
        QStringLiteral("リバー"), QStringLiteral("オーシャン"), QStringLiteral("スカイ"), QStringLiteral("フォレスト"),
        QStringLiteral("ムーン"), QStringLiteral("サン"), QStringLiteral("ストーム"), QStringLiteral("サンダー"),
        QStringLiteral("ファイア"), QStringLiteral("スノー"), QStringLiteral("レイン"), QStringLiteral("クラウド"),
        QStringLiteral("ウェーブ"), QStringLiteral("ビクトリー"), QStringLiteral("グローリー"), QStringLiteral("ホープ"),
        QStringLiteral("フェアリー"), QStringLiteral("ルビー"), QStringLiteral("パール"), QStringLiteral("ダイヤ"),
        QStringLiteral("ノヴァ"), QStringLiteral("コメット"), QStringLiteral("オーロラ"), QStringLiteral("セレナ"),
        QStringLiteral("リリー"), QStringLiteral("カノン"), QStringLiteral("アリア"), QStringLiteral("ソナタ"),
        QStringLiteral("ワルツ"), QStringLiteral("タンゴ"), QStringLiteral("ボレロ"), QStringLiteral("マーチ"),
        QStringLiteral("ヴェール"), QStringLiteral("ミスト"), QStringLiteral("フォルテ"), QStringLiteral("レガシー"),
        QStringLiteral("アポロ"), QStringLiteral("ゼファー"), QStringLiteral("イリス"), QStringLiteral("ルナ"),
        QStringLiteral("ステラ"), QStringLiteral("ベガ"), QStringLiteral("シリウス"), QStringLiteral("リゲル"),
        QStringLiteral("カペラ"), QStringLiteral("スピカ"), QStringLiteral("ハヤテ"), QStringLiteral("ツバサ"),
        QStringLiteral("ホマレ"), QStringLiteral("モミジ"), QStringLiteral("ユキ"), QStringLiteral("ハナ"),
        QStringLiteral("ミヤビ"), QStringLiteral("イブキ"), QStringLiteral("タケル"), QStringLiteral("ヒカリ"),
        QStringLiteral("アカツキ"), QStringLiteral("ヨアケ"), QStringLiteral("シズカ"), QStringLiteral("カグラ"),
        QStringLiteral("マツリ"), QStringLiteral("ミカヅキ"), QStringLiteral("オボロ"), QStringLiteral("カスミ"),
        QStringLiteral("テンペスト"), QStringLiteral("アルテミス"), QStringLiteral("ヘリオス"), QStringLiteral("ボレアス"),
        QStringLiteral("バラード"), QStringLiteral("ラプソディ"), QStringLiteral("エンブレム"), QStringLiteral("クレスト"),
        QStringLiteral("ティアラ"), QStringLiteral("ブーケ"), QStringLiteral("シャトー"), QStringLiteral("パレス"),
        QStringLiteral("ガーデン"), QStringLiteral("ヴィラ"), QStringLiteral("ジーク"), QStringLiteral("ルーチェ"),
        QStringLiteral("ドルチェ"), QStringLiteral("ヴィータ"), QStringLiteral("アモーレ"), QStringLiteral("ボンド"),
    };
    return words;
}

// Endings of one or two characters. Added to a horse word of at most five they give at most seven,
// so this shape stays within the limit of nine.
const QStringList& shortWords()
{
    static const QStringList words = {
        QStringLiteral("ア"), QStringLiteral("カ"), QStringLiteral("サ"), QStringLiteral("タ"), QStringLiteral("ナ"),
        QStringLiteral("マ"), QStringLiteral("ラ"), QStringLiteral("リ"), QStringLiteral("ル"), QStringLiteral("レ"),
        QStringLiteral("ロ"), QStringLiteral("ミ"), QStringLiteral("キ"), QStringLiteral("ト"), QStringLiteral("ノ"),
        QStringLiteral("エル"), QStringLiteral("オン"), QStringLiteral("ゼン"), QStringLiteral("ジン"), QStringLiteral("ダン"),
    };
    return words;
}

// Every entry has two characters. jockeyName relies on this for its constant length of three.
const QStringList& surnames()
{
    static const QStringList names = {
        QStringLiteral("佐藤"), QStringLiteral("鈴木"), QStringLiteral("高橋"), QStringLiteral("田中"), QStringLiteral("渡辺"),
        QStringLiteral("伊藤"), QStringLiteral("山本"), QStringLiteral("中村"), QStringLiteral("小林"), QStringLiteral("加藤"),
        QStringLiteral("吉田"), QStringLiteral("山田"), QStringLiteral("松本"), QStringLiteral("井上"), QStringLiteral("木村"),
        QStringLiteral("清水"), QStringLiteral("山崎"), QStringLiteral("池田"), QStringLiteral("橋本"), QStringLiteral("阿部"),
        QStringLiteral("石川"), QStringLiteral("山下"), QStringLiteral("中島"), QStringLiteral("石井"), QStringLiteral("小川"),
        QStringLiteral("前田"), QStringLiteral("岡田"), QStringLiteral("藤田"), QStringLiteral("後藤"), QStringLiteral("近藤"),
        QStringLiteral("村上"), QStringLiteral("遠藤"), QStringLiteral("青木"), QStringLiteral("坂本"), QStringLiteral("福田"),
        QStringLiteral("太田"), QStringLiteral("西村"), QStringLiteral("藤井"), QStringLiteral("岡本"), QStringLiteral("松田"),
        QStringLiteral("中川"), QStringLiteral("中野"), QStringLiteral("原田"), QStringLiteral("小野"), QStringLiteral("田村"),
        QStringLiteral("竹内"), QStringLiteral("金子"), QStringLiteral("和田"), QStringLiteral("石田"), QStringLiteral("上田"),
        QStringLiteral("森田"), QStringLiteral("柴田"), QStringLiteral("酒井"), QStringLiteral("工藤"), QStringLiteral("横田"),
        QStringLiteral("宮崎"), QStringLiteral("宮本"), QStringLiteral("内田"), QStringLiteral("高木"), QStringLiteral("安藤"),
        QStringLiteral("谷口"), QStringLiteral("大野"), QStringLiteral("丸山"), QStringLiteral("今井"), QStringLiteral("河野"),
        QStringLiteral("藤原"), QStringLiteral("小島"), QStringLiteral("久保"), QStringLiteral("松井"), QStringLiteral("千葉"),
        QStringLiteral("岩崎"), QStringLiteral("桜井"), QStringLiteral("野口"), QStringLiteral("松尾"), QStringLiteral("菊地"),
        QStringLiteral("木下"), QStringLiteral("野村"), QStringLiteral("新井"), QStringLiteral("渡部"), QStringLiteral("浅野"),
    };
    return names;
}

// One character each, to follow a surname in jockeyName.
const QStringList& givenInitials()
{
    static const QStringList initials = {
        QStringLiteral("一"), QStringLiteral("健"), QStringLiteral("勝"), QStringLiteral("剛"), QStringLiteral("誠"),
        QStringLiteral("博"), QStringLiteral("翔"), QStringLiteral("大"), QStringLiteral("雄"), QStringLiteral("和"),
        QStringLiteral("隆"), QStringLiteral("明"), QStringLiteral("裕"), QStringLiteral("浩"), QStringLiteral("修"),
        QStringLiteral("優"), QStringLiteral("亮"), QStringLiteral("拓"), QStringLiteral("典"), QStringLiteral("幸"),
    };
    return initials;
}

// One or two characters each, so surname and given name together make three or four.
const QStringList& givenNames()
{
    static const QStringList names = {
        QStringLiteral("正樹"), QStringLiteral("英昭"), QStringLiteral("和人"), QStringLiteral("健一"), QStringLiteral("博之"),
        QStringLiteral("直人"), QStringLiteral("康弘"), QStringLiteral("隆志"), QStringLiteral("浩二"), QStringLiteral("大輔"),
        QStringLiteral("誠"), QStringLiteral("昭夫"), QStringLiteral("義雄"), QStringLiteral("秀樹"), QStringLiteral("光男"),
        QStringLiteral("清"), QStringLiteral("哲也"), QStringLiteral("勝己"), QStringLiteral("智"), QStringLiteral("宏"),
    };
    return names;
}

// Two characters each; owner and breeder names put a word for the farm behind them.
const QStringList& placePrefixes()
{
    static const QStringList names = {
        QStringLiteral("北星"), QStringLiteral("白鳥"), QStringLiteral("朝日"), QStringLiteral("光風"), QStringLiteral("緑丘"),
        QStringLiteral("静風"), QStringLiteral("大地"), QStringLiteral("若葉"), QStringLiteral("清流"), QStringLiteral("高原"),
        QStringLiteral("千歳"), QStringLiteral("桜丘"), QStringLiteral("日高"), QStringLiteral("浦風"), QStringLiteral("青嶺"),
    };
    return names;
}

// Words for race names: places and flowers for any time of the year, and the words
// of the season of the race date.
QStringList raceWords(int month)
{
    // These words apply in every month, and the season's words are added to them. For month 11 the
    // list has 16 general and 11 autumn words, 27 in all.
    QStringList words = {
        QStringLiteral("若駒"), QStringLiteral("北斗"), QStringLiteral("多摩川"), QStringLiteral("富士"),
        QStringLiteral("秩父"), QStringLiteral("六甲"), QStringLiteral("比叡"), QStringLiteral("鞍馬"),
        QStringLiteral("嵐山"), QStringLiteral("鴨川"), QStringLiteral("浜名湖"), QStringLiteral("木曽川"),
        QStringLiteral("伊勢"), QStringLiteral("知多"), QStringLiteral("三河"), QStringLiteral("アンドロメダ"),
    };
    // The last branch takes December to February, and also a number that is no month, such as 0,
    // so there are seasonal words for any input.
    if (month >= 3 && month <= 5)
        words << QStringLiteral("早春") << QStringLiteral("新緑") << QStringLiteral("青葉") << QStringLiteral("薫風")
              << QStringLiteral("カトレア");
    else if (month >= 6 && month <= 8)
        words << QStringLiteral("盛夏") << QStringLiteral("白樺") << QStringLiteral("ひまわり") << QStringLiteral("サマー");
    else if (month >= 9 && month <= 11)
        words << QStringLiteral("霜月") << QStringLiteral("秋嶺") << QStringLiteral("銀杏") << QStringLiteral("紅葉")
              << QStringLiteral("晩秋") << QStringLiteral("錦秋") << QStringLiteral("初霜") << QStringLiteral("白秋")
              << QStringLiteral("観月") << QStringLiteral("ベゴニア") << QStringLiteral("オータム");
    else
        words << QStringLiteral("冬麗") << QStringLiteral("師走") << QStringLiteral("新春") << QStringLiteral("ウインター")
              << QStringLiteral("寒椿");
    return words;
}

const QStringList& raceSuffixes()
{
    // Repeated entries act as weights: 特別 fills three of the eight places and ステークス two. Removing
    // the duplicates would change how often each suffix comes up.
    static const QStringList suffixes = {
        QStringLiteral("特別"), QStringLiteral("特別"), QStringLiteral("特別"), QStringLiteral("ステークス"),
        QStringLiteral("ステークス"), QStringLiteral("カップ"), QStringLiteral("トロフィー"), QStringLiteral("賞"),
    };
    return suffixes;
}

// Names that carry the words the program shortens (カップ, ステークス, ロイヤル, …).
const QStringList& showcaseNames()
{
    // These names are used whole, without a word of the season, so a winter name can turn up in
    // July. None ends in 特別, which specialRaceName relies on for open races.
    static const QStringList names = {
        QStringLiteral("ロイヤルチャレンジカップ"), QStringLiteral("北斗スプリングカップ"),
        QStringLiteral("秋嶺チャンピオンシップ"), QStringLiteral("若駒ジュベナイルＦ"),
        QStringLiteral("ウインターチャンピオンＳ"), QStringLiteral("レーシングプログラム杯"),
        QStringLiteral("富士トロフィー"), QStringLiteral("六甲ステークス"),
    };
    return names;
}

QString sentence(Rng& rng, const QStringList& options) { return rng.pick(options); }

}  // namespace

// The taken set is both filter and register: a name found in it is refused, and the name returned
// is added. Names are unique only among calls that share the same set, and names put in beforehand
// are avoided too.
QString horseName(Rng& rng, QSet<QString>& taken)
{
    const QStringList& words = horseWords();
    for (int attempt = 0; attempt < 200; ++attempt) {
        QString name;
        const int shape = rng.range(0, 9);
        // Draws 0 to 5 join two words, 6 and 7 add a short ending, and the rest use one word.
        if (shape < 6)
            name = rng.pick(words) + rng.pick(words);
        else if (shape < 8)
            name = rng.pick(words) + rng.pick(shortWords());
        else
            name = rng.pick(words);
        // A name that is too long is replaced by a freshly picked word, not cut. オーシャン and フォレスト
        // make 5 + 5 = 10 characters, so one word takes their place; 5 + 4 = 9 still passes.
        if (name.size() > 9)
            name = rng.pick(words);
        // This length test comes after the replacement, so it also covers the single word. With
        // the present lists only a duplicate leads to another attempt; the bounds matter when the
        // lists change.
        if (name.size() < 2 || name.size() > 9 || taken.contains(name))
            continue;
        taken.insert(name);
        return name;
    }
    // Practically unreachable; keeps names unique whatever the pools hold.
    for (int i = 0;; ++i) {
        // The ending starts at ア (U+30A2) and moves two code points at a time, up to ヰ (U+30F0)
        // for i = 39, then starts over. Six characters plus the ending give at most seven, so the
        // limit of nine holds here without a test.
        QString name = rng.pick(words).left(6) + QString(QChar(0x30A2 + 2 * (i % 40)));
        if (!taken.contains(name)) {
            taken.insert(name);
            return name;
        }
    }
}

// Uses the limit of nine characters as horseName does, but has no taken set: ancestors may repeat,
// and may share a name with a runner.
QString pedigreeName(Rng& rng)
{
    QString name = rng.pick(horseWords()) + rng.pick(horseWords());
    if (name.size() > 9)
        name = rng.pick(horseWords());
    return name;
}

// Both forms have three characters: a mark and a two-character surname, or the surname and one
// initial. Keep new list entries to these lengths.
QString jockeyName(Rng& rng)
{
    // The mark takes the place of the initial instead of being added to it, which keeps the length
    // at three.
    if (rng.percent(8)) {
        static const QStringList apprentice = {QStringLiteral("▲"), QStringLiteral("△"), QStringLiteral("☆"),
                                               QStringLiteral("◇")};
        return rng.pick(apprentice) + rng.pick(surnames());
    }
    return rng.pick(surnames()) + rng.pick(givenInitials());
}

QString trainerName(Rng& rng) { return rng.pick(surnames()) + rng.pick(givenNames()); }

// The forms differ in length and script, from a personal name of three or four characters to a
// company name with a full-width bracketed prefix.
QString ownerName(Rng& rng)
{
    switch (rng.range(0, 4)) {
    case 0:
        return QStringLiteral("（有）") + rng.pick(placePrefixes()) + QStringLiteral("牧場");
    case 1:
        return QStringLiteral("（株）") + rng.pick(horseWords()) + QStringLiteral("レーシング");
    case 2:
        return rng.pick(horseWords()) + QStringLiteral("ホースクラブ");
    // Takes every draw from 3 up, so each path returns a name.
    default:
        return rng.pick(surnames()) + rng.pick(givenNames());
    }
}

// A farm name has four characters with 牧場 and six with ファーム or スタッド; the other form is a plain
// personal name.
QString breederName(Rng& rng)
{
    static const QStringList suffixes = {QStringLiteral("牧場"), QStringLiteral("ファーム"), QStringLiteral("スタッド")};
    if (rng.percent(25))
        return rng.pick(surnames()) + rng.pick(givenNames());
    return rng.pick(placePrefixes()) + rng.pick(suffixes);
}

// The month affects only the composed names, and open only their suffix. There is no length limit:
// アンドロメダ with ステークス has 11 characters, and the longest showcase names have 12.
QString specialRaceName(Rng& rng, int month, bool open)
{
    if (rng.percent(15))
        return rng.pick(showcaseNames());
    QString suffix = rng.pick(raceSuffixes());
    // An open race must not be called 特別, so the suffix is drawn again until it differs. The loop
    // can end only because the list holds other suffixes; keep at least one.
    while (open && suffix == QStringLiteral("特別"))
        suffix = rng.pick(raceSuffixes());
    return rng.pick(raceWords(month)) + suffix;
}

// A grand prix gets one of three fixed names whatever the month. The composed names reach 15
// characters, as アンドロメダ (6) is followed by ジャンプステークス (9).
QString jumpRaceName(Rng& rng, bool grandPrix, int month)
{
    if (grandPrix) {
        static const QStringList big = {QStringLiteral("冬嶺大障害"), QStringLiteral("錦秋ジャンプステークス"),
                                        QStringLiteral("白鳳グランドジャンプ")};
        return rng.pick(big);
    }
    return rng.pick(raceWords(month)) + QStringLiteral("ジャンプステークス");
}

// Joins an entry on how the race was run with one on how it ended. The two are drawn
// independently, so each entry has to make sense beside any entry of the other list.
QString raceComment(Rng& rng)
{
    static const QStringList first = {
        QStringLiteral("好スタートから先手を奪い、マイペースで運んだ。"),
        QStringLiteral("道中は中団で脚を溜め、直線は外から鋭く伸びた。"),
        QStringLiteral("出遅れて後方から。直線は大外を回して追い込んだ。"),
        QStringLiteral("スタート後に挟まれて位置取りが悪くなった。"),
        QStringLiteral("終始外を回らされる厳しい形になった。"),
        QStringLiteral("逃げ馬を見ながら好位を追走した。"),
        QStringLiteral("掛かり気味に先行し、道中は力んでいた。"),
        QStringLiteral("内ラチ沿いで脚を溜めて直線に向いた。"),
        QStringLiteral("ゲートで立ち遅れ、流れに乗れなかった。"),
        QStringLiteral("向正面から早めに動いて進出した。"),
    };
    static const QStringList second = {
        QStringLiteral("最後まで脚色は衰えず押し切った。"),
        QStringLiteral("直線で前が詰まり追い出しが遅れた。"),
        QStringLiteral("勝負どころで反応が鈍く伸びを欠いた。"),
        QStringLiteral("ゴール前で差されたが内容は悪くない。"),
        QStringLiteral("最後は脚が上がって失速した。"),
        QStringLiteral("上がりは最速だったが届かなかった。"),
        QStringLiteral("馬場の悪い内を通って苦しくなった。"),
        QStringLiteral(""),
    };
    // The sentences bring their own 。 and are joined without a separator, so a new one needs its
    // full stop.
    return sentence(rng, first) + sentence(rng, second);
}

// Memos are complete sentences with their 。, unlike the training texts below.
QString nextRaceMemo(Rng& rng)
{
    static const QStringList memos = {
        QStringLiteral("距離短縮で前進可能。"),        QStringLiteral("叩いて良化が見込める。"),
        QStringLiteral("左回りの方が良さそう。"),      QStringLiteral("重い馬場は不向き。"),
        QStringLiteral("次走は積極策で。"),            QStringLiteral("休み明けを叩いて上積み十分。"),
        QStringLiteral("ダート替わりで一変も。"),      QStringLiteral("揉まれない外枠なら。"),
        QStringLiteral("相手次第で勝ち負けになる。"),  QStringLiteral("もう少し距離があった方が良い。"),
    };
    return rng.pick(memos);
}

// Each entry has exactly four characters, so the result has a constant length.
QString shortComment(Rng& rng)
{
    static const QStringList comments = {
        QStringLiteral("波乱含み"), QStringLiteral("混戦模様"), QStringLiteral("本命有力"), QStringLiteral("実力伯仲"),
        QStringLiteral("一騎打ち"), QStringLiteral("堅い決着"), QStringLiteral("伏兵注意"), QStringLiteral("人気割れ"),
    };
    return rng.pick(comments);
}

// Each label is one full-width character. In Shift_JIS Ｍ and Ｓ take two bytes like the kanji,
// while a plain M would take one and change the width of the label.
QString markLabel(Rng& rng)
{
    static const QStringList labels = {QStringLiteral("Ｍ"), QStringLiteral("本"), QStringLiteral("予"),
                                       QStringLiteral("記"), QStringLiteral("Ｓ"), QStringLiteral("◆")};
    return rng.pick(labels);
}

// Two or three characters each.
QString trainingManner(Rng& rng)
{
    static const QStringList manners = {QStringLiteral("馬なり"), QStringLiteral("強め"), QStringLiteral("一杯"),
                                        QStringLiteral("仕掛け"), QStringLiteral("末強め"), QStringLiteral("直一杯")};
    return rng.pick(manners);
}

// Phrases of up to 11 characters without a closing 。. This text and trainingNote are drawn
// separately, so praise in one can stand beside doubt in the other.
QString trainingComment(Rng& rng)
{
    static const QStringList comments = {
        QStringLiteral("動き軽快で仕上がり良好"), QStringLiteral("気配上々"),   QStringLiteral("併せて先着、反応も上々"),
        QStringLiteral("反応まずまず"),           QStringLiteral("やや重め残り"), QStringLiteral("終いの伸び目立つ"),
        QStringLiteral("馬体に張りあり"),         QStringLiteral("行きっぷり良い"), QStringLiteral(""),
    };
    return rng.pick(comments);
}

// Shorter than the training comments, with at most six characters.
QString trainingNote(Rng& rng)
{
    static const QStringList notes = {QStringLiteral("好仕上がり"), QStringLiteral("上昇気配"), QStringLiteral("平行線"),
                                      QStringLiteral("太め残り"),   QStringLiteral("叩き良化"), QStringLiteral("状態万全"),
                                      QStringLiteral("まだ良化途上"), QStringLiteral("")};
    return rng.pick(notes);
}

// The race date plays no part, so 夏休み放牧 can appear at any time of the year.
QString restReason(Rng& rng)
{
    static const QStringList reasons = {QStringLiteral("放牧リフレッシュ"), QStringLiteral("軽い骨折のため休養"),
                                        QStringLiteral("球節炎"),           QStringLiteral("ソエの治療"),
                                        QStringLiteral("夏休み放牧"),       QStringLiteral("爪の不安")};
    return rng.pick(reasons);
}

// Keeps the first three characters, without regard to word limits: 北斗特別 becomes 北斗特 and アンドロメダカップ
// becomes アンド. A shorter name comes back whole. Different races can end up with the same short
// name, so it does not identify a race.
QString shortRaceName(const QString& raceName)
{
    return raceName.left(3);
}

}  // namespace wuxgen::pools
