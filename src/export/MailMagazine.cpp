/*
 * Builds two kinds of text from evaluated races: a recommendation line in a long or a short form,
 * and a summary laid out as a mail. composeMailMagazineText makes the line from a finished
 * evaluation; the single-race and bulk functions differ in how they obtain that evaluation.
 * developerSummaryLines fills two lists during one walk, main for the race lines and special for
 * the named races, and joins them afterwards. A stopped bulk walk travels as nullopt to
 * writeUnlessCancelled.
 */
#include "export/MailMagazine.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

namespace corvane {

namespace {


SaveProposal textProposal(const QString& name)
{
    return {safeFileName(name), u8(kTextDefaultExtension), u8(kTextFileFilter)};
}

}  // namespace

QString composeMailMagazineText(const RaceDayStore& store, const RecommendedBets& bets, int raceIndex,
                                const OpenBetPanels& openPanels, bool pc)
{
    const RaceTexts& race = store.race(raceIndex);
    const QString confidence = textConfidence(store, raceIndex);
    QString line;
    if (pc) {
        line = race.titleLine2 + u8(" (勝負度：") + confidence + u8(")")
               + composeRecommendationTextVariant(bets, openPanels, RecommendationForm::Long);
    } else {
        // The cut counts Shift_JIS bytes, not characters: two kanji take 4, a two-character race
        // number 2 and "R" 1, which makes 7.
        line = sjis::leftBytes(race.titleLine2, 7) + u8(" 勝負度") + confidence
               + composeRecommendationTextVariant(bets, openPanels, RecommendationForm::Short);
    }
    return line + u8(kCrLf);
}

std::optional<QString> mailMagazineText(RaceSource& source, int raceIndex, bool pc)
{
    const RaceEvaluation* ev = evaluationOf(source, raceIndex);
    if (!ev)
        return std::nullopt;
    return composeMailMagazineText(source.store(), ev->bets, raceIndex, source.openPanels(), pc);
}

SaveProposal mailMagazineSaveProposal(const RaceDayStore& store, bool pc)
{
    return textProposal(dateStem(store.race(0)) + (pc ? QStringLiteral("maga_pc") : QStringLiteral("maga_ketai")));
}

std::optional<QString> bulkMailMagazineText(RaceSource& source, bool pc)
{
    const std::optional<QStringList> items = collectBulkItems(source, [&](int r, const RaceEvaluation& ev) {
        return composeMailMagazineText(source.store(), ev.bets, r, source.openPanels(), pc);
    });
    if (!items)
        return std::nullopt;
    // Each item already ends with CR LF, so the line end joinItems adds after it produces the
    // empty line between races.
    return joinItems(*items);
}

ExportOutcome exportMailMagazineText(RaceSource& source, const QString& path, bool pc)
{
    return writeUnlessCancelled(path, bulkMailMagazineText(source, pc));
}

// --- developer summary --------------------------------------------------------------------

QString summaryQuinellaList(const RecommendedBets& bets, int runnerCount)
{
    QStringList pairs;
    // The second bound keeps the index inside the slots should there be fewer than seven.
    for (int i = 0; i < 7 && i < kQuinellaSlotCount; ++i) {
        const QString& pair = bets.quinellaPairs[static_cast<std::size_t>(i)];
        if (pair.isEmpty())
            break;
        pairs << pair;
    }
    if (runnerCount >= 9)
        return pairs.join(u' ');
    QString list;
    // For 8 runners the pairs "3-7" and "1-5" give " 37 15"; for 12 they would give "3-7 1-5". The
    // pair is copied first because remove changes the string it is called on.
    for (const QString& pair : pairs)
        list += u' ' + QString(pair).remove(u'-');
    return list;
}

QString summaryRaceLine(const RaceDayStore& store, int raceIndex, const RecommendedBets& bets)
{
    const RaceTexts& race = store.race(raceIndex);
    return QString::number(raceNumberOfTitle(race)) + u8("R ")
           + summaryQuinellaList(bets, toIntOrZero(race.runnerCountText)) + u8(" (")
           + textConfidence(store, raceIndex) + u8(")");
}

namespace {

// One runner of a named race: 馬, 馬名, the five run indices, "(" 総合 ") " 印, trimmed.
QString summaryRunnerLine(const RaceCardRow& row)
{
    auto cell = [&](int column) -> const QString& { return row.cells[static_cast<std::size_t>(column)].text; };
    QString line = cell(CardColumn::HorseNumber) + u' ' + cell(CardColumn::Name) + u' ';
    for (int col = CardColumn::FirstRun; col < CardColumn::LastRun; ++col)
        line += cell(col) + u' ';
    // The last run index stands outside the loop because the text after it brings its own space.
    line += cell(CardColumn::LastRun) + u8(" (") + cell(CardColumn::Overall) + u8(") ") + cell(CardColumn::Mark);
    // An empty mark would otherwise leave a space at the end of the line.
    return trimmed(line);
}

}  // namespace

std::optional<QStringList> developerSummaryLines(RaceSource& source)
{
    const DeploySettings& deploy = source.deploy();
    QStringList main;
    main << u8("From:     QV予想 <") + deploy.summarySenderAddress + u8(">")
         << u8("To:       ") + deploy.summaryRecipientAddress << u8("Bcc:      ")
         << u8("Subject:  [1/2] 明日の予想") << QString();
    QStringList special;

    QString lastVenue;
    QString lastDate;
    const bool finished = forEachRace(source, [&](int r, const RaceEvaluation& ev) {
        const RaceDayStore& store = source.store();
        const RaceTexts& race = store.race(r);
        const QString venue = venueOfTitle(race);
        const QString date = race.titleLine1.left(10);
        // The heading is written before the test for a proposal, so a venue whose races have none
        // still gets one. A venue that returns after another is headed again.
        if (venue != lastVenue || date != lastDate) {
            lastVenue = venue;
            lastDate = date;
            const QString& d = race.raceDateText;
            // The month and day pass through integers to lose their leading zeros: "2026/01/05(月)"
            // becomes "2026/1/5(月)".
            main << venue + u' ' + d.left(4) + u'/' + QString::number(toIntOrZero(d.mid(5, 2))) + u'/'
                        + QString::number(toIntOrZero(d.mid(8, 2))) + d.mid(10, 4);
        }
        const RecommendedBets& bets = ev.bets;
        // This leaves only the callback; the walk goes on with the next race. Without a win pick
        // the race appears in neither list.
        if (bets.winPick == u8(kNoBet))
            return;
        main << summaryRaceLine(store, r, bets);
        // Named races are gathered apart because their block follows the lines of all races.
        if (!race.shortRaceName.isEmpty()) {
            special << sjis::leftBytes(race.titleLine2, 7) + u' ' + race.shortRaceName;
            if (bets.trifectaLabel != u8(kNoBet))
                special << u8("3連単：") + bets.trifectaLabel + u' ' + bets.trifectaText;
            // The runner lines are added even when the race has no trifecta bet.
            const RaceCard card = cardOf(source, ev);
            for (int i = 0; i < card.rowCount(); ++i)
                special << summaryRunnerLine(card.rowAt(i));
            special << QString();
        }
    });
    if (!finished)
        return std::nullopt;

    main << u8("---以下特別レースのみ指数&3連単買い目掲載---");
    main << joinItems(special);  // the block as one item: its lines, each ended, then the item's own end
    main << u8("--//");
    return main;
}

SaveProposal developerSummarySaveProposal(const RaceDayStore& store)
{
    return textProposal(dateStem(store.race(0)) + QStringLiteral("k"));
}

ExportOutcome exportDeveloperSummary(RaceSource& source, const QString& path)
{
    const std::optional<QStringList> lines = developerSummaryLines(source);
    return writeUnlessCancelled(path, lines ? std::optional<QString>(joinItems(*lines)) : std::nullopt);
}

}  // namespace corvane
