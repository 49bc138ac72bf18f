/*
 * Checks how profile settings travel between .ctm files, the editor's values, the evaluation, the
 * profile menu and the list window. Tests that touch the disk work in a temporary data folder:
 * they lay down raw bytes and read them back through the profile functions, or save through those
 * functions and compare the bytes. The later tests follow one chain: ProfileMenu::load builds the
 * entries, ProfileListEditor works on them while the menu stays as it was, and close() hands the
 * result back and deletes files no longer listed. Validation comes before save() in the editor's
 * flow, yet the tests also call save() and writeProfile() directly to show that they refuse bad
 * names themselves.
 */
#include "analysis/ProfileFile.h"
#include "analysis/ProfileList.h"
#include "app/Settings.h"
#include "base/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Name of the built-in entry. It has a menu item of its own, does not appear in entries(), and is
// what the mark falls back to when the marked profile is gone.
const QString kStandard = QStringLiteral("標準");

// An unreadable file and an empty one both give an empty array, so a comparison with non-empty
// bytes fails cleanly in either case.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so tests can write into "sub/" or a profile folder that does
// not exist yet. An ASSERT needs a function returning void and leaves only this helper: the
// calling test carries on after a failure here. The file is closed when f goes out of scope, so
// callers can read it at once.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// True for folders as well as files.
bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// A temporary DataFolder with its profile folder.
struct DataDir {
    // Removes the folder with its contents when the DataDir is destroyed.
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order. The trailing slash matters because names are appended directly, as in d.data +
    // "outside.ctm".
    QString data = dir.path() + QLatin1Char('/');

    // Joins the name without checking it, unlike profileFilePath(), which returns an empty path
    // for a refused name.
    QString file(const QString& name) const { return profileFolder(data) + name + QStringLiteral(".ctm"); }
    // The default content ticks the distance option and nothing else; the rename test relies on
    // that when it reads entry "A" back.
    void profile(const QString& name, const QByteArray& bytes = "[Distance]\r\nEnabled=1\r\n") const
    {
        writeBytes(file(name), bytes);
    }
};

// Turns the editor's doubles into text, so they compare with the evaluation's strings and without
// floating-point noise.
QString oneDecimal(double v)
{
    return formatOneDecimal(v);
}

}  // namespace

// --- profile files ----------------------------------------------------------------------------------

