#include "export/BetLines.h"

#include "export/RaceSource.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace {

constexpr int kTrioKindCount = 4;
constexpr int kTrifectaKindCount = 6;

// The ranks a formation draws from: r1 (position 0) and r2 … r(last+1).
QList<int> partnerRanks(int lastRank)
{
    QList<int> p;
    for (int r = 1; r <= lastRank; ++r)
        p << r;
    return p;
}

// The 3-element combinations of ranks 0 … last in lexicographic order; with axisOnly,
// only those that contain r1.
QList<RankTriple> combinations(int lastRank, bool axisOnly)
{
    QList<RankTriple> out;
    for (int a = 0; a <= lastRank; ++a)
        for (int b = a + 1; b <= lastRank; ++b)
            for (int c = b + 1; c <= lastRank; ++c)
                if (!axisOnly || a == 0)
                    out.append({a, b, c});
    return out;
}

// r1 → s → t for each s in P, each t in P other than s.
void appendFirstPlaceLines(QList<RankTriple>& out, const QList<int>& partners)
{
    for (int s : partners)
        for (int t : partners)
            if (t != s)
                out.append({0, s, t});
}

// f → r1 → t for one first-place horse f.
void appendSecondPlaceLines(QList<RankTriple>& out, const QList<int>& partners, int f)
{
    for (int t : partners)
        if (t != f)
            out.append({f, 0, t});
}

// f → s → r1 for one first-place horse f.
void appendThirdPlaceLines(QList<RankTriple>& out, const QList<int>& partners, int f)
{
    for (int s : partners)
        if (s != f)
            out.append({f, s, 0});
}

QString twoDigitText(const QString& number)
{
    return twoDigits(number);
}

QString twoDigitText(int horseNumber)
{
    return twoDigits(QString::number(horseNumber));
}

// The pair lists end at their first empty slot.
template <std::size_t N>
void appendPairLines(QStringList& lines, const QString& key, int code, const std::array<QString, N>& pairs)
{
    for (const QString& pair : pairs) {
        if (pair.isEmpty())
            break;
        lines << key + QString::number(code) + twoDigitText(nthField(u'-', pair, 0))
                     + twoDigitText(nthField(u'-', pair, 1)) + QStringLiteral("00");
    }
}

}  // namespace

QList<RankTriple> trioFormationRanks(int kind)
{
    switch (kind) {
    case 0: return combinations(5, true);   // axis r1, partners r2 … r6: 10
    case 1: return combinations(4, true);   // axis r1, partners r2 … r5: 6
    case 2: return combinations(4, false);  // box r1 … r5: 10
    case 3: return combinations(3, false);  // box r1 … r4: 4
    default: return {};
    }
}

QList<RankTriple> trifectaFormationRanks(int kind)
{
    QList<RankTriple> out;
    switch (kind) {
    case 0:  // r1 first, partners r2 … r6: 20
        appendFirstPlaceLines(out, partnerRanks(5));
        break;
    case 1:  // r1 first, partners r2 … r5: 12
        appendFirstPlaceLines(out, partnerRanks(4));
        break;
    case 2: {  // r1 anywhere, partners r2 … r5: 36
        const QList<int> p = partnerRanks(4);
        appendFirstPlaceLines(out, p);
        for (int f : p) {
            appendSecondPlaceLines(out, p, f);
            appendThirdPlaceLines(out, p, f);
        }
        break;
    }
    case 3:    // r1 first or second, partners r2 … r6: 40
    case 4: {  // the same with partners r2 … r5: 24
        const QList<int> p = partnerRanks(kind == 3 ? 5 : 4);
        appendFirstPlaceLines(out, p);
        for (int f : p)
            appendSecondPlaceLines(out, p, f);
        break;
    }
    case 5:  // r1 first, partners r2 … r7: 30
        appendFirstPlaceLines(out, partnerRanks(6));
        break;
    default:
        break;
    }
    return out;
}

