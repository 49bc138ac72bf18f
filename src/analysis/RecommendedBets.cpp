/*
 * Turns the marks, gaps and runner counts of one evaluated race into bet proposals as ready-made
 * texts. An evaluation is first reduced to BetRuleInputs; the rules then fill the pair slots and
 * choose one trio and one trifecta formation by number, which is expanded into label and text. The
 * finished record is read in two ways: slot by slot for the bet panels, or joined into a summary
 * limited to the open panels. The win pick doubles as the flag for "no proposal", so the record
 * must be built before either summary function can choose its wording.
 */
#include "analysis/RecommendedBets.h"

#include "analysis/FieldText.h"
#include "analysis/NumberTexts.h"
#include "analysis/RaceEvaluation.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace corvane {
namespace {

const QString& noBet()
{
    static const QString text = QString::fromUtf8(kNoBet);
    return text;
}

QString num(int horseNumber)
{
    return integerText(horseNumber);  // QString::number's text, made once for the usual numbers
}

// Two horse numbers as a pair text, in the order given. The pairs of horse numbers
// 1 … 18 are made once; a race proposes a dozen of them.
QString pairText(int first, int second)
{
    constexpr int kMaxHorse = 18;
    static fieldtext::PermanentTexts kept;
    // The table includes pairs of equal numbers, which keeps the index a plain row and column sum:
    // 3-5 lies at 2 * 18 + 4 = 40. `kept` is declared first because this initialiser stores its
    // texts through it.
    static const std::vector<QString> pairs = [] {
        std::vector<QString> texts;
        texts.reserve(kMaxHorse * kMaxHorse);
        for (int a = 1; a <= kMaxHorse; ++a) {
            for (int b = 1; b <= kMaxHorse; ++b)
                texts.push_back(kept.keep(QString::number(a) + QLatin1Char('-') + QString::number(b)));
        }
        return texts;
    }();
    if (first >= 1 && first <= kMaxHorse && second >= 1 && second <= kMaxHorse)
        return pairs[static_cast<std::size_t>((first - 1) * kMaxHorse + second - 1)];
    // Numbers outside 1 … 18 must not reach the table, so their text is composed on each call.
    return num(first) + QLatin1Char('-') + num(second);
}

// For bets where the finishing order does not matter: 7 and 3 give "3-7". Exacta pairs go to
// pairText directly, since there 7-3 and 3-7 are different bets.
QString orderedPairText(int a, int b)
{
    return pairText(std::min(a, b), std::max(a, b));
}

// h1 … h7 by mark position 1 … 7.
struct Marks {
    // A reference, so the array must outlive this object. Positions outside 1 … 7 are not checked.
    const std::array<int, 7>& h;
    int operator()(int k) const { return h[static_cast<std::size_t>(k - 1)]; }
};

// h1 + "軸－" + h2 … h[last] joined by "," + points, written in one piece.
QString axisText(const Marks& h, int last, QStringView points)
{
    // With h = 5, 3, 8, 1, 10, 2 and last = 6 the text is "5軸－3,8,1,10,2" followed by the points.
    fieldtext::TextBuffer t;
    t.putNumber(h(1));
    t.put(QStringView(u"軸－"));
    for (int k = 2; k <= last; ++k) {
        if (k > 2)
            t.putAscii(',');
        t.putNumber(h(k));
    }
    t.put(points);
    return t.toString();
}

// h1 … h[last] joined by "-" + points.
QString boxText(const Marks& h, int last, QStringView points)
{
    fieldtext::TextBuffer t;
    for (int k = 1; k <= last; ++k) {
        if (k > 1)
            t.putAscii('-');
        t.putNumber(h(k));
    }
    t.put(points);
    return t.toString();
}

struct FormationText {
    QString label;
    QString text;
};

// The points are the number of combinations. An axis with five partners gives 5 * 4 / 2 = 10 and
// with four gives 6; a box of five gives 10 and a box of four gives 4. Changing `last` therefore
// means changing the points text too.
FormationText trioFormationText(int kind, const Marks& h)
{
    switch (kind) {
    case 0: return {QStringLiteral("[軸1頭流し]"), axisText(h, 6, u" (10点)")};
    case 1: return {QStringLiteral("[軸1頭流し]"), axisText(h, 5, u" (6点)")};
    case 2: return {QStringLiteral("[ボックス]"), boxText(h, 5, u" (10点)")};
    case 3: return {QStringLiteral("[ボックス]"), boxText(h, 4, u" (4点)")};
    default: return {};
    }
}

// Ordered combinations: an axis fixed in first place with p partners gives p * (p - 1), so 20, 12
// and 30 for five, four and six partners. Allowing the axis in first or second place doubles that
// to 40 and 24. The multi form lets it finish in any of three places, 3 * 12 = 36.
FormationText trifectaFormationText(int kind, const Marks& h)
{
    switch (kind) {
    case 0: return {QStringLiteral("[軸1頭1着流し]"), axisText(h, 6, u" (20点)")};
    case 1: return {QStringLiteral("[軸1頭1着流し]"), axisText(h, 5, u" (12点)")};
    case 2: return {QStringLiteral("[軸1頭マルチ]"), axisText(h, 5, u" (36点)")};
    case 3: return {QStringLiteral("[軸1頭1,2着流し]"), axisText(h, 6, u" (40点)")};
    case 4: return {QStringLiteral("[軸1頭1,2着流し]"), axisText(h, 5, u" (24点)")};
    case 5: return {QStringLiteral("[軸1頭1着流し]"), axisText(h, 7, u" (30点)")};
    default: return {};
    }
}

// The axis rules: ◎ clearly ahead (by 10 or more) and also first by latest index.
bool clearTop(double topGap, bool topAlsoLatest)
{
    // Compared in whole tenths, so a gap of exactly 10.0 counts even if the subtraction of two
    // doubles left it slightly below.
    return gapTenths(topGap) >= 100 && topAlsoLatest;
}

// The non-empty slotList up to the first empty one, each followed by "  ", trailing
// blanks removed.
template <std::size_t N>
QString pairList(const std::array<QString, N>& slotList)
{
    QString text;
    // Slots must be filled without holes, because a pair behind an empty slot would not be shown.
    for (const QString& pair : slotList) {
        if (pair.isEmpty())
            break;
        text += pair + QStringLiteral("  ");
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The win label carries its own line break because win and place share one line; the other labels
// get theirs in panelLines.
struct SummaryLabels {
    const char* win;       // before winPick
    const char* place;     // between winPick and placePick
    const char* quinella;
    const char* exacta;
    const char* wide;
    const char* trio;
    const char* trifecta;
};

constexpr SummaryLabels kLongLabels{"\r\n  単勝：", "  複勝：", "  馬連：", "  馬単：", "ワイド：", " 3連複：", " 3連単："};
constexpr SummaryLabels kShortLabels{"\r\n単勝：", " 複勝：", "馬連：", "馬単：", "ワイド：", "3連複：", "3連単："};

// The lines of the open panels, each begun by "\r\n"; whether any panel is open.
QString panelLines(const RecommendedBets& bets, const OpenBetPanels& open, const SummaryLabels& l, bool* anyOpen)
{
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    *anyOpen = false;
    for (int panel = 0; panel < kBetPanelCount; ++panel) {
        if (!open[static_cast<std::size_t>(panel)])
            continue;
        *anyOpen = true;
        switch (panel) {
        case WinPlacePanel: text += u(l.win) + bets.winPick + u(l.place) + bets.placePick; break;
        case QuinellaPanel: text += crlf + u(l.quinella) + pairList(bets.quinellaPairs); break;
        case ExactaPanel: text += crlf + u(l.exacta) + pairList(bets.exactaPairs); break;
        case WidePanel: text += crlf + u(l.wide) + pairList(bets.widePairs); break;
        case TrioPanel: text += crlf + u(l.trio) + bets.trioLabel + QLatin1Char(' ') + bets.trioText; break;
        case TrifectaPanel:
            text += crlf + u(l.trifecta) + bets.trifectaLabel + QLatin1Char(' ') + bets.trifectaText;
            break;
        }
    }
    return text;
}

// Unlike pairList this keeps empty slots, so a row has `count` cells however few pairs were
// proposed. The range from … from + count - 1 must lie inside the array.
template <std::size_t N>
QStringList slotTexts(const std::array<QString, N>& slotList, std::size_t from, std::size_t count)
{
    QStringList row;
    for (std::size_t i = from; i < from + count; ++i)
        row.append(slotList[i]);
    return row;
}

}  // namespace

bool RecommendedBets::hasProposal() const
{
    // Both a default-constructed record, whose win pick is empty, and the result of
    // noRecommendedBets count as having no proposal.
    return !winPick.isEmpty() && winPick != noBet();
}

int partnerCountOf(int indexedRunnerCount)
{
    // ◎ itself is not a partner, hence the minus one. With no indexed runner the -1 is raised to
    // 0.
    return std::clamp(indexedRunnerCount - 1, 0, kMaxPartnerCount);
}

BetRuleInputs betRuleInputsOf(const RaceEvaluation& evaluation)
{
    BetRuleInputs in;
    in.dataSufficient = evaluation.dataSufficient;
    in.runnerCount = evaluation.runnerCount;
    in.partnerCount = partnerCountOf(evaluation.indexedRunnerCount);
    std::copy(evaluation.markedHorseNumbers.begin(), evaluation.markedHorseNumbers.end(),
              in.markedHorseNumbers.begin());
    in.topGap = evaluation.topGap;
    in.secondGap = evaluation.secondGap;
    in.topAlsoLatest = evaluation.topAlsoLatest;
    return in;
}

int gapTenths(double gap)
{
    // Rounding rather than truncating matters: a gap held as 2.9999999 becomes 30, not 29, and so
    // meets a limit of 3.0.
    return qRound(gap * 10.0);
}

int trioFormationOf(int runnerCount, int partnerCount, double topGap, bool topAlsoLatest)
{
    // Both conditions are needed for the five-partner axis or five-horse box. For example, 14
    // runners, 6 partners and a gap of 4.2 give formation 2; with 11 runners the result is 3.
    const bool wideField = runnerCount >= 12 && partnerCount >= 5;
    if (clearTop(topGap, topAlsoLatest))
        return wideField ? 0 : 1;
    return wideField ? 2 : 3;
}

int trifectaFormationOf(int runnerCount, int partnerCount, double topGap, bool topAlsoLatest)
{
    const bool fivePartners = runnerCount > 8 && partnerCount >= 5;
    // A clear top is decided first. With five partners, 10 runners give formation 0 and 13 give
    // formation 5; with fewer partners, or at most 8 runners, it is 1.
    if (clearTop(topGap, topAlsoLatest)) {
        if (fivePartners)
            return runnerCount > 12 ? 5 : 0;
        return 1;
    }
    // Also reached by a gap of 10 or more when ◎ is not first by latest index. The limit is
    // strict: with 16 runners and 5 partners a gap of 5.1 gives formation 3, while 5.0 falls
    // through to 2.
    if (gapTenths(topGap) > 50 && runnerCount > 12)
        return partnerCount >= 5 ? 3 : 4;
    return fivePartners ? 2 : 4;
}

RecommendedBets noRecommendedBets()
{
    // One entry per pair list is enough, since the lists are printed up to the first empty slot.
    // The trio and trifecta texts stay empty, leaving the label to carry the message.
    RecommendedBets bets;
    bets.winPick = noBet();
    bets.placePick = noBet();
    bets.quinellaPairs[0] = noBet();
    bets.exactaPairs[0] = noBet();
    bets.widePairs[0] = noBet();
    bets.trioLabel = noBet();
    bets.trifectaLabel = noBet();
    return bets;
}

RecommendedBets buildRecommendedBets(const BetRuleInputs& in)
{
    // Must come before the marks and gaps are used, because they hold meaningful values only when
    // the data suffice.
    if (!in.dataSufficient)
        return noRecommendedBets();

    const Marks h{in.markedHorseNumbers};
    const int n = in.runnerCount;
    const int k = std::clamp(in.partnerCount, 0, kMaxPartnerCount);
    // In tenths, unlike in.topGap, which the formation functions below still take in index points
    // and convert themselves. A lead of 3.0 becomes 30 and yields ◎ alone as win pick; 2.9 becomes
    // 29 and adds ○.
    const int topGap = gapTenths(in.topGap);
    RecommendedBets bets;

    // Win and place, quinella and exacta: ◎ with each of its partners; in a field of 12
    // or more a close top adds ○-▲ and the two reverse exactas.
    bets.winPick = topGap >= 30 ? num(h(1)) : num(h(1)) + QLatin1Char(',') + num(h(2));
    bets.placePick = num(h(1));
    // Partner i has mark position i + 1 and goes to slot i - 1, so slots 0 … k - 1 are filled and
    // k is the next free one.
    for (int i = 1; i <= k; ++i) {
        const int partner = h(i + 1);
        bets.exactaPairs[static_cast<std::size_t>(i - 1)] = pairText(h(1), partner);
        bets.quinellaPairs[static_cast<std::size_t>(i - 1)] = orderedPairText(h(1), partner);
    }
    // The extra pairs are appended directly behind the partners, leaving no hole for pairList to
    // stop at. With k = 5 the quinella uses slot 5 and the exacta slots 5 and 6.
    if (n >= 12 && topGap < 100) {
        bets.quinellaPairs[static_cast<std::size_t>(k)] = orderedPairText(h(2), h(3));
        bets.exactaPairs[static_cast<std::size_t>(k)] = pairText(h(2), h(1));
        bets.exactaPairs[static_cast<std::size_t>(k + 1)] = pairText(h(3), h(1));
    }

    // Wide: the first three quinella pairs when the top three are spread, else the
    // first two and ○-▲.
    if (topGap + gapTenths(in.secondGap) >= 100) {
        // The two gaps add up to the lead of ◎ over ▲, so 6.0 and 4.0 just reach the limit. The
        // quinella slots must already be filled at this point.
        std::copy_n(bets.quinellaPairs.begin(), kWideSlotCount, bets.widePairs.begin());
    } else {
        bets.widePairs[0] = bets.quinellaPairs[0];
        bets.widePairs[1] = bets.quinellaPairs[1];
        bets.widePairs[2] = orderedPairText(h(2), h(3));
    }

    // The formation number is kept in the record as well as its text, and it must stay in step
    // with the cases of trioFormationText.
    bets.trioFormation = trioFormationOf(n, k, in.topGap, in.topAlsoLatest);
    const FormationText trio = trioFormationText(bets.trioFormation, h);
    bets.trioLabel = trio.label;
    bets.trioText = trio.text;

    bets.trifectaFormation = trifectaFormationOf(n, k, in.topGap, in.topAlsoLatest);
    const FormationText trifecta = trifectaFormationText(bets.trifectaFormation, h);
    bets.trifectaLabel = trifecta.label;
    bets.trifectaText = trifecta.text;
    return bets;
}

RecommendedBets buildRecommendedBets(const RaceEvaluation& evaluation)
{
    return buildRecommendedBets(betRuleInputsOf(evaluation));
}

// --- panels -----------------------------------------------------------------------------

QString betPanelCaption(int panel)
{
    if (panel < 0 || panel >= kBetPanelCount)
        return {};
    return QString::fromUtf8(kBetPanelCaptions[static_cast<std::size_t>(panel)]);
}

OpenBetPanels openBetPanelsOf(const std::array<int, kBetPanelCount>& frameIsOpen)
{
    OpenBetPanels open{};
    // Any positive value means open; zero and negative values mean closed.
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i] = frameIsOpen[i] > 0;
    return open;
}

// Each inner list is one row of the panel. Quinella and exacta spread eight slots over two rows of
// four, and an unknown panel number gives no rows.
QList<QStringList> betPanelTexts(const RecommendedBets& bets, int panel)
{
    switch (panel) {
    case WinPlacePanel:
        return {{QStringLiteral("単勝：") + bets.winPick}, {QStringLiteral("複勝：") + bets.placePick}};
    case QuinellaPanel: return {slotTexts(bets.quinellaPairs, 0, 4), slotTexts(bets.quinellaPairs, 4, 4)};
    case ExactaPanel: return {slotTexts(bets.exactaPairs, 0, 4), slotTexts(bets.exactaPairs, 4, 4)};
    case WidePanel: return {slotTexts(bets.widePairs, 0, kWideSlotCount)};
    case TrioPanel: return {{bets.trioLabel}, {bets.trioText}};
    case TrifectaPanel: return {{bets.trifectaLabel}, {bets.trifectaText}};
    default: return {};
    }
}

// --- the summary text ----------------------------------------------------------------------

QString composeRecommendationText(const RecommendedBets& bets, const OpenBetPanels& openPanels)
{
    // This message appears whatever panels are open, because the proposal is tested before the
    // panels are looked at.
    if (!bets.hasProposal())
        return QStringLiteral("\r\nデータ充足率が規定に満たないため推奨馬券はありません\r\n");
    bool anyOpen = false;
    QString text = panelLines(bets, openPanels, kLongLabels, &anyOpen);
    // The closing line break depends on an open panel, so with all panels closed the result is an
    // empty string rather than a blank line.
    if (anyOpen)
        text += QStringLiteral("\r\n");
    return text;
}

// Differs from composeRecommendationText in ending without a line break, and the short form also
// uses the tighter labels and a shorter message.
QString composeRecommendationTextVariant(const RecommendedBets& bets, const OpenBetPanels& openPanels,
                                         RecommendationForm form)
{
    const bool isShort = form == RecommendationForm::Short;
    if (!bets.hasProposal()) {
        return isShort ? QStringLiteral("\r\nデータ充足率に満たず推奨馬券なし")
                       : QStringLiteral("\r\nデータ充足率が規定に満たないため推奨馬券はありません");
    }
    bool anyOpen = false;
    return panelLines(bets, openPanels, isShort ? kShortLabels : kLongLabels, &anyOpen);
}

}  // namespace corvane
