#include "analysis/RecommendedBets.h"

#include "analysis/RaceEvaluation.h"

#include <QtGlobal>

#include <algorithm>

namespace corvane {
namespace {

const QString& noBet()
{
    static const QString text = QString::fromUtf8(kNoBet);
    return text;
}

QString num(int horseNumber)
{
    return QString::number(horseNumber);
}

// Two horse numbers as a pair text, in the order given.
QString pairText(int first, int second)
{
    return num(first) + QLatin1Char('-') + num(second);
}

QString orderedPairText(int a, int b)
{
    return pairText(std::min(a, b), std::max(a, b));
}

// h1 … h7 by mark position 1 … 7.
struct Marks {
    const std::array<int, 7>& h;
    int operator()(int k) const { return h[static_cast<std::size_t>(k - 1)]; }
};

// "h[first]" + "," + … + "h[last]"
QString horseList(const Marks& h, int first, int last)
{
    QStringList parts;
    for (int k = first; k <= last; ++k)
        parts.append(num(h(k)));
    return parts.join(QLatin1Char(','));
}

// h1 + "軸－" + h2 … h[last] joined by "," + points.
QString axisText(const Marks& h, int last, const char* points)
{
    return num(h(1)) + QStringLiteral("軸－") + horseList(h, 2, last) + QString::fromUtf8(points);
}

QString boxText(const Marks& h, int last, const char* points)
{
    QStringList parts;
    for (int k = 1; k <= last; ++k)
        parts.append(num(h(k)));
    return parts.join(QLatin1Char('-')) + QString::fromUtf8(points);
}

struct FormationText {
    QString label;
    QString text;
};

FormationText trioFormationText(int kind, const Marks& h)
{
    switch (kind) {
    case 0: return {QStringLiteral("[軸1頭流し]"), axisText(h, 6, " (10点)")};
    case 1: return {QStringLiteral("[軸1頭流し]"), axisText(h, 5, " (6点)")};
    case 2: return {QStringLiteral("[ボックス]"), boxText(h, 5, " (10点)")};
    case 3: return {QStringLiteral("[ボックス]"), boxText(h, 4, " (4点)")};
    default: return {};
    }
}

FormationText trifectaFormationText(int kind, const Marks& h)
{
    switch (kind) {
    case 0: return {QStringLiteral("[軸1頭1着流し]"), axisText(h, 6, " (20点)")};
    case 1: return {QStringLiteral("[軸1頭1着流し]"), axisText(h, 5, " (12点)")};
    case 2: return {QStringLiteral("[軸1頭マルチ]"), axisText(h, 5, " (36点)")};
    case 3: return {QStringLiteral("[軸1頭1,2着流し]"), axisText(h, 6, " (40点)")};
    case 4: return {QStringLiteral("[軸1頭1,2着流し]"), axisText(h, 5, " (24点)")};
    case 5: return {QStringLiteral("[軸1頭1着流し]"), axisText(h, 7, " (30点)")};
    default: return {};
    }
}

// The axis rules: ◎ clearly ahead (by 10 or more) and also first by latest index.
bool clearTop(double topGap, bool topAlsoLatest)
{
    return GapTenths(topGap) >= 100 && topAlsoLatest;
}

// The non-empty slotList up to the first empty one, each followed by "  ", trailing
// blanks removed.
template <std::size_t N>
QString pairList(const std::array<QString, N>& slotList)
{
    QString text;
    for (const QString& pair : slotList) {
        if (pair.isEmpty())
            break;
        text += pair + QStringLiteral("  ");
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

struct SummaryLabels {
    const char* win;       // before WinPick
    const char* place;     // between WinPick and PlacePick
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
        case WinPlacePanel: text += u(l.win) + bets.WinPick + u(l.place) + bets.PlacePick; break;
        case QuinellaPanel: text += crlf + u(l.quinella) + pairList(bets.QuinellaPairs); break;
        case ExactaPanel: text += crlf + u(l.exacta) + pairList(bets.ExactaPairs); break;
        case WidePanel: text += crlf + u(l.wide) + pairList(bets.WidePairs); break;
        case TrioPanel: text += crlf + u(l.trio) + bets.TrioLabel + QLatin1Char(' ') + bets.TrioText; break;
        case TrifectaPanel:
            text += crlf + u(l.trifecta) + bets.TrifectaLabel + QLatin1Char(' ') + bets.TrifectaText;
            break;
        }
    }
    return text;
}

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
    return !WinPick.isEmpty() && WinPick != noBet();
}

int PartnerCountOf(int indexedRunnerCount)
{
    return std::clamp(indexedRunnerCount - 1, 0, kMaxPartnerCount);
}

BetRuleInputs BetRuleInputsOf(const RaceEvaluation& evaluation)
{
    BetRuleInputs in;
    in.DataSufficient = evaluation.DataSufficient;
    in.RunnerCount = evaluation.RunnerCount;
    in.PartnerCount = PartnerCountOf(evaluation.IndexedRunnerCount);
    std::copy(evaluation.MarkedHorseNumbers.begin(), evaluation.MarkedHorseNumbers.end(),
              in.MarkedHorseNumbers.begin());
    in.TopGap = evaluation.TopGap;
    in.SecondGap = evaluation.SecondGap;
    in.TopAlsoLatest = evaluation.TopAlsoLatest;
    return in;
}

int GapTenths(double gap)
{
    return qRound(gap * 10.0);
}

int TrioFormationOf(int runnerCount, int partnerCount, double topGap, bool topAlsoLatest)
{
    const bool wideField = runnerCount >= 12 && partnerCount >= 5;
    if (clearTop(topGap, topAlsoLatest))
        return wideField ? 0 : 1;
    return wideField ? 2 : 3;
}

int TrifectaFormationOf(int runnerCount, int partnerCount, double topGap, bool topAlsoLatest)
{
    const bool fivePartners = runnerCount > 8 && partnerCount >= 5;
    if (clearTop(topGap, topAlsoLatest)) {
        if (fivePartners)
            return runnerCount > 12 ? 5 : 0;
        return 1;
    }
    if (GapTenths(topGap) > 50 && runnerCount > 12)
        return partnerCount >= 5 ? 3 : 4;
    return fivePartners ? 2 : 4;
}

RecommendedBets NoRecommendedBets()
{
    RecommendedBets bets;
    bets.WinPick = noBet();
    bets.PlacePick = noBet();
    bets.QuinellaPairs[0] = noBet();
    bets.ExactaPairs[0] = noBet();
    bets.WidePairs[0] = noBet();
    bets.TrioLabel = noBet();
    bets.TrifectaLabel = noBet();
    return bets;
}

RecommendedBets BuildRecommendedBets(const BetRuleInputs& in)
{
    if (!in.DataSufficient)
        return NoRecommendedBets();

    const Marks h{in.MarkedHorseNumbers};
    const int n = in.RunnerCount;
    const int k = std::clamp(in.PartnerCount, 0, kMaxPartnerCount);
    const int topGap = GapTenths(in.TopGap);
    RecommendedBets bets;

    // Win and place, quinella and exacta: ◎ with each of its partners; in a field of 12
    // or more a close top adds ○-▲ and the two reverse exactas.
    bets.WinPick = topGap >= 30 ? num(h(1)) : num(h(1)) + QLatin1Char(',') + num(h(2));
    bets.PlacePick = num(h(1));
    for (int i = 1; i <= k; ++i) {
        const int partner = h(i + 1);
        bets.ExactaPairs[static_cast<std::size_t>(i - 1)] = pairText(h(1), partner);
        bets.QuinellaPairs[static_cast<std::size_t>(i - 1)] = orderedPairText(h(1), partner);
    }
    if (n >= 12 && topGap < 100) {
        bets.QuinellaPairs[static_cast<std::size_t>(k)] = orderedPairText(h(2), h(3));
        bets.ExactaPairs[static_cast<std::size_t>(k)] = pairText(h(2), h(1));
        bets.ExactaPairs[static_cast<std::size_t>(k + 1)] = pairText(h(3), h(1));
    }

    // Wide: the first three quinella pairs when the top three are spread, else the
    // first two and ○-▲.
    if (topGap + GapTenths(in.SecondGap) >= 100) {
        std::copy_n(bets.QuinellaPairs.begin(), kWideSlotCount, bets.WidePairs.begin());
    } else {
        bets.WidePairs[0] = bets.QuinellaPairs[0];
        bets.WidePairs[1] = bets.QuinellaPairs[1];
        bets.WidePairs[2] = orderedPairText(h(2), h(3));
    }

    bets.TrioFormation = TrioFormationOf(n, k, in.TopGap, in.TopAlsoLatest);
    const FormationText trio = trioFormationText(bets.TrioFormation, h);
    bets.TrioLabel = trio.label;
    bets.TrioText = trio.text;

    bets.TrifectaFormation = TrifectaFormationOf(n, k, in.TopGap, in.TopAlsoLatest);
    const FormationText trifecta = trifectaFormationText(bets.TrifectaFormation, h);
    bets.TrifectaLabel = trifecta.label;
    bets.TrifectaText = trifecta.text;
    return bets;
}

RecommendedBets BuildRecommendedBets(const RaceEvaluation& evaluation)
{
    return BuildRecommendedBets(BetRuleInputsOf(evaluation));
}

// --- panels -----------------------------------------------------------------------------

QString BetPanelCaption(int panel)
{
    if (panel < 0 || panel >= kBetPanelCount)
        return {};
    return QString::fromUtf8(kBetPanelCaptions[static_cast<std::size_t>(panel)]);
}

OpenBetPanels OpenBetPanelsOf(const std::array<int, kBetPanelCount>& frameIsOpen)
{
    OpenBetPanels open{};
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i] = frameIsOpen[i] > 0;
    return open;
}