TEST(ProfileFile, MissingKeysTakeTheDefaultsOfWhoReads)
{
    // One key is present, so every other value compared below comes from the defaults of whoever
    // reads.
    DataDir d;
    d.profile(QStringLiteral("距離"), "[Distance]\r\nEnabled=1\r\n");

    const CustomProfile eval = readEvaluationProfile(d.data, QStringLiteral("距離"));
    const ProfileEditorValues edit = readProfileEditorValues(d.data, QStringLiteral("距離"));
    const ProfileEditorValues fresh = newProfileEditorValues();
    EXPECT_TRUE(eval.distance);
    EXPECT_TRUE(edit.distance);
    EXPECT_FALSE(eval.distribution || eval.course || eval.maxValue || eval.interval || eval.training || eval.track
                 || eval.exception);
    EXPECT_EQ(edit.ticked(), ProfileOptionSet{ProfileOption::Distance});
    EXPECT_EQ(fresh.ticked(), ProfileOptionSet{});
    EXPECT_EQ(eval.name, QStringLiteral("距離"));
    EXPECT_EQ(edit.name, QStringLiteral("距離"));
    EXPECT_TRUE(fresh.name.isEmpty());

    // key: new profile, editor reading, evaluation reading
    struct Row { const char* key; QString fresh, edit, eval; };
    // The evaluation holds its values as text and the editor as numbers, so the numbers are
    // formatted before comparing. Indexes count from 0 while keys count from 1: distri[2] is
    // Distri3 and trainingValue[4] is Training5.
    const Row rows[] = {
        {"Range", QString::number(fresh.range), QString::number(edit.range), eval.range},
        {"Distri3", QString::number(fresh.distri[2]), QString::number(edit.distri[2]), eval.distri[2]},
        {"Days", QString::number(fresh.intervalDays), QString::number(edit.intervalDays), eval.intervalDays},
        {"Interval Value", oneDecimal(fresh.intervalValue), oneDecimal(edit.intervalValue), eval.intervalValue},
        {"Training5", oneDecimal(fresh.trainingValue[4]), oneDecimal(edit.trainingValue[4]), eval.trainingValue[4]},
        {"Training4", oneDecimal(fresh.trainingValue[3]), oneDecimal(edit.trainingValue[3]), eval.trainingValue[3]},
        {"Training3", oneDecimal(fresh.trainingValue[2]), oneDecimal(edit.trainingValue[2]), eval.trainingValue[2]},
        {"Training2", oneDecimal(fresh.trainingValue[1]), oneDecimal(edit.trainingValue[1]), eval.trainingValue[1]},
        {"Training1", oneDecimal(fresh.trainingValue[0]), oneDecimal(edit.trainingValue[0]), eval.trainingValue[0]},
        {"Exception Value", QString::number(fresh.exceptionValue), QString::number(edit.exceptionValue),
         eval.exceptionValue},
    };
    // Same order as rows, with the columns new profile, editor, evaluation. The three sets of
    // defaults differ on purpose of the check: a missing Range is 100 in the editor but 200 in the
    // evaluation, and Training5 is 4.0, 5.0 and 8.0. Sharing one set of defaults would change what
    // existing files with missing keys mean.
    const QStringList expected[] = {
        {"100", "100", "200"}, {"20", "20", "20"}, {"180", "180", "180"}, {"4.0", "5.0", "5.0"},
        {"4.0", "5.0", "8.0"}, {"2.0", "2.0", "4.0"}, {"0.0", "0.0", "0.0"}, {"-2.0", "-2.0", "-4.0"},
        {"-4.0", "-5.0", "-8.0"}, {"60", "60", "60"},
    };
    // The loop is bounded by rows alone, so a new row needs its line in expected too, or the read
    // runs past the end of that array.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(QStringList({rows[i].fresh, rows[i].edit, rows[i].eval}), expected[i]) << rows[i].key;

    // a missing file reads as every default; for the evaluation that is the standard profile's values
    CustomProfile standard;
    standard.name = QStringLiteral("無い");
    EXPECT_EQ(readEvaluationProfile(d.data, QStringLiteral("無い")), standard);
    // A default-constructed value holds the reading defaults, which are not those of
    // newProfileEditorValues(): the interval value is 5.0 here and 4.0 there.
    ProfileEditorValues editorDefaults;
    editorDefaults.name = QStringLiteral("無い");
    EXPECT_EQ(readProfileEditorValues(d.data, QStringLiteral("無い")), editorDefaults);
}

TEST(ProfileFile, FlagsAndValuesAsEachReaderTakesThem)
{
    DataDir d;
    d.profile(QStringLiteral("p"),
              "[distribution]\r\nenabled=2\r\nDistri1=150\r\nDistri2=abc\r\nDistri3= 7\r\n"
              "[Course]\r\nEnabled=-1\r\n[MaxValue]\r\nEnabled=yes\r\n[Track]\r\nEnabled=0\r\n"
              "[Interval]\r\nEnabled=1.0\r\nValue=4.25\r\n[Training]\r\nTraining1=-300\r\nTraining5=x\r\n");
    const CustomProfile eval = readEvaluationProfile(d.data, QStringLiteral("p"));
    // a flag is on for a non-zero integer (section and key names ignore case)
    EXPECT_TRUE(eval.distribution);
    EXPECT_TRUE(eval.course);
    // "yes" and, further down, "1.0" are not integers, so they leave the flag off just as 0 does,
    // while -1 above turns it on.
    EXPECT_FALSE(eval.maxValue);
    EXPECT_FALSE(eval.track);
    EXPECT_FALSE(eval.interval);
    // the evaluation keeps the texts: a bad one stops the evaluation later
    EXPECT_EQ(eval.distri[0], QStringLiteral("150"));
    EXPECT_EQ(eval.distri[1], QStringLiteral("abc"));
    EXPECT_EQ(eval.intervalValue, QStringLiteral("4.25"));
    EXPECT_EQ(eval.trainingValue[4], QStringLiteral("x"));

    // the editor's fields hold numbers in their ranges
    const ProfileEditorValues edit = readProfileEditorValues(d.data, QStringLiteral("p"));
    // Out-of-range numbers are clamped and unreadable ones take the editor's default: 150 becomes
    // 100, "abc" becomes 20, -300 becomes -100.0 and "x" becomes 5.0. The blank before 7 is
    // ignored, and 4.25 rounds up to 4.3.
    EXPECT_EQ(edit.distri[0], 100);
    EXPECT_EQ(edit.distri[1], 20);
    EXPECT_EQ(edit.distri[2], 7);
    EXPECT_EQ(oneDecimal(edit.intervalValue), QStringLiteral("4.3"));
    EXPECT_EQ(oneDecimal(edit.trainingValue[0]), QStringLiteral("-100.0"));
    EXPECT_EQ(oneDecimal(edit.trainingValue[4]), QStringLiteral("5.0"));
}

