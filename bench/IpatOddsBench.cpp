// The odds of an 18-runner race read back from its saved pages, as the IPAT window does
// each time it is shown: the win/place, quinella, wide and exacta pages, 18 trio axis
// pages (EUC-JP, as the information server may send them) and three trifecta axis
// pages, every file read from the Ipat folder and parsed.
//
// Target: under 20 ms for the whole race. Prints the time; asserts nothing.
//
//   build/bench/IpatOddsBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "base/SjisCodec.h"
#include "ipat/OddsParsers.h"
#include "ipat/PageEncoding.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvane;
using namespace corvane::ipat;

namespace {

// Sets the size of each generated grid and the number of trio axis pages.
constexpr int kRunners = 18;
// Only printed at the end; the exit code does not depend on it.
constexpr double kTargetMs = 20.0;

// Makes repeatable odds with one decimal from two numbers. For 5 and 2 the sum is 185 + 22 = 207,
// which gives 20.7 + 1.0 = 21.7. The remainder keeps the result between 1.0 and 300.9.
QString odds(int a, int b)
{
    return QString::number((a * 37 + b * 11) % 3000 / 10.0 + 1.0, 'f', 1);
}

// Leaves the table and the body open; each page builder closes them after its last row.
QString pageStart(const QString& title)
{
    return QStringLiteral("<HTML><HEAD><TITLE>") + title + QStringLiteral("</TITLE></HEAD><BODY>\r\n<TABLE>\r\n");
}

QString winPlacePage()
{
    QString page = pageStart(QStringLiteral("単勝・複勝オッズ"));
    for (int h = 1; h <= kRunners; ++h) {
        // Horse 5 has a word in place of its win odds, so the parser also meets a cell that is not
        // a number. Its two place cells keep their figures.
        const QString win = h == 5 ? QStringLiteral("取消") : odds(h, 1);
        // The first arg fills both places of %1 with the horse number. The second call fills the
        // three odds cells together.
        page += QStringLiteral(
                    "<TR class=\"bgccffcc\"><TH class=\"bgccffcc\">%1</TH><TD class=\"name\">ウマ%1</TD>"
                    "<TD class=\"odds\">%2</TD><TD class=\"odds\">%3</TD><TD class=\"odds\">%4</TD></TR>\r\n")
                    .arg(h)
                    .arg(win, odds(h, 2), odds(h, 3));
    }
    return page + QStringLiteral("</TABLE></BODY></HTML>\r\n");
}

// A triangular grid: column heads 1 ... 17, one row per second horse with an entry for
// every smaller first horse and empty cells for the rest.
QString pairGridPage(const QString& emptyCell, const QString& headSpan, int cells)
{
    QString page = pageStart(QStringLiteral("オッズ"));
    page += QStringLiteral("<TR class=\"bgccffcc\">");
    for (int h = 1; h < kRunners; ++h)
        page += QStringLiteral("<TH colspan=\"%1\" class=\"title10\">%2</TH>").arg(headSpan).arg(h);
    page += QStringLiteral("</TR>\r\n");
    // Rows run from 2 to 18 and columns from 1 to 17. The row of horse 2 has one entry and 16
    // empty cells, the row of horse 18 has 17 entries, and the whole grid has 153 pairs.
    for (int second = 2; second <= kRunners; ++second) {
        page += QStringLiteral("<TR class=\"bgccffcc\">");
        for (int first = 1; first < kRunners; ++first) {
            if (first < second) {
                page += QStringLiteral("<TH class=\"title10\">%1</TH>").arg(second);
                // With two cells the second value is the larger, as a range of odds needs: for the
                // pair 1-2 the cells hold 6.9 and 10.6.
                for (int c = 0; c < cells; ++c)
                    page += QStringLiteral("<TD class=\"odds\">%1</TD>").arg(odds(first + c, second));
            } else {
                // The caller passes only the opening tag, with the spans its kind of page uses,
                // and the cell is closed here.
                page += emptyCell + QStringLiteral("</TD>");
            }
        }
        page += QStringLiteral("</TR>\r\n");
    }
    return page + QStringLiteral("</TABLE></BODY></HTML>\r\n");
}

// The full grid for bets where the order counts: the first horse across, the second down, 18 x 17
// = 306 entries. It serves for the exacta page and for the trifecta axis pages.
QString orderedPage()
{
    QString page = pageStart(QStringLiteral("馬単オッズ"));
    page += QStringLiteral("<TR class=\"titlerow2\">");
    for (int h = 1; h <= kRunners; ++h)
        page += QStringLiteral("<TH colspan=\"2\">%1</TH>").arg(h);
    page += QStringLiteral("</TR>\r\n");
    for (int second = 1; second <= kRunners; ++second) {
        page += QStringLiteral("<TR class=\"bgccffcc\">");
        for (int first = 1; first <= kRunners; ++first) {
            // A horse cannot be paired with itself, but the diagonal still gets its two cells,
            // because the columns after it would otherwise shift to the left.
            if (first == second)
                page += QStringLiteral("<TH class=\"title10\">-</TH><TD class=\"odds\">-</TD>");
            else
                page += QStringLiteral("<TH class=\"title10\">%1</TH><TD class=\"odds\">%2</TD>")
                            .arg(second)
                            .arg(odds(first, second));
        }
        page += QStringLiteral("</TR>\r\n");
    }
    return page + QStringLiteral("</TABLE></BODY></HTML>\r\n");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pages are composed, encoded and saved once before the loop. Each iteration then opens, reads
// and parses every file again, so file access is part of the measured time.
void BM_RaceOddsFromSavedPages(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString key = QStringLiteral("042026122011");
    const auto path = [&](const QString& suffix) { return dir.filePath(key + suffix); };
    writeFile(path(QStringLiteral("0.htm")), sjis::encodeKnown(winPlacePage()));
    writeFile(path(QStringLiteral("3.htm")),
              sjis::encodeKnown(pairGridPage(QStringLiteral("<TD rowspan=\"1\" colspan=\"2\" class=\"white\">"),
                                             QStringLiteral("2"), 1)));
    writeFile(path(QStringLiteral("4.htm")),
              sjis::encodeKnown(
                  pairGridPage(QStringLiteral("<TD colspan=\"4\" class=\"white\">"), QStringLiteral("4"), 2)));
    writeFile(path(QStringLiteral("5.htm")), sjis::encodeKnown(orderedPage()));
    // Composed as Shift-JIS first and then converted to EUC-JP. The same bytes go into all 18 axis
    // files, so they differ in name only.
    const QByteArray trio = toEucJp(
        sjis::encodeKnown(pairGridPage(QStringLiteral("<TD colspan=\"2\" class=\"white\">"), QStringLiteral("2"), 1)));
    QStringList trioFiles;
    for (int h = 1; h <= kRunners; ++h) {
        trioFiles.append(path(QStringLiteral("6_%1.htm").arg(h)));
        writeFile(trioFiles.last(), trio);
    }
    QStringList trifectaFiles;
    // The three files hold the same full grid as the exacta page.
    for (int position = 1; position <= 3; ++position) {
        trifectaFiles.append(path(QStringLiteral("7_1_%1.htm").arg(position)));
        writeFile(trifectaFiles.last(), sjis::encodeKnown(orderedPage()));
    }

    // Takes in a value from every parsed table, so the compiler cannot drop the parsing as unused.
    long checksum = 0;
    for (auto _ : state) {
        const WinPlaceTable winPlace = parseWinPlacePage(readFile(path(QStringLiteral("0.htm"))));
        const OddsTable quinella = parsePairPage(readFile(path(QStringLiteral("3.htm"))), PairPage::Quinella);
        const WideTables wide = parseWidePage(readFile(path(QStringLiteral("4.htm"))));
        const OddsTable exacta = parseOrderedPage(readFile(path(QStringLiteral("5.htm"))));
        checksum += winPlace.at(1).win + quinella.at(1, 18) + wide.upper.at(17, 18) + exacta.at(18, 1);
        for (const QString& file : trioFiles)
            checksum += parsePairPage(readFile(file), PairPage::TrioAxis).at(2, 3);
        for (const QString& file : trifectaFiles)
            checksum += parseOrderedPage(readFile(file)).at(3, 2);
        benchmark::DoNotOptimize(checksum);
    }
    // How many quinella entries the page gave (306 for 18 runners): a smaller figure
    // means the generated pages were not read as meant.
    const OddsTable quinella = parsePairPage(readFile(path(QStringLiteral("3.htm"))), PairPage::Quinella);
    int entries = 0;
    // Both orders of a pair are asked for, so the 153 pairs count twice and make 306. A negative
    // value is not counted as an entry.
    for (int a = 1; a <= kRunners; ++a) {
        for (int b = 1; b <= kRunners; ++b)
            entries += quinella.at(a, b) >= 0 ? 1 : 0;
    }
    state.counters["quinellaEntries"] = entries;
}

}  // namespace

BENCHMARK(BM_RaceOddsFromSavedPages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after every run, whatever the measured time was.
    std::printf("target: the saved odds pages of an 18-runner race parsed in under %.0f ms\n", kTargetMs);
    return 0;
}