QList<QStringList> BetPanelTexts(const RecommendedBets& bets, int panel)
{
    switch (panel) {
    case WinPlacePanel:
        return {{QStringLiteral("単勝：") + bets.WinPick}, {QStringLiteral("複勝：") + bets.PlacePick}};
    case QuinellaPanel: return {slotTexts(bets.QuinellaPairs, 0, 4), slotTexts(bets.QuinellaPairs, 4, 4)};
    case ExactaPanel: return {slotTexts(bets.ExactaPairs, 0, 4), slotTexts(bets.ExactaPairs, 4, 4)};
    case WidePanel: return {slotTexts(bets.WidePairs, 0, kWideSlotCount)};
    case TrioPanel: return {{bets.TrioLabel}, {bets.TrioText}};
    case TrifectaPanel: return {{bets.TrifectaLabel}, {bets.TrifectaText}};
    default: return {};
    }
}

// --- the summary text ----------------------------------------------------------------------

QString ComposeRecommendationText(const RecommendedBets& bets, const OpenBetPanels& openPanels)
{
    if (!bets.hasProposal())
        return QStringLiteral("\r\nデータ充足率が規定に満たないため推奨馬券はありません\r\n");
    bool anyOpen = false;
    QString text = panelLines(bets, openPanels, kLongLabels, &anyOpen);
    if (anyOpen)
        text += QStringLiteral("\r\n");
    return text;
}

QString ComposeRecommendationTextVariant(const RecommendedBets& bets, const OpenBetPanels& openPanels,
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
