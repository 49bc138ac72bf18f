#include "export/MobileText.h"

#include "base/WidthConversion.h"
#include "base/TextHelpers.h"

namespace corvane {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kBr = QStringLiteral("<br />");
const QString kEnd = QStringLiteral("\r\n");

// The pairs of a list up to its first empty slot.
template <std::size_t N>
QStringList pairsOf(const std::array<QString, N>& list)
{
    QStringList pairs;
    for (const QString& pair : list) {
        if (pair.isEmpty())
            break;
        pairs << pair;
    }
    return pairs;
}

// Pairs separated by " ", four a line: the fifth begins a new line.
QString fourPerLine(const QStringList& pairs)
{
    QString out;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (i == 4)
            out += kBr + kEnd;
        else if (i > 0)
            out += u' ';
        out += pairs.at(i);
    }
    return out;
}

}  // namespace

QString MobileBetText(const RecommendedBets& bets, const OpenBetPanels& open)
{
    if (bets.WinPick == u8(kNoBet))
        return kEnd + u8("推奨馬券はありません") + kBr + kEnd + kBr + kEnd;
    QString text;
    if (open[WinPlacePanel])
        text += kEnd + u8("単勝:") + bets.WinPick + u8(" 複勝:") + bets.PlacePick + kBr;
    if (open[QuinellaPanel])
        text += kEnd + u8("馬連:") + fourPerLine(pairsOf(bets.QuinellaPairs)) + kBr;
    if (open[ExactaPanel])
        text += kEnd + u8("馬単:") + fourPerLine(pairsOf(bets.ExactaPairs)) + kBr;
    if (open[WidePanel])
        text += kEnd + u8("ﾜｲﾄﾞ:") + pairsOf(bets.WidePairs).join(u' ') + kBr;
    if (open[TrioPanel])
        text += kEnd + u8("3連複:") + SystemHalfWidth(bets.TrioLabel) + kBr + kEnd + bets.TrioText + kBr;
    if (open[TrifectaPanel]) {
        text += kEnd + u8("3連単:") + SystemHalfWidth(bets.TrifectaLabel) + kBr + kEnd + bets.TrifectaText + kBr
                + kEnd + kBr + kEnd;
    }
    return text;
}

void MobileRaceBlock(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                     const OpenBetPanels& openPanels, QStringList& items)
{
    if (evaluation.MarkedHorseNumbers[0] == 0)
        return;
    const int r = evaluation.RaceIndex;
    const RaceTexts& race = store.race(r);
    QString block = VenueOfTitle(race) + race.RaceNumberText + u8("R ") + race.DisplayTitle + kBr + kEnd
                    + race.SurfaceText + race.DistanceText + u8("m (勝負度:") + TextConfidence(store, r) + u8(")")
                    + kBr + kEnd + kBr + MobileBetText(evaluation.Bets, openPanels)
                    + u8("番 馬名 騎手 直前   総合 印") + kBr + kEnd;
    int n = 0;
    if (!ParseInt(race.RunnerCountText, &n) || n < 0)
        n = 0;
    n = qMin(n, card.rowCount());
    for (int i = 1; i <= n; ++i) {
        const auto& cells = card.rowAt(i - 1).cells;
        auto cell = [&](int column) -> const QString& { return cells[static_cast<std::size_t>(column)].text; };
        block += (i < 10 ? QStringLiteral(" ") : QString()) + QString::number(i) + u' '
                 + FitRight(ToHalfWidth(cell(CardColumn::Name)), 4) + u' '
                 + FitRight(Trimmed(ToHalfWidth(cell(CardColumn::Jockey))), 4) + u' '
                 + PadLeft(cell(CardColumn::LastRun), 4) + u' ' + PadLeft(cell(CardColumn::Overall), 6) + u' '
                 + cell(CardColumn::Mark) + kBr + kEnd;
    }
    block += kBr;
    items << block;
}

SaveProposal MobileWebSaveProposal(const RaceDayStore& store)
{
    return {SafeFileName(QStringLiteral("qv_ktai") + DateStem(store.race(0)) + QStringLiteral(".idx")),
            u8(kTextDefaultExtension), u8(kMobileTextFilter)};
}

QString MobileWebText(RaceSource& source, bool* cancelled)
{
    QStringList items;
    const bool finished = ForEachRace(source, [&](int r, const RaceEvaluation& ev) {
        if (source.store().race(r).SurfaceText == u8("障"))
            return;
        MobileRaceBlock(source.store(), ev, CardOf(source, ev), source.openPanels(), items);
    });
    if (cancelled)
        *cancelled = !finished;
    return JoinItems(items);
}

MobileWebOutcome ExportMobileWebText(RaceSource& source, const QString& path)
{
    bool cancelled = false;
    const QString text = MobileWebText(source, &cancelled);
    return {cancelled, WriteShiftJisText(path, text)};
}

}  // namespace corvane