TEST(ProfileFile, WritesEveryKeyInOrderAsShiftJisCrLf)
{
    DataDir d;
    ProfileEditorValues v = newProfileEditorValues();
    // The name decides the file's path and is not stored in its content, which is why the same
    // expected bytes serve again for the name "old" below.
    v.name = QStringLiteral("重み①");
    v.distribution = true;
    // The weights add up to 100 and differ at the two ends, so writing them in the wrong order
    // would show in the bytes.
    v.distri = {10, 10, 20, 30, 30};  // Distri1 … Distri5
    v.interval = true;
    v.exception = true;
    v.exceptionValue = 45;
    QString error;
    ASSERT_TRUE(writeProfile(d.data, v, &error)) << error.toStdString();

    // Options that are off still get their values written, such as Range=100 under Enabled=0, so
    // ticking one later brings its numbers back. Distri and Training run from 5 down to 1, a blank
    // line separates the sections, and none follows the last.
    const QByteArray expected =
        "[Distribution]\r\nEnabled=1\r\nDistri5=30\r\nDistri4=30\r\nDistri3=20\r\nDistri2=10\r\nDistri1=10\r\n\r\n"
        "[Distance]\r\nEnabled=0\r\nRange=100\r\n\r\n"
        "[Course]\r\nEnabled=0\r\n\r\n"
        "[MaxValue]\r\nEnabled=0\r\n\r\n"
        "[Interval]\r\nEnabled=1\r\nDays=180\r\nValue=4.0\r\n\r\n"
        "[Training]\r\nEnabled=0\r\nTraining5=4.0\r\nTraining4=2.0\r\nTraining3=0.0\r\nTraining2=-2.0\r\n"
        "Training1=-4.0\r\n\r\n"
        "[Track]\r\nEnabled=0\r\n\r\n"
        "[Exception]\r\nEnabled=1\r\nValue=45\r\n";
    EXPECT_EQ(readBytes(d.file(v.name)), expected);
    // Reading back gives an equal struct, name included, because the reader fills the name from
    // its argument.
    EXPECT_EQ(readProfileEditorValues(d.data, v.name), v);

    // rewriting replaces the file whole, whatever it held before
    writeBytes(d.file(QStringLiteral("old")), "[Extra]\r\nKey=1\r\n[Exception]\r\nValue=9\r\n");
    v.name = QStringLiteral("old");
    ASSERT_TRUE(writeProfile(d.data, v));
    EXPECT_EQ(readBytes(d.file(QStringLiteral("old"))), expected);
}

// --- applying --------------------------------------------------------------------------------------------

TEST(ApplyProfile, StandardMissingAndExisting)
{
    DataDir d;
    // Range=150 differs from the evaluation's default of 200, so the check below proves that the
    // value came from the file.
    d.profile(QStringLiteral("距離"), "[Distance]\r\nEnabled=1\r\nRange=150\r\n");
    d.profile(kStandard, "[MaxValue]\r\nEnabled=1\r\n");  // "標準" never reads a file

    const ProfileApplyOutcome standard = applyProfile(d.data, kStandard);
    EXPECT_TRUE(standard.applied);
    // Equal to a default-constructed profile, so even the name stays empty, and there is no status
    // text to show.
    EXPECT_EQ(standard.profile, CustomProfile{});
    EXPECT_TRUE(standard.statusText.isEmpty());

    const ProfileApplyOutcome found = applyProfile(d.data, QStringLiteral("距離"));
    EXPECT_TRUE(found.applied);
    EXPECT_TRUE(found.profile.distance);
    EXPECT_EQ(found.profile.range, QStringLiteral("150"));
    EXPECT_EQ(found.statusText, QStringLiteral("ユーザーカスタマイズ [距離] が選択されています"));

    // a missing file, and a name that points outside the profile folder at a file that exists there
    writeBytes(d.data + QStringLiteral("outside.ctm"), "[MaxValue]\r\nEnabled=1\r\n");
    for (const QString& name : {QStringLiteral("無い"), QStringLiteral("../outside")}) {
        // A refused name and a missing file give the same outcome and message, so the caller needs
        // no separate case for them.
        const ProfileApplyOutcome missing = applyProfile(d.data, name);
        EXPECT_FALSE(missing.applied) << name.toStdString();
        EXPECT_EQ(missing.message, QStringLiteral("カスタマイズファイル(*.ctm)が見つかりませんでした。\r\n\r\n"
                                                  "このカスタマイズは無効です。"));
    }
}