void buildBetLines(QStringList& lines, const RaceDayStore& store, const RaceEvaluation& evaluation,
                   const OpenBetPanels& openPanels, BetLineAxes& axes)
{
    axes = BetLineAxes{};
    const RecommendedBets& bets = evaluation.bets;
    if (!bets.hasProposal() || !store.isRaceIndexValid(evaluation.raceIndex))
        return;

    const QString key = store.header(evaluation.raceIndex).raceKey();
    const auto& marks = evaluation.markedHorseNumbers;
    // The two-digit texts of the marked horses, made once: the formations repeat them.
    std::array<QString, RaceDayStore::kMarkCount> horseTexts;
    for (std::size_t rank = 0; rank < horseTexts.size(); ++rank)
        horseTexts[rank] = twoDigitText(marks[rank]);
    const auto horse = [&horseTexts](int rank) -> const QString& { return horseTexts[static_cast<std::size_t>(rank)]; };
    // A formation's line: the race key, the bet code and the three horses.
    const auto tripleLine = [&key](int code, const QString& a, const QString& b, const QString& c) {
        QString line;
        line.reserve(key.size() + 1 + a.size() + b.size() + c.size());
        line += key;
        line += QString::number(code);
        line += a;
        line += b;
        line += c;
        return line;
    };
    const auto single = [&key](int code, const QString& number) {
        return key + QString::number(code) + twoDigitText(number) + QStringLiteral("0000");
    };

    if (openPanels[WinPlacePanel]) {
        if (!bets.winPick.contains(u',')) {
            lines << single(WinCode, bets.winPick);
        } else {
            lines << single(WinCode, nthField(u',', bets.winPick, 0));
            lines << single(WinCode, nthField(u',', bets.winPick, 1));
        }
        lines << single(PlaceCode, bets.placePick);
    }
    if (openPanels[QuinellaPanel])
        appendPairLines(lines, key, QuinellaCode, bets.quinellaPairs);
    if (openPanels[WidePanel])
        appendPairLines(lines, key, WideCode, bets.widePairs);
    if (openPanels[ExactaPanel])
        appendPairLines(lines, key, ExactaCode, bets.exactaPairs);

    if (openPanels[TrioPanel] && bets.trioFormation >= 0 && bets.trioFormation < kTrioKindCount) {
        for (const RankTriple& ranks : trioFormationRanks(bets.trioFormation)) {
            std::array<const QString*, 3> horses{&horse(ranks[0]), &horse(ranks[1]), &horse(ranks[2])};
            std::sort(horses.begin(), horses.end(), [](const QString* a, const QString* b) { return *a < *b; });
            lines << tripleLine(TrioCode, *horses[0], *horses[1], *horses[2]);
        }
        switch (bets.trioFormation) {
        case 0:
        case 1: axes.trioAxisHorses = {marks[0]}; break;
        case 2: axes.trioAxisHorses = {marks[0], marks[1], marks[2]}; break;
        case 3: axes.trioAxisHorses = {marks[0], marks[1]}; break;
        }
    }

    if (openPanels[TrifectaPanel] && bets.trifectaFormation >= 0 && bets.trifectaFormation < kTrifectaKindCount) {
        for (const RankTriple& ranks : trifectaFormationRanks(bets.trifectaFormation))
            lines << tripleLine(TrifectaCode, horse(ranks[0]), horse(ranks[1]), horse(ranks[2]));
        switch (bets.trifectaFormation) {
        case 0:
        case 1:
        case 5: axes.trifectaAxisSlots = {{marks[0], 1}}; break;
        case 2: axes.trifectaAxisSlots = {{marks[0], 1}, {marks[0], 2}, {marks[0], 3}}; break;
        case 3:
        case 4: axes.trifectaAxisSlots = {{marks[0], 1}, {marks[0], 2}}; break;
        }
    }
}

void buildBetLines(QStringList& lines, RaceSource& source, BetLineAxes& axes)
{
    const RaceEvaluation* evaluation = source.currentEvaluation();
    if (!evaluation) {
        axes = BetLineAxes{};
        return;
    }
    buildBetLines(lines, source.store(), *evaluation, source.openPanels(), axes);
}

void buildBetLines(QStringList& lines, RaceSource& source)
{
    BetLineAxes discarded;
    buildBetLines(lines, source, discarded);
}

}  // namespace corvane
