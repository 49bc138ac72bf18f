// A season of generated race days bulk-loaded from one folder into an empty data
// folder through the session (extract, convert, read, store every day in the embedded
// index database). Reports the total time and the time per day. The days are generated
// and packed before the timed part. Usage: SeasonBench [DAYS] (default 100).

#include "app/RaceSession.h"

#include "DayOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace corvane;

namespace {

struct QuietView : SessionView {
    int messages = 0;
    void showMessage(const QString& m) override
    {
        ++messages;
        std::fprintf(stderr, "%s\n", m.toUtf8().constData());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? std::atoi(argv[1]) : 100;
    QTemporaryDir root;
    const QString season = root.path() + QStringLiteral("/season/");
    QDir().mkpath(season);

    QElapsedTimer generation;
    generation.start();
    QDate date(2026, 1, 4);  // a Sunday; one day a week, alternating Saturday and Sunday
    for (int d = 0; d < days; ++d) {
        wuxgen::GeneratorOptions g;
        g.seed = 1000 + static_cast<std::uint64_t>(d);
        g.date = date.addDays((d / 2) * 7 - (d % 2));
        const QString dir = root.path() + QStringLiteral("/gen%1/").arg(d);
        const wuxgen::OutputResult r = wuxgen::GenerateAndWrite(g, {.pack = true}, dir);
        if (!r.ok) {
            std::fprintf(stderr, "SeasonBench: %s\n", r.error.toUtf8().constData());
            return 1;
        }
        for (const QString& a : r.archives)
            QFile::copy(dir + a, season + a);
        QDir(dir).removeRecursively();
    }
    std::printf("generated and packed %d days in %.1f s\n", days, generation.elapsed() / 1000.0);

    QuietView view;
    NullProgress progress;
    SessionOptions options;
    options.dataFolderOverride = root.path() + QStringLiteral("/data/");
    options.programFolder = root.path() + QStringLiteral("/bin/");
    options.configFolder = root.path() + QStringLiteral("/config/");
    options.settingsStorePath = root.path() + QStringLiteral("/config/QVP.ini");
    options.deploySettingsFiles = {root.path() + QStringLiteral("/none.ini")};
    RaceSession session(view, progress, options);
    if (!session.start())
        return 1;

    QElapsedTimer timer;
    timer.start();
    const int loaded = session.BulkLoad(season);
    const double seconds = timer.elapsed() / 1000.0;
    session.stop();
    std::printf("season bulk load: %d archives (%d days with comments) in %.2f s, %.1f ms per day; %d messages\n",
                loaded, days, seconds, seconds * 1000.0 / days, view.messages);
    return loaded == 2 * days ? 0 : 1;
}