// --- editor rules ----------------------------------------------------------------------------------------

TEST(ProfileEditorRules, ExclusiveOptions)
{
    using O = ProfileOption;
    // Opening of the message; the texts of the conflicting options follow it in a fixed order,
    // whatever order the set was written in.
    const QString head = QStringLiteral("このカスタマイズは以下のカスタマイズと\r\n併用することはできません。\r\n"
                                        "以下の項目のチェックをすべて外してから\r\n選択してください。\r\n\r\n");
    const QString weights = QStringLiteral("「5走前～1走前のそれぞれに対して、重み付けを指定して総合指数を算出」\r\n");
    const QString distance = QStringLiteral("「今回走る距離と近い距離の指数を重視して\r\n総合指数を算出」\r\n");
    const QString course = QStringLiteral("「今回走るコースの指数を重視して総合指数を算出」\r\n");
    const QString best = QStringLiteral("「最高値を総合指数とする」\r\n");
    const QString exclusion = QStringLiteral("「1走だけ極端に低い指数がある場合、その指数を除外して総合指数を算出」\r\n");
    const ProfileOptionSet all{O::Distribution, O::Distance, O::Course, O::MaxValue,
                               O::Interval,     O::Training, O::Track,  O::Exception};
    // ticked may already contain justTicked, and an option is not reported as conflicting with
    // itself. An empty message means the combination is allowed.
    struct Case { ProfileOptionSet ticked; O justTicked; QString message; };
    // Rules pinned here: the maximum value excludes weights, distance, course and exception.
    // Weights also exclude distance and course, while distance and course may be combined.
    // Interval, training and track conflict with nothing. With everything ticked, choosing
    // distance therefore names weights and maximum value but not course. When exception is chosen,
    // its one conflict is named without brackets or a final line break, unlike the other texts.
    const Case cases[] = {
        {{O::Exception}, O::MaxValue, head + exclusion},
        {{O::Exception, O::Course, O::Distance, O::Distribution, O::MaxValue}, O::MaxValue,
         head + weights + distance + course + exclusion},
        {all, O::Distribution, head + distance + course + best},
        {all, O::Distance, head + weights + best},
        {all, O::Course, head + weights + best},
        {{O::MaxValue}, O::Exception, head + QStringLiteral("最高値を総合指数とする")},
        {{O::Distribution, O::Interval, O::Training, O::Track}, O::Exception, {}},
        {{O::Distance, O::Interval}, O::Course, {}},
        {all, O::Interval, {}},
        {all, O::Training, {}},
        {all, O::Track, {}},
        {{}, O::MaxValue, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(exclusiveOptionMessage(cases[i].ticked, cases[i].justTicked), cases[i].message) << "case " << i;
}

TEST(ProfileEditorRules, OkChecksInOrder)
{
    using Kind = ProfileEditorVerdict::Kind;
    DataDir d;
    d.profile(QStringLiteral("A"));
    d.profile(QStringLiteral("B"));
    ProfileMenu menu;
    // The entries match the two files just written. The overwrite question depends on this list
    // for "B".
    menu.setEntries({QStringLiteral("A"), QStringLiteral("B")});
    ProfileListEditor list(menu, d.data);

    // Starts from the values of a new profile, so a case differs from it in name and weights
    // alone.
    const auto values = [](const QString& name, std::array<int, 5> distri) {
        ProfileEditorValues v = newProfileEditorValues();
        v.name = name;
        v.distri = distri;
        return v;
    };
    const QString sum = QStringLiteral("重み付けの％の合計は、ちょうど100になるように指定する必要があります。");
    struct Case { QString name; std::array<int, 5> distri; Kind kind; QString message; };
    // The weights must total exactly 100: 5+10+20+30+30 is 95 and 10+10+20+30+40 is 110, and both
    // are refused. The two bad names also carry the 95 set but get the message about the name,
    // which shows that names are checked before the sum. Blanks around the name do not hide the
    // reserved one.
    const Case cases[] = {
        {QStringLiteral("C"), {10, 10, 20, 30, 30}, Kind::Accept, {}},
        // tested although the weight rule is not ticked
        {QStringLiteral("C"), {5, 10, 20, 30, 30}, Kind::Refuse, sum},
        {QStringLiteral("C"), {10, 10, 20, 30, 40}, Kind::Refuse, sum},
        {QStringLiteral(" 標準 "), {5, 10, 20, 30, 30}, Kind::Refuse,
         QStringLiteral("「標準」を名称として使用することはできません。他の名称に変更してください。")},
        {QStringLiteral("a;b"), {5, 10, 20, 30, 30}, Kind::Refuse,
         QStringLiteral("名称に「；」を含むことはできません。他の名称に変更してください。")},
        {QStringLiteral("B"), {20, 20, 20, 20, 20}, Kind::AskOverwrite,
         QStringLiteral("同名のカスタマイズが存在します。上書きしてもよろしいですか？")},
        {QStringLiteral("b"), {20, 20, 20, 20, 20}, Kind::Accept, {}},  // exactly the same name only
    };
    for (const Case& c : cases) {
        const ProfileEditorVerdict verdict = validateProfileEditor(values(c.name, c.distri), ProfileEditorMode::New, list);
        EXPECT_EQ(verdict.kind, c.kind) << c.name.toStdString();
        EXPECT_EQ(verdict.message, c.message) << c.name.toStdString();
    }

    // edit mode: the selected entry's own name is no question, another entry's name is
    list.select(0);
    EXPECT_EQ(validateProfileEditor(values(QStringLiteral("A"), {20, 20, 20, 20, 20}), ProfileEditorMode::Edit, list).kind,
              Kind::Accept);
    EXPECT_EQ(validateProfileEditor(values(QStringLiteral("B"), {20, 20, 20, 20, 20}), ProfileEditorMode::Edit, list).kind,
              Kind::AskOverwrite);

    // the profile folder is created; where it cannot be, nothing is saved
    DataDir fresh;
    // Nothing has created the profile folder in this data folder yet. Validation makes it as a
    // side effect, so accepting a name also means that the folder is there to write into.
    ProfileListEditor freshList(ProfileMenu{}, fresh.data);
    EXPECT_EQ(validateProfileEditor(values(QStringLiteral("C"), {20, 20, 20, 20, 20}), ProfileEditorMode::New, freshList).kind,
              Kind::Accept);
    EXPECT_TRUE(QFileInfo(profileFolder(fresh.data)).isDir());
    writeBytes(fresh.data + QStringLiteral("plain-file"), "x");
    // The data path runs through a plain file, so no folder can be created below it. Name and
    // weights are valid here, which leaves the folder as the reason for refusing.
    ProfileListEditor blocked(ProfileMenu{}, fresh.data + QStringLiteral("plain-file/"));
    const ProfileEditorVerdict refused =
        validateProfileEditor(values(QStringLiteral("C"), {20, 20, 20, 20, 20}), ProfileEditorMode::New, blocked);
    EXPECT_EQ(refused.kind, Kind::Refuse);
    EXPECT_EQ(refused.message, QStringLiteral("カスタマイズファイルが作成できませんでした。"));
}

TEST(ProfileEditorRules, UnsafeNamesAreRefusedAndNeverBecomePaths)
{
    DataDir d;
    ProfileListEditor list(ProfileMenu{}, d.data);
    const QString change = QStringLiteral("他の名称に変更してください。");
    struct Case { QString name; QString message; };
    // Separators and control characters are refused anywhere in a name, while "." and ".." are
    // refused as whole names; "../escape" is therefore reported for its slash. The explicit length
    // 3 keeps the NUL inside "a\0b", since without it the string would end after "a".
    const Case cases[] = {
        {QStringLiteral("../escape"), QStringLiteral("名称に「/」を含むことはできません。") + change},
        {QStringLiteral("sub/x"), QStringLiteral("名称に「/」を含むことはできません。") + change},
        {QStringLiteral("..\\escape"), QStringLiteral("名称に「\\」を含むことはできません。") + change},
        {QStringLiteral(".."), QStringLiteral("「..」を名称として使用することはできません。") + change},
        {QStringLiteral("."), QStringLiteral("「.」を名称として使用することはできません。") + change},
        {QString::fromUtf16(u"a\0b", 3), QStringLiteral("名称に制御文字を含むことはできません。") + change},
        {QStringLiteral("a\r\nb"), QStringLiteral("名称に制御文字を含むことはできません。") + change},
        {QString(), QStringLiteral("名称を入力してください。")},
    };
    for (const Case& c : cases) {
        ProfileEditorValues v = newProfileEditorValues();
        v.name = c.name;
        const ProfileEditorVerdict verdict = validateProfileEditor(v, ProfileEditorMode::New, list);
        EXPECT_EQ(verdict.kind, ProfileEditorVerdict::Kind::Refuse) << c.name.toStdString();
        EXPECT_EQ(verdict.message, c.message) << c.name.toStdString();
        EXPECT_FALSE(isSafeProfileName(c.name));
        // An empty path is how profileFilePath() signals a refused name, so callers must test for
        // it before opening anything.
        EXPECT_TRUE(profileFilePath(d.data, c.name).isEmpty());
        // even past validation, nothing is written
        EXPECT_FALSE(writeProfile(d.data, v));
        EXPECT_FALSE(list.save(v, ProfileEditorMode::New));
    }
    EXPECT_TRUE(list.entries().isEmpty());
    // These are the places where "../escape" would land: in the data folder if joined to the
    // profile folder, or beside the temporary folder if joined to the data folder.
    EXPECT_FALSE(exists(d.data + QStringLiteral("escape.ctm")));
    EXPECT_FALSE(exists(d.dir.path() + QStringLiteral("/../escape.ctm")));
    EXPECT_TRUE(findProfileFiles(d.data).isEmpty());
    // names that are odd but stay inside the folder are fine
    EXPECT_EQ(profileFilePath(d.data, QStringLiteral("...")), profileFolder(d.data) + QStringLiteral("....ctm"));
    EXPECT_FALSE(profileEditorOkEnabled(QString()));
    // The button looks only at whether the text is empty, so a single blank enables it; the fuller
    // checks wait for validation.
    EXPECT_TRUE(profileEditorOkEnabled(QStringLiteral(" ")));
}

// --- the menu at start-up ------------------------------------------------------------------------------------

TEST(ProfileMenu, StartUpFromNamesCheckedAndTheFilesFound)
{
    DataDir d;
    for (const char* name : {"B", "A", "copied", "b"})
        d.profile(QString::fromUtf8(name));
    // The scan enters subfolders and lists the bare name "deep". Empty content is enough, because
    // files are found by name.
    writeBytes(profileFolder(d.data) + QStringLiteral("sub/deep.ctm"), "");
    writeBytes(profileFolder(d.data) + QStringLiteral("a;b.ctm"), "");  // cannot be a name
    writeBytes(profileFolder(d.data) + QStringLiteral("notes.txt"), "");
    // A file with the reserved name must not add a second standard entry to the menu.
    writeBytes(profileFolder(d.data) + kStandard + QStringLiteral(".ctm"), "");

    Settings settings;
    // "gone" has no file, the second "B" is a repeat and "../A" is not a permitted name, so these
    // drop out and B, A remain in their stored order.
    settings.profileNames = {QStringLiteral("B"), QStringLiteral("gone"), QStringLiteral("A"), QStringLiteral("B"),
                            QStringLiteral("../A")};
    settings.checkedProfile = QStringLiteral("A");
    const ProfileMenu menu = ProfileMenu::load(settings.profileNames, settings.checkedProfile, d.data);
    // "b" matches "B" ignoring case; the files found come first
    const QStringList expected{QStringLiteral("copied"), QStringLiteral("deep"), QStringLiteral("B"),
                               QStringLiteral("A")};
    EXPECT_EQ(menu.entries(), expected);
    EXPECT_EQ(menu.marked(), QStringLiteral("A"));

    using Kind = ProfileMenuItem::Kind;
    const QList<ProfileMenuItem> items = menu.items();
    // Standard, separator, four entries, separator and the edit command make eight, so the entries
    // occupy indexes 2 to 5 and "A" is the last of them.
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0].kind, Kind::Standard);
    EXPECT_EQ(items[0].caption, kStandard);
    EXPECT_EQ(items[1].kind, Kind::Separator);
    EXPECT_EQ(items[5].caption, QStringLiteral("A"));
    EXPECT_EQ(items[6].kind, Kind::Separator);
    EXPECT_EQ(items[7].caption, QStringLiteral("ユーザーカスタマイズの編集(&E)..."));
    // Counting over the whole menu shows that the mark is exclusive, which testing items[5] alone
    // would not.
    int checked = 0;
    for (const ProfileMenuItem& item : items)
        checked += item.checked ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(items[5].checked);

    // Checked naming a missing profile, or one that only the folder scan finds: "標準"
    for (const QString& checkedName : {QStringLiteral("gone"), QStringLiteral("copied")})
        EXPECT_EQ(ProfileMenu::load(settings.profileNames, checkedName, d.data).marked(), kStandard);

    // choosing an entry moves the mark; an unknown name changes nothing
    ProfileMenu chosen = menu;
    // "copied" can be marked now because it is an entry, although load() above did not accept it
    // as the saved mark. Working on a copy leaves menu itself alone.
    EXPECT_TRUE(chosen.mark(QStringLiteral("copied")));
    EXPECT_FALSE(chosen.mark(QStringLiteral("gone")));
    EXPECT_EQ(chosen.marked(), QStringLiteral("copied"));
}

