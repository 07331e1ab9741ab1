// The alphabetical sort of a full organ folder (1,080 presets and recordings: 40, 250 and
// 250 of each kind, their numbers in no order of their stored names) beside `cp` followed
// by `sync` of the same files into an empty folder on the same disk, in the same run. The
// sort reads every stored name, works out the new numbers, makes a safety copy of each file
// that changes its number, writes the copies out, renames on the "stick" in two rounds and
// writes it out, then removes the copies. The sort's time runs until the copies' data is
// freed as well: the disk is busy with it as long, and cp's `sync` waits for all its own work.
// Printed at the end: the ratio (aim 1.2), the mean time of each phase of the sort, the share
// of the safety copies and the journal, and the CPU time of the sorting step, the exchange loop
// that numbers the files (aim under 0.2 s).
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default); it needs some 150 MB free. --smoke: a few files, one run each.

#include <QDir>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "BenchHarness.h"
#include "fileops/SortCopyRemoval.h"
#include "fileops/SortRun.h"
#include "fileops/core/SortJournal.h"
#include "fileops/core/SortPlan.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"
#include "thumbdrive/core/OrganFile.h"

namespace {

using namespace qzn;
using Clock = std::chrono::steady_clock;

constexpr qint64 kFileBytes = 32 * 1024;
int runs() { return bench::sized(5, 1); }

std::unique_ptr<bench::ScratchFolder> scratch;
double cpSeconds = 0;
double sortSeconds = 0;
double sortingCpuSeconds = 0;

// Seconds spent in each phase over all runs, in the order the phases first came.
std::vector<std::pair<QString, double>> phases;

QString stick() { return scratch->path("stick/QUORIN"); }
QString pristine() { return scratch->path("pristine"); }
QString target() { return scratch->path("target"); }
QString sortWork() { return scratch->path("FileSorting"); }

void addToPhase(const QString& phase, Clock::duration took) {
    const double seconds = std::chrono::duration<double>(took).count();
    for (auto& [name, total] : phases)
        if (name == phase) {
            total += seconds;
            return;
        }
    phases.emplace_back(phase, seconds);
}

// A point the run passes names its phase, followed by a file's name where it is one file's.
QString phaseOf(const QString& point) {
    const qsizetype space = point.lastIndexOf(u' ');
    return space > 0 && point.mid(space + 1).contains(u'.') ? point.left(space) : point;
}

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
    for (const auto& kind : kinds)
        for (int i = 1; i <= bench::sized(kind.count, 2); ++i)
            bench::writeOrganFile(pristine() + QStringLiteral("/%1%2.%3")
                                                   .arg(kind.prefix)
                                                   .arg(i, kind.width, 10, QChar(u'0'))
                                                   .arg(kind.extension),
                                  kind.series, QStringLiteral("Voice %1").arg(random() % 100000),
                                  kFileBytes, random);
}

// The stick as it was before any sort, with nothing of the last run still to be written.
void freshFolders() {
    QDir(scratch->path("stick")).removeRecursively();
    QDir(target()).removeRecursively();
    QDir(sortWork()).removeRecursively();
    QDir().mkpath(stick());
    QDir().mkpath(target());
    bench::run(bench::cpAndSync(pristine(), stick()));
}

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void sortStick() {
    Clock::time_point last = Clock::now();
    const auto endPhase = [&](const QString& phase) {
        const Clock::time_point now = Clock::now();
        addToPhase(phase, now - last);
        last = now;
    };
    std::vector<sortplan::ListedFile> listed;
    QStringList entries = QDir(stick()).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : entries)
        listed.push_back(
            {name, organfile::fileSafeName(organfile::storedNameFromLine(
                       organfile::readFirstLine(stick() + "/" + name, realFileSystem())))});
    const double cpuStart = cpuSeconds();
    const sortplan::SortPlan plan = sortplan::makeSortPlan(listed, entries);
    sortingCpuSeconds = cpuSeconds() - cpuStart;
    endPhase(QStringLiteral("read and sorted"));

    SortJournal journal{{"E", "1A2B3C4D", "ORGAN1", stick()}, SortJournal::Stage::Copying, {}};
    for (const sortplan::SortRow& row : plan.rows)
        if (row.moves()) journal.rows.push_back(row);
    SortRun::Hooks hooks;
    hooks.step = [](const QString& task, const std::function<void()>& fn) {
        try {
            fn();
            return true;
        } catch (const RuntimeError& e) {
            bench::fail("%s: %s", qPrintable(task), qPrintable(e.description()));
            return false;
        }
    };
    hooks.progress = [](const QString&, int) {};
    hooks.pump = [] {};
    hooks.stickGone = [] { return false; };
    hooks.reached = [&](const QString& point) { endPhase(phaseOf(point)); };
    SortRun sortRun(journal, sortWork(), realFileSystem(), hooks);
    if (!sortRun.begin() || sortRun.complete() != SortRun::Outcome::Completed)
        bench::fail("the sort did not complete");
    endPhase(QStringLiteral("work folder removed"));
    // The copies' data is let go while the program goes on; the disk is busy until then.
    SortCopyRemoval::waitForFreedCopies();
    endPhase(QStringLiteral("copies' data freed"));
}

// The phases that exist only for the safety copies and the journal: making the copies and
// writing them out with the journal, removing them and freeing their data. Beside cp+sync they
// show what the promise that a sort cut short loses no file costs by itself.
void printSafetyShare() {
    const QStringList safety = {
        "journal copying", "copied",       "copy named",          "journal renaming",
        "journal placing", "copy removed", "work folder removed", "copies' data freed"};
    double seconds = 0;
    for (const auto& [phase, total] : phases)
        if (safety.contains(phase)) seconds += total / runs();
    if (cpSeconds <= 0) return;
    std::printf("safety copies and journal %8.3f s  (%.2f of cp+sync); the rest %8.3f s\n", seconds,
                seconds / cpSeconds, sortSeconds - seconds);
}

void CpAndSync(benchmark::State& state) {
    cpSeconds = bench::timeRuns(state, freshFolders,
                                [] { bench::run(bench::cpAndSync(stick(), target())); });
}

void Sort(benchmark::State& state) {
    phases.clear();
    double total = 0;
    for (auto _ : state) {
        freshFolders();
        const Clock::time_point start = Clock::now();
        sortStick();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        total += took;
    }
    sortSeconds = total / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeSmokeFlag(argc, argv);
    scratch = std::make_unique<bench::ScratchFolder>();
    makeFiles();
    bench::registerTimed("CpAndSync/organ files", CpAndSync, runs());
    bench::registerTimed("Sort/organ files", Sort, runs());
    bench::runRegistered(argc, argv);
    bench::printRatio(bench::smokeRun() ? "12 organ files" : "1080 organ files", "sort",
                      sortSeconds, "cp+sync", cpSeconds, 1.2);
    std::printf("sorting step CPU     %8.4f s (aim under 0.2)\n", sortingCpuSeconds);
    for (const auto& [phase, total] : phases)
        std::printf("  %-30s %8.3f s\n", qPrintable(phase), total / runs());
    printSafetyShare();
    scratch.reset();
    return bench::exitStatus();
}
