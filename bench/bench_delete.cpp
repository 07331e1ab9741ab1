// Deleting thumbdrive files into the program's own bin (each file copied to a temporary, the
// bin's volume written out once for a batch, each copy placed without replacing and checked,
// the names written out, then the sources removed and their volume synced) beside `cp`
// followed by `sync` and `rm` of the same files, in the same run. The ratio is printed at the
// end; the aim is 1.5.
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default). --smoke: a few files, one run each.

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <random>

#include "BenchHarness.h"
#include "fileops/core/RecycleBin.h"

namespace {

using namespace qzn;

int files() { return bench::sized(1000, 6); }
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<bench::ScratchFolder> scratch;
double engineSeconds = 0;
double cpSeconds = 0;

QString stick() { return scratch->path("stick/QUORIN"); }
QString bin() { return scratch->path("bin"); }

// Organ files as the organ writes them, in a stick folder made afresh, and an empty bin,
// with nothing of the last run still to be written.
void freshFiles() {
    QDir(stick()).removeRecursively();
    QDir(bin()).removeRecursively();
    QDir().mkpath(stick());
    QDir().mkpath(bin());
    std::mt19937 random(7);
    for (int i = 0; i < files(); ++i)
        bench::writeOrganFile(stick() + QStringLiteral("/APSET%1.LPG").arg(i, 3, 10, QChar(u'0')),
                              QStringLiteral("A"), QStringLiteral("Preset %1").arg(i), kBytes,
                              random);
    bench::run(QStringLiteral("sync"));
}

void MoveIntoOwnBin(benchmark::State& state) {
    engineSeconds = bench::timeRuns(state, freshFiles, [] {
        const QStringList names = QDir(stick()).entryList(QDir::Files, QDir::Name);
        QStringList paths;
        for (const QString& name : names) paths << stick() + "/" + name;
        const BinMoveOutcome outcome = moveIntoOwnBin(paths, bin(), {}, realFileSystem());
        if (!outcome.kept.empty()) bench::fail("kept %zu files", outcome.kept.size());
    });
}

void CpSyncRm(benchmark::State& state) {
    cpSeconds = bench::timeRuns(state, freshFiles, [] {
        bench::run(bench::cpAndSync(stick(), bin()) + QStringLiteral(" && rm ") +
                   bench::quoted(stick()) + QStringLiteral("/*"));
    });
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeSmokeFlag(argc, argv);
    scratch = std::make_unique<bench::ScratchFolder>();
    // Each runs in turn, so both see the same state of the disk.
    bench::registerTimed("CpSyncRm/1000 organ files", CpSyncRm, 5);
    bench::registerTimed("MoveIntoOwnBin/1000 organ files", MoveIntoOwnBin, 5);
    bench::runRegistered(argc, argv);
    bench::printRatio("1000 organ files", "own bin", engineSeconds, "cp+sync+rm", cpSeconds, 1.5);
    scratch.reset();
    return bench::exitStatus();
}