// --- the list window -----------------------------------------------------------------------------------------

class ProfileList : public ::testing::Test {
protected:
    // The files must exist before load(), which drops names without a file. No extra files are
    // present, so the entries are exactly A, B, C at indexes 0 to 2, with B marked. A failed
    // ASSERT in SetUp keeps the test body from running.
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"})
            d.profile(QString::fromUtf8(name));
        menu = ProfileMenu::load({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("B"),
                                 d.data);
        ASSERT_EQ(menu.entries().size(), 3);
    }

    DataDir d;
    ProfileMenu menu;
};

TEST_F(ProfileList, DeleteKeepsTheFileUntilCloseThenFallsBackToStandard)
{
    ProfileListEditor list(menu, d.data);
    // A new list editor starts with nothing selected, so there is nothing to remove.
    EXPECT_FALSE(list.removeSelected());
    list.select(1);
    ASSERT_TRUE(list.removeSelected());
    EXPECT_EQ(list.entries(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_FALSE(list.hasSelection());
    EXPECT_TRUE(exists(d.file(QStringLiteral("B"))));
    EXPECT_EQ(menu.entries().size(), 3);  // the menu is untouched until close

    writeBytes(profileFolder(d.data) + QStringLiteral("notes.txt"), "keep");
    writeBytes(profileFolder(d.data) + QStringLiteral("sub/stray.ctm"), "");
    writeBytes(d.file(QStringLiteral("c")), "");  // matches "C" ignoring case
    // close() deletes the .ctm files that match no entry, in subfolders too, and leaves other file
    // types alone. The match ignores case, so "c" survives thanks to entry "C". The marked "B" was
    // removed, so the name to apply becomes the standard one.
    EXPECT_EQ(list.close(menu), kStandard);
    EXPECT_EQ(menu.marked(), kStandard);
    EXPECT_EQ(menu.entries(), list.entries());
    EXPECT_FALSE(exists(d.file(QStringLiteral("B"))));
    EXPECT_FALSE(exists(profileFolder(d.data) + QStringLiteral("sub/stray.ctm")));
    EXPECT_TRUE(exists(d.file(QStringLiteral("A"))));
    EXPECT_TRUE(exists(d.file(QStringLiteral("c"))));
    EXPECT_TRUE(exists(profileFolder(d.data) + QStringLiteral("notes.txt")));
}

TEST_F(ProfileList, RenameWritesTheNewFileInPlaceAndCloseRemovesTheOld)
{
    ProfileListEditor list(menu, d.data);
    list.select(0);
    // The values are read from the selected profile's file, so distance is on from the fixture's
    // default content.
    ProfileEditorValues v = list.selectedValues();
    EXPECT_TRUE(v.distance);
    v.name = QStringLiteral("A2");
    v.range = 300;
    ASSERT_EQ(validateProfileEditor(v, ProfileEditorMode::Edit, list).kind, ProfileEditorVerdict::Kind::Accept);
    ASSERT_TRUE(list.save(v, ProfileEditorMode::Edit));
    EXPECT_EQ(list.entries(), QStringList({QStringLiteral("A2"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(readEvaluationProfile(d.data, QStringLiteral("A2")).range, QStringLiteral("300"));
    // Saving under a new name does not touch the old file. It goes at close(), when no entry is
    // called "A" any more.
    EXPECT_TRUE(exists(d.file(QStringLiteral("A"))));

    // the marked profile is kept and returned for applying
    EXPECT_EQ(list.close(menu), QStringLiteral("B"));
    EXPECT_EQ(menu.marked(), QStringLiteral("B"));
    EXPECT_FALSE(exists(d.file(QStringLiteral("A"))));
    EXPECT_TRUE(exists(d.file(QStringLiteral("A2"))));
}

TEST_F(ProfileList, NewEntriesSameNamesAndMoves)
{
    ProfileListEditor list(menu, d.data);
    ProfileEditorValues v = newProfileEditorValues();
    v.name = QStringLiteral("新しい");
    // New mode appends to A, B, C and selects the added entry, hence index 3.
    ASSERT_TRUE(list.save(v, ProfileEditorMode::New));
    EXPECT_EQ(list.entries().last(), v.name);
    EXPECT_EQ(list.selected(), 3);
    EXPECT_EQ(readProfileEditorValues(d.data, v.name), v);

    // overwriting an existing name in new mode keeps its place and selects it
    v.name = QStringLiteral("B");
    v.track = true;
    ASSERT_TRUE(list.save(v, ProfileEditorMode::New));
    EXPECT_EQ(list.entries().size(), 4);
    EXPECT_EQ(list.selected(), 1);
    EXPECT_TRUE(readEvaluationProfile(d.data, QStringLiteral("B")).track);

    // renaming C to B after the question: one B stays, in its place, selected
    list.select(2);
    // save() does not ask about overwriting; that question belongs to validateProfileEditor(). The
    // edited entry C disappears from the list instead of leaving two entries that share one file.
    ASSERT_TRUE(list.save(v, ProfileEditorMode::Edit));
    EXPECT_EQ(list.entries(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("新しい")}));
    EXPECT_EQ(list.selected(), 1);

    // moves: false (beep) at the ends and without a selection
    EXPECT_TRUE(list.moveUp());
    EXPECT_EQ(list.selected(), 0);
    EXPECT_FALSE(list.moveUp());
    list.select(2);
    EXPECT_FALSE(list.moveDown());
    EXPECT_TRUE(list.moveUp());
    EXPECT_EQ(list.entries(), QStringList({QStringLiteral("B"), QStringLiteral("新しい"), QStringLiteral("A")}));
    EXPECT_EQ(list.selectedName(), QStringLiteral("新しい"));
    // An index of -1 clears the selection.
    list.select(-1);
    EXPECT_FALSE(list.moveUp());
    EXPECT_FALSE(list.moveDown());

    // "B" was marked before the edits and is still listed, so it stays marked and is returned for
    // applying. C.ctm lost its entry in the rename and is deleted here.
    EXPECT_EQ(list.close(menu), QStringLiteral("B"));
    EXPECT_EQ(menu.entries(), list.entries());
    EXPECT_FALSE(exists(d.file(QStringLiteral("C"))));
}

TEST_F(ProfileList, FailedWriteLeavesTheListAsItWas)
{
    // a folder where the file would go cannot be replaced by the file
    ASSERT_TRUE(QDir().mkpath(d.file(QStringLiteral("D"))));
    ProfileListEditor list(menu, d.data);
    ProfileEditorValues v = newProfileEditorValues();
    v.name = QStringLiteral("D");
    QString error;
    EXPECT_FALSE(list.save(v, ProfileEditorMode::New, &error));
    // Only the start of the text is pinned, so further detail may follow it.
    EXPECT_TRUE(error.startsWith(QStringLiteral("カスタマイズファイルが作成できませんでした。")));
    // The entry must be added after the write succeeds; adding it first would leave a name in the
    // list without a profile behind it.
    EXPECT_EQ(list.entries(), menu.entries());
    // The folder named D.ctm does not count as a profile file either, so "D" cannot be applied.
    EXPECT_EQ(applyProfile(d.data, QStringLiteral("D")).applied, false);
}
