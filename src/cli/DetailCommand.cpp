// `corvane detail`: the horse detail of one runner, as the detail window shows it.

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "racecard/HorseDetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane::cli {
namespace {

// Each line starts with a key, except the header and the rows of the run table at the end, so a
// script can pick lines by their first field.
void printText(QTextStream& out, const HorseDetail& d)
{
    for (const QString& entry : d.horses)
        out << "horse\t" << entry << '\n';
    out << "coat_picture\t" << d.coatPicture << '\n';
    for (const HorseDetailLabel& label : d.labels)
        out << label.name << '\t' << label.text << '\n';
    for (int i = 0; i < d.records.size(); ++i) {
        const HorseDetailRecord& r = d.records.at(i);
        // distancePointer is an index into records; the matching row gets one more field, "<-".
        // When it is negative no row matches and none is marked.
        out << "record\t" << r.label << '\t' << r.counts << '\t' << r.aptitude << (i == d.distancePointer ? "\t<-" : "")
            << '\n';
    }
    out << "chart_title\t" << d.chart.title << '\n';
    out << "chart_range\t" << d.chart.min << '\t' << d.chart.max << '\n';
    for (const HorseDetailChartPoint& p : d.chart.points)
        out << "chart_point\t" << p.run << '\t' << p.index << '\n';
    QStringList header;
    for (const QString& h : runTableHeaders())
        header << h;
    out << header.join(u'\t') << '\n';
    for (const HorseDetailRun& run : d.runs) {
        QStringList cells;
        for (const QString& cell : run.cells)
            cells << cell;
        out << cells.join(u'\t') << '\n';
    }
}

QJsonDocument jsonOf(const HorseDetail& d)
{
    QJsonObject o;
    o[QStringLiteral("horses")] = QJsonArray::fromStringList(d.horses);
    o[QStringLiteral("coat_picture")] = d.coatPicture;
    // Keyed by name, so the labels lose the order printText keeps, and of two labels with one name
    // the later would replace the earlier.
    QJsonObject labels;
    for (const HorseDetailLabel& label : d.labels)
        labels[QString::fromLatin1(label.name)] = label.text;
    o[QStringLiteral("labels")] = labels;
    QJsonArray records;
    for (const HorseDetailRecord& r : d.records)
        records.append(QJsonArray{r.label, r.counts, r.aptitude});
    o[QStringLiteral("records")] = records;
    // The record's label stands for the index; null when no record is pointed at. Any other value
    // must be below records.size().
    o[QStringLiteral("distance_pointer")] = d.distancePointer < 0 ? QJsonValue()
                                                                  : QJsonValue(d.records.at(d.distancePointer).label);
    QJsonArray points;
    for (const HorseDetailChartPoint& p : d.chart.points)
        points.append(QJsonArray{p.run, p.index});
    o[QStringLiteral("chart")] = QJsonObject{{QStringLiteral("title"), d.chart.title},
                                             {QStringLiteral("min"), d.chart.min},
                                             {QStringLiteral("max"), d.chart.max},
                                             {QStringLiteral("points"), points}};
    // Three parallel arrays: entry i of each belongs to run i. Every round therefore appends to
    // all three, with null where a run has no colour or no link; skipping one would shift the
    // entries after it.
    QJsonArray runs;
    QJsonArray colours;
    QJsonArray links;
    for (const HorseDetailRun& run : d.runs) {
        QJsonArray cells;
        for (const QString& cell : run.cells)
            cells.append(cell);
        runs.append(cells);
        const char* colour = runRowColourName(run.colour);
        colours.append(colour ? QJsonValue(QString::fromLatin1(colour)) : QJsonValue());
        links.append(run.link ? QJsonValue(QJsonObject{{QStringLiteral("path"), run.link->path},
                                                       {QStringLiteral("text"), run.link->text}})
                              : QJsonValue());
    }
    o[QStringLiteral("runs")] = runs;
    o[QStringLiteral("run_colours")] = colours;
    o[QStringLiteral("race_links")] = links;
    return QJsonDocument(o);
}

}  // namespace

// Arguments are checked before a session is built, so bad usage is reported without starting one.
int runDetail(CliContext& ctx)
{
    QStringList& args = ctx.args;
    int raceIndex = 0;
    if (!takeRaceOption(ctx, QStringLiteral("detail"), &raceIndex))
        return kUsage;
    QString horseText;
    const bool hasHorse = takeOption(args, QStringLiteral("--horse"), &horseText);
    const bool json = takeFlag(args, QStringLiteral("--json"));
    // The known options are gone by now, so anything left is an error. That includes a "--horse"
    // with no value, which takeOption leaves in place.
    if (!args.isEmpty()) {
        ctx.err << "corvane detail: unexpected argument " << args.first() << Qt::endl;
        return kUsage;
    }
    bool numeric = false;
    const int horseNumber = horseText.toInt(&numeric);
    // Only the syntax is tested. A number the race does not have passes here and is turned down
    // later, when makeHorseDetail returns nothing, with kFailure rather than kUsage.
    if (!hasHorse || !numeric) {
        ctx.err << "corvane detail: --horse H takes a horse number" << Qt::endl;
        return kUsage;
    }
    CliSession s(ctx);
    if (!s.start())
        return kFailure;
    if (const int status = checkDayAndRace(ctx, s, QStringLiteral("detail"), raceIndex); status != kOk)
        return status;
    const RaceEvaluation* ev = s.session.raceSource().evaluate(raceIndex);
    if (!ev)
        return kFailure;
    const std::optional<HorseDetail> detail = makeHorseDetail(s.session.store(), *ev, horseNumber);
    if (!detail) {
        ctx.err << "corvane detail: race " << raceIndex << " has no horse number " << horseNumber << " (it has "
                << ev->runnerCount << " runners)" << Qt::endl;
        return kFailure;
    }
    if (json)
        ctx.out << jsonOf(*detail).toJson(QJsonDocument::Indented);
    else
        printText(ctx.out, *detail);
    // The stream is buffered and the lines above end in plain newlines, so the output is pushed
    // out before the status is returned.
    ctx.out.flush();
    return kOk;
}

}  // namespace corvane::cli
