#include "export/MailMagazine.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

namespace corvane {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

SaveProposal textProposal(const QString& name)
{
    return {SafeFileName(name), u8(kTextDefaultExtension), u8(kTextFileFilter)};
}

}  // namespace

QString ComposeMailMagazineText(const RaceDayStore& store, const RecommendedBets& bets, int raceIndex,
                                const OpenBetPanels& openPanels, bool pc)
{
    const RaceTexts& race = store.race(raceIndex);
    const QString confidence = TextConfidence(store, raceIndex);
    QString line;
    if (pc) {
        line = race.TitleLine2 + u8(" (勝負度：") + confidence + u8(")")
               + ComposeRecommendationTextVariant(bets, openPanels, RecommendationForm::Long);
    } else {
        line = sjis::leftBytes(race.TitleLine2, 7) + u8(" 勝負度") + confidence
               + ComposeRecommendationTextVariant(bets, openPanels, RecommendationForm::Short);
    }
    return line + u8(kCrLf);
}

std::optional<QString> MailMagazineText(RaceSource& source, int raceIndex, bool pc)
{
    const RaceEvaluation* ev = EvaluationOf(source, raceIndex);
    if (!ev)
        return std::nullopt;
    return ComposeMailMagazineText(source.store(), ev->Bets, raceIndex, source.openPanels(), pc);
}

SaveProposal MailMagazineSaveProposal(const RaceDayStore& store, bool pc)
{
    return textProposal(DateStem(store.race(0)) + (pc ? QStringLiteral("maga_pc") : QStringLiteral("maga_ketai")));
}

std::optional<QString> BulkMailMagazineText(RaceSource& source, bool pc)
{
    const std::optional<QStringList> items = CollectBulkItems(source, [&](int r, const RaceEvaluation& ev) {
        return ComposeMailMagazineText(source.store(), ev.Bets, r, source.openPanels(), pc);
    });
    if (!items)
        return std::nullopt;
    return JoinItems(*items);
}

BulkTextOutcome ExportMailMagazineText(RaceSource& source, const QString& path, bool pc)
{
    const std::optional<QString> text = BulkMailMagazineText(source, pc);
    if (!text)
        return {true, {}};
    return {false, WriteShiftJisText(path, *text)};
}

// --- developer summary --------------------------------------------------------------------

QString SummaryQuinellaList(const RecommendedBets& bets, int runnerCount)
{
    QStringList pairs;
    for (int i = 0; i < 7 && i < kQuinellaSlotCount; ++i) {
        const QString& pair = bets.QuinellaPairs[static_cast<std::size_t>(i)];
        if (pair.isEmpty())
            break;
        pairs << pair;
    }
    if (runnerCount >= 9)
        return pairs.join(u' ');
    QString list;
    for (const QString& pair : pairs)
        list += u' ' + QString(pair).remove(u'-');
    return list;
}

QString SummaryRaceLine(const RaceDayStore& store, int raceIndex, const RecommendedBets& bets)
{
    const RaceTexts& race = store.race(raceIndex);
    return QString::number(RaceNumberOfTitle(race)) + u8("R ")
           + SummaryQuinellaList(bets, ToIntOrZero(race.RunnerCountText)) + u8(" (")
           + TextConfidence(store, raceIndex) + u8(")");
}

namespace {

// One runner of a named race: 馬, 馬名, the five run indices, "(" 総合 ") " 印, trimmed.
QString summaryRunnerLine(const RaceCardRow& row)
{
    auto cell = [&](int column) -> const QString& { return row.cells[static_cast<std::size_t>(column)].text; };
    QString line = cell(CardColumn::HorseNumber) + u' ' + cell(CardColumn::Name) + u' ';
    for (int col = CardColumn::FirstRun; col < CardColumn::LastRun; ++col)
        line += cell(col) + u' ';
    line += cell(CardColumn::LastRun) + u8(" (") + cell(CardColumn::Overall) + u8(") ") + cell(CardColumn::Mark);
    return Trimmed(line);
}

}  // namespace

std::optional<QStringList> DeveloperSummaryLines(RaceSource& source)
{
    const DeploySettings& deploy = source.deploy();
    QStringList main;
    main << u8("From:     QV予想 <") + deploy.SummarySenderAddress + u8(">")
         << u8("To:       ") + deploy.SummaryRecipientAddress << u8("Bcc:      ")
         << u8("Subject:  [1/2] 明日の予想") << QString();
    QStringList special;

    QString lastVenue;
    QString lastDate;
    const bool finished = ForEachRace(source, [&](int r, const RaceEvaluation& ev) {
        const RaceDayStore& store = source.store();
        const RaceTexts& race = store.race(r);
        const QString venue = VenueOfTitle(race);
        const QString date = race.TitleLine1.left(10);
        if (venue != lastVenue || date != lastDate) {
            lastVenue = venue;
            lastDate = date;
            const QString& d = race.RaceDateText;
            main << venue + u' ' + d.left(4) + u'/' + QString::number(ToIntOrZero(d.mid(5, 2))) + u'/'
                        + QString::number(ToIntOrZero(d.mid(8, 2))) + d.mid(10, 4);
        }
        const RecommendedBets& bets = ev.Bets;
        if (bets.WinPick == u8(kNoBet))
            return;
        main << SummaryRaceLine(store, r, bets);
        if (!race.ShortRaceName.isEmpty()) {
            special << sjis::leftBytes(race.TitleLine2, 7) + u' ' + race.ShortRaceName;
            if (bets.TrifectaLabel != u8(kNoBet))
                special << u8("3連単：") + bets.TrifectaLabel + u' ' + bets.TrifectaText;
            const RaceCard card = CardOf(source, ev);
            for (int i = 0; i < card.rowCount(); ++i)
                special << summaryRunnerLine(card.rowAt(i));
            special << QString();
        }
    });
    if (!finished)
        return std::nullopt;

    main << u8("---以下特別レースのみ指数&3連単買い目掲載---");
    main << JoinItems(special);  // the block as one item: its lines, each ended, then the item's own end
    main << u8("--//");
    return main;
}

SaveProposal DeveloperSummarySaveProposal(const RaceDayStore& store)
{
    return textProposal(DateStem(store.race(0)) + QStringLiteral("k"));
}

BulkTextOutcome ExportDeveloperSummary(RaceSource& source, const QString& path)
{
    const std::optional<QStringList> lines = DeveloperSummaryLines(source);
    if (!lines)
        return {true, {}};
    return {false, WriteShiftJisText(path, JoinItems(*lines))};
}

}  // namespace corvane
