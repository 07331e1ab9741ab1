// The alphabetical sort of a full organ folder (1,080 presets and recordings: 40, 250 and
// 250 of each kind, their numbers in no order of their stored names) beside `cp` followed
// by `sync` of the same files into an empty folder on the same disk, in the same run. The
// sort reads every stored name, works out the new numbers, makes a safety copy of each file
// that changes its number, writes the copies out, renames on the "stick" in two rounds and
// writes it out. Printed at the end: the ratio (aim 1.5) and the CPU time of the sorting
// step, the exchange loop that numbers the files (aim under 0.2 s).
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default); it needs some 150 MB free. Not run by the test suite.

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fileops/SortJournal.h"
#include "fileops/SortPlan.h"
#include "fileops/SortRun.h"
#include "platform/RuntimeError.h"
#include "platform/SafeFileOps.h"
#include "thumbdrive/OrganFile.h"

namespace {

using namespace qzn;

constexpr qint64 kFileBytes = 32 * 1024;

std::unique_ptr<QTemporaryDir> workDir;
double cpSeconds = 0;
double sortSeconds = 0;
double sortingCpuSeconds = 0;

QString stick() { return workDir->path() + "/stick/QUORIN"; }
QString pristine() { return workDir->path() + "/pristine"; }
QString target() { return workDir->path() + "/target"; }
QString sortWork() { return workDir->path() + "/FileSorting"; }

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}
QString quoted(const QString& path) { return "'" + path + "'"; }

// The six kinds, each numbered in an order that has nothing to do with its stored names.
void makeFiles() {
    QDir().mkpath(pristine());
    std::mt19937 random(11);
    const struct {
        const char* series;
        const char* prefix;
        int width;
        const char* extension;
        int count;
    } kinds[] = {{"S", "SUPSET", 2, "LPG", 40}, {"A", "APSET", 3, "LPG", 250},
                 {"E", "EPSET", 3, "EPG", 250}, {"S", "SUSONG", 2, "LMR", 40},
                 {"A", "ASONG", 3, "LMR", 250}, {"E", "ESONG", 3, "EMR", 250}};
    for (const auto& kind : kinds) {
        for (int i = 1; i <= kind.count; ++i) {
            QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(kind.series));
            bytes += QStringLiteral("Voice %1")
                         .arg(random() % 100000)
                         .toLatin1()
                         .leftJustified(organfile::kStoredNameLength, ' ');
            bytes += '\r';
            while (bytes.size() < kFileBytes) bytes += char(random() & 0xff);
            QFile file(pristine() + QStringLiteral("/%1%2.%3")
                                        .arg(kind.prefix)
                                        .arg(i, kind.width, 10, QChar(u'0'))
                                        .arg(kind.extension));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    }
}

// The stick as it was before any sort, with nothing of the last run still to be written.
void freshFolders() {
    QDir(workDir->path() + "/stick").removeRecursively();
    QDir(target()).removeRecursively();
    QDir(sortWork()).removeRecursively();
    QDir().mkpath(stick());
    QDir().mkpath(target());
    run(("cp -p " + quoted(pristine()) + "/* " + quoted(stick()) + "/ && sync").toStdString());
}

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void sortStick() {
    std::vector<sortplan::ListedFile> listed;
    QStringList entries = QDir(stick()).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : entries)
        listed.push_back({name, organfile::fileSafeName(organfile::storedNameFromLine(
                                    organfile::readFirstLine(stick() + "/" + name)))});
    const double cpuStart = cpuSeconds();
    const sortplan::SortPlan plan = sortplan::makeSortPlan(listed, entries);
    sortingCpuSeconds = cpuSeconds() - cpuStart;

    SortJournal journal{{"E", "1A2B3C4D", "ORGAN1", stick()}, SortJournal::Stage::Copying, {}};
    for (const sortplan::SortRow& row : plan.rows)
        if (row.moves()) journal.rows.push_back(row);
    SortRun::Hooks hooks;
    hooks.step = [](const QString& task, const std::function<void()>& fn) {
        try {
            fn();
            return true;
        } catch (const RuntimeError& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(task), qPrintable(e.description()));
            return false;
        }
    };
    hooks.progress = [](const QString&, int) {};
    hooks.pump = [] {};
    hooks.stickGone = [] { return false; };
    SortRun sortRun(journal, sortWork(), realFileSystem(), hooks);
    if (!sortRun.begin() || sortRun.complete() != SortRun::Outcome::Completed)
        std::fprintf(stderr, "the sort did not complete\n");
}

template <class Work>
void timeRuns(benchmark::State& state, double& seconds, Work work) {
    double total = 0;
    for (auto _ : state) {
        freshFolders();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    seconds = total / double(state.iterations());
}

void CpAndSync(benchmark::State& state) {
    const std::string command =
        ("cp -p " + quoted(stick()) + "/* " + quoted(target()) + "/ && sync").toStdString();
    timeRuns(state, cpSeconds, [&] { run(command); });
}

void Sort(benchmark::State& state) { timeRuns(state, sortSeconds, sortStick); }

}  // namespace

int main(int argc, char** argv) {
    const QByteArray base = qgetenv("QZN_BENCH_DIR");
    workDir = std::make_unique<QTemporaryDir>(
        (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) + "/qzn-bench-XXXXXX");
    makeFiles();
    benchmark::RegisterBenchmark("CpAndSync/1080 organ files", CpAndSync)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Sort/1080 organ files", Sort)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("1080 organ files     sort %8.3f s  cp+sync %8.3f s  ratio %.2f (aim 1.5)\n",
                sortSeconds, cpSeconds, cpSeconds > 0 ? sortSeconds / cpSeconds : 0.0);
    std::printf("sorting step CPU     %8.4f s (aim under 0.2)\n", sortingCpuSeconds);
    workDir.reset();
    return 0;
}
