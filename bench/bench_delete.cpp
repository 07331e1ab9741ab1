// Deleting thumbdrive files into the program's own bin (each file copied to a temporary, the
// bin's volume written out once for a batch, each copy placed without replacing and checked,
// the names written out, then the sources removed and their volume synced) beside `cp`
// followed by `sync` and `rm` of the same files, in the same run. The ratio is printed at the
// end; the aim is 1.5.
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default). Not run by the test suite.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "fileops/RecycleBin.h"
#include "thumbdrive/OrganFile.h"

namespace {

using namespace qzn;

constexpr int kFiles = 1000;
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<QTemporaryDir> workDir;
std::map<std::string, double> secondsPerRun;

QString stick() { return workDir->path() + "/stick/QUORIN"; }
QString bin() { return workDir->path() + "/bin"; }

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

QString quoted(const QString& path) { return "'" + path + "'"; }

// Organ files as the organ writes them, in a stick folder made afresh, and an empty bin,
// with nothing of the last run still to be written.
void freshFiles() {
    QDir(stick()).removeRecursively();
    QDir(bin()).removeRecursively();
    QDir().mkpath(stick());
    QDir().mkpath(bin());
    std::mt19937 random(7);
    for (int i = 0; i < kFiles; ++i) {
        QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(QStringLiteral("A")));
        bytes += QStringLiteral("Preset %1")
                     .arg(i)
                     .toLatin1()
                     .leftJustified(organfile::kStoredNameLength, ' ');
        bytes += '\r';
        while (bytes.size() < kBytes) bytes += char(random() & 0xff);
        QFile file(stick() + QStringLiteral("/APSET%1.LPG").arg(i, 3, 10, QChar(u'0')));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    run("sync");
}

template <class Delete>
void timeRuns(benchmark::State& state, const std::string& key, Delete del) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshFiles();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        del();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    secondsPerRun[key] = total / double(state.iterations());
}

void MoveIntoOwnBin(benchmark::State& state) {
    timeRuns(state, "engine", [] {
        const QStringList names = QDir(stick()).entryList(QDir::Files, QDir::Name);
        QStringList paths;
        for (const QString& name : names) paths << stick() + "/" + name;
        const BinMoveOutcome outcome = moveIntoOwnBin(paths, bin());
        if (!outcome.kept.empty()) std::fprintf(stderr, "kept %zu files\n", outcome.kept.size());
    });
}

void CpSyncRm(benchmark::State& state) {
    const std::string command = ("cp -p " + quoted(stick()) + "/* " + quoted(bin()) +
                                 "/ && sync && rm " + quoted(stick()) + "/*")
                                    .toStdString();
    timeRuns(state, "cp", [&] { run(command); });
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray base = qgetenv("QZN_BENCH_DIR");
    workDir = std::make_unique<QTemporaryDir>(
        (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) + "/qzn-bench-XXXXXX");
    // Each runs in turn, so both see the same state of the disk.
    benchmark::RegisterBenchmark("CpSyncRm/1000 organ files", CpSyncRm)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("MoveIntoOwnBin/1000 organ files", MoveIntoOwnBin)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double engine = secondsPerRun["engine"];
    const double cp = secondsPerRun["cp"];
    std::printf("1000 organ files  own bin %8.3f s  cp+sync+rm %8.3f s  ratio %.2f (aim %.1f)\n",
                engine, cp, cp > 0 ? engine / cp : 0.0, 1.5);
    workDir.reset();
    return 0;
}
