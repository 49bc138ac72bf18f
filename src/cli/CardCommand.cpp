// `corvane card`: the race card of one race, as a readable table or as TAB-separated cells.

#include "analysis/ProfileFile.h"
#include "base/AppPaths.h"
#include "app/Settings.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "export/StoreRaceSource.h"
#include "racecard/RaceCard.h"
#include "base/SjisCodec.h"

namespace corvane::cli {
namespace {

// A cell padded to a column width counted in Shift_JIS bytes (the card's fixed-pitch look).
QString padCell(const QString& text, int width, bool right)
{
    // A full-width character counts two: "あ" padded to 4 gets two blanks. A text wider than the
    // column gets none and is never cut.
    const int w = sjis::width(text);
    const QString blanks(qMax(0, width - w), u' ');
    return right ? blanks + text : text + blanks;
}

void printTable(QTextStream& out, const RaceCard& card)
{
    // The loops index headers and cells from 0 to 15, so a card must have at least this many
    // columns.
    constexpr int kColumns = 16;
    std::array<int, kColumns> widths{};
    // The widths are settled over the headers and all rows before anything is printed, since the
    // first line already needs them. Without runners the headers alone decide.
    for (int c = 0; c < kColumns; ++c) {
        widths[c] = sjis::width(card.headers()[c]);
        for (int i = 0; i < card.rowCount(); ++i)
            widths[c] = qMax(widths[c], sjis::width(card.rowAt(i).cells[c].text));
    }
    // Headers and rows share this, so their columns line up. The joining blank comes on top of the
    // widths: after a column 4 wide the next starts at position 5.
    const auto line = [&](const std::function<QString(int)>& cellText, const std::function<bool(int)>& right) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c)
            cells << padCell(cellText(c), widths[c], right(c));
        out << cells.join(u' ') << '\n';
    };
    line([&](int c) { return card.headers()[c]; }, [](int) { return false; });
    for (int i = 0; i < card.rowCount(); ++i) {
        const RaceCardRow& row = card.rowAt(i);
        line([&](int c) { return row.cells[c].text; },
             [&](int c) { return row.cells[c].alignment == CellAlignment::Right; });
    }
}

}  // namespace

int runCard(CliContext& ctx)
{
    QStringList& args = ctx.args;
    int raceIndex = 0;
    if (!takeRaceOption(ctx, QStringLiteral("card"), &raceIndex))
        return kUsage;
    QString profileName;
    // Kept apart from the name, so that an empty name still counts as given and goes to
    // applyProfile.
    const bool hasProfile = takeOption(args, QStringLiteral("--profile"), &profileName);
    const bool tsv = takeFlag(args, QStringLiteral("--tsv"));
    if (!args.isEmpty()) {
        ctx.err << "corvane card: unexpected argument " << args.first() << Qt::endl;
        return kUsage;
    }
    CliSession s(ctx);
    if (!s.start())
        return kFailure;
    // Has to pass before raceIndex is used on the store and the race source below.
    if (const int status = checkDayAndRace(ctx, s, QStringLiteral("card"), raceIndex); status != kOk)
        return status;
    const RaceDayStore& store = s.session.store();
    // Applied before the race is evaluated, so that the evaluation can follow it; a profile that
    // fails ends the command instead of printing a card made without it.
    if (hasProfile && !s.session.applyProfile(profileName).applied)
        return kFailure;
    const RaceEvaluation* ev = s.session.raceSource().evaluate(raceIndex);
    if (!ev)
        return kFailure;
    const Settings& settings = s.session.settings();
    const RaceCard card(store, *ev, settings.restDays);

    // Only the card's cells are written here; titles, comment, confidence and bets belong to the
    // readable form.
    if (tsv) {
        ctx.out << card.tabText();
        ctx.out.flush();
        return kOk;
    }
    const RaceTexts& t = store.race(raceIndex);
    ctx.out << t.titleLine1 << '\n' << t.titleLine2 << '\n';
    // A comment of blanks alone gets no line.
    if (!t.shortComment.trimmed().isEmpty())
        ctx.out << t.shortComment.trimmed() << '\n';
    ctx.out << QString::fromUtf8("勝負度: ") << (ev->confidence.isEmpty() ? QStringLiteral("-") : ev->confidence)
            << '\n' << '\n';
    printTable(ctx.out, card);
    // A copy, so that changing the line breaks leaves the evaluation as it is.
    QString bets = ev->bets.recommendationText;
    bets.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ctx.out << QString::fromUtf8("\n推奨馬券:") << bets;
    // Adds the last line break only where the text lacks one, which includes an empty text.
    if (!bets.endsWith(u'\n'))
        ctx.out << '\n';
    ctx.out.flush();
    return kOk;
}

}  // namespace corvane::cli
