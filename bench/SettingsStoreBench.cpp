// The settings store and the recent-files list as every session meets them: a QVP.ini
// of many sections (the positions of many windows) read, changed and written again, and
// a recent-files list of the longest length (100 entries) read and written back with a
// new archive in front.
//
// Target: the 20,000-section store (1.4 MB) read and written in under 1 s, and the
// 100-entry list read and written in under 25 ms (most of it the sync to disk). The
// 2,000-section store is measured too: the cost grows with the file's size (the growth
// printed is near 10 when it grows linearly, more when memory caches are outgrown).
// Prints the times; exits 1 when a target is missed.
//
//   build/bench/SettingsStoreBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "app/CredentialCipher.h"
#include "app/Settings.h"
#include "base/IniFile.h"
#include "racedata/RecentFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

using namespace corvane;

namespace {

constexpr double kStoreTargetMs = 1000.0;
constexpr double kRecentTargetMs = 25.0;
const QString kDataFolder = QStringLiteral("/data/Corvane Prime/");

// A store of the given number of sections, each with a handful of keys, followed by
// the sections the program owns.
QByteArray storeText(int sections)
{
    QByteArray text;
    for (int i = 0; i < sections; ++i)
        text += "[frmWindow" + QByteArray::number(i) + "]\nLeft=" + QByteArray::number(i % 1900)
                + "\nTop=120\nWidth=802\nHeight=745\nState=0\n\n";
    text += "[Main]\nLeft=10\nTop=20\n\n[frmOption]\nHistoryNum=100\ngKyuyoDays=75\n";
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Read the store, take the settings, write them back: what a session's start and stop do.
void BM_SettingsStore(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QVP.ini"));
    const QByteArray text = storeText(int(state.range(0)));
    CredentialCipher cipher(QStringLiteral("Qv10Key8"));
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(path, text);
        state.ResumeTiming();
        Settings s = loadSettings(path, cipher, kDataFolder);
        s.restDays = 90;
        QString error;
        if (!saveSettings(path, s, cipher, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

// The same store through IniFile alone: parse, one change, write.
void BM_IniParseAndWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QVP.ini"));
    const QByteArray text = storeText(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(path, text);
        state.ResumeTiming();
        IniFile ini = IniFile::open(path);
        ini.writeString(QStringLiteral("frmWindow7"), QStringLiteral("Top"), QStringLiteral("121"));
        if (!ini.save())
            state.SkipWithError("the store could not be written");
    }
}

// The recent-files list at its longest: read, a new archive in front, written.
void BM_RecentFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(RecentFiles::kFileName));
    QByteArray text = "[History_WUX]\r\n";
    for (int i = 1; i <= RecentFiles::kMaxLength; ++i)
        text += QByteArray::number(i) + "=/home/u/data/WUX/hb" + QByteArray::number(260000 + i) + ".lzh\r\n";
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(path, text);
        state.ResumeTiming();
        RecentFiles recent(path, 2'000'000'000);  // a HistoryNum far beyond the list's bound
        recent.load();
        if (!recent.add(QStringLiteral("/home/u/data/WUX/new%1.lzh").arg(++n)))
            state.SkipWithError("the list could not be written");
    }
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTimeMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const double ns = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
            realTimeMs[r.run_name.function_name + "/" + r.run_name.args] = ns / 1e6;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("SettingsStore", BM_SettingsStore)
        ->Arg(2000)
        ->Arg(20000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IniParseAndWrite", BM_IniParseAndWrite)
        ->Arg(2000)
        ->Arg(20000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RecentFiles", BM_RecentFiles)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double small = reporter.realTimeMs["SettingsStore/2000"];
    const double large = reporter.realTimeMs["SettingsStore/20000"];
    const double recent = reporter.realTimeMs["RecentFiles/"];
    if (small <= 0 || large <= 0 || recent <= 0)
        return 0;  // filtered out
    const bool met = large < kStoreTargetMs && recent < kRecentTargetMs;
    std::printf("settings store read and written: 2,000 sections %.2f ms, 20,000 sections %.2f ms (target < %.0f "
                "ms), growth %.1f\n",
                small, large, kStoreTargetMs, large / small);
    std::printf("recent files, 100 entries read and written: %.2f ms (target < %.0f ms)\n", recent, kRecentTargetMs);
    std::printf("%s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
