// The copy engine (each file named as the copy run names it, its data in a temporary, the
// volume written out once for a batch of them before each is placed without replacing,
// the volume synced at the end)
// beside `cp` followed by `sync`, over the same files into an empty folder on the same
// disk, in the same run. The ratios are printed at the end; the aims are 1.5 for many small
// organ files and 1.2 for a few large ones.
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default); it needs some 1.1 GB free. Not run by the test suite.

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

#include "fileops/StagedCopies.h"
#include "platform/SafeFileOps.h"
#include "thumbdrive/OrganFile.h"

namespace {

using namespace qzn;

struct FileSet {
    const char* label;
    int count;
    qint64 bytes;
};
const FileSet kSmall = {"1000 organ files", 1000, 4 * 1024};
const FileSet kLarge = {"10 files of 50 MB", 10, 50LL * 1000 * 1000};

std::unique_ptr<QTemporaryDir> workDir;
std::map<std::string, double> secondsPerRun;

QString sourceOf(const FileSet& set) { return workDir->path() + "/" + set.label; }
QString target() { return workDir->path() + "/target"; }

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

QString quoted(const QString& path) { return "'" + path + "'"; }

// Organ files as the organ writes them: the series header, the stored name, then data.
void makeFiles(const FileSet& set) {
    const QString folder = sourceOf(set);
    QDir().mkpath(folder);
    std::mt19937 random(7);
    for (int i = 0; i < set.count; ++i) {
        QByteArray bytes;
        if (set.bytes < 1024 * 1024) {
            bytes = organfile::headerBytes(*organfile::seriesOf(QStringLiteral("A")));
            bytes += QStringLiteral("Preset %1")
                         .arg(i)
                         .toLatin1()
                         .leftJustified(organfile::kStoredNameLength, ' ');
            bytes += '\r';
        }
        while (bytes.size() < set.bytes) bytes += char(random() & 0xff);
        QFile file(folder + QStringLiteral("/APSET%1.LPG").arg(i, 3, 10, QChar(u'0')));
        if (set.bytes >= 1024 * 1024)
            file.setFileName(folder + QStringLiteral("/big%1.wav").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    run("sync");
}

// An empty target folder, with nothing of the last run still to be written.
void emptyTarget() {
    QDir(target()).removeRecursively();
    QDir().mkpath(target());
    run("sync");
}

template <class Copy>
void timeRuns(benchmark::State& state, const std::string& key, Copy copy) {
    double total = 0;
    for (auto _ : state) {
        emptyTarget();
        const auto start = std::chrono::steady_clock::now();
        copy();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    secondsPerRun[key] = total / double(state.iterations());
}

void SafeCopy(benchmark::State& state, const FileSet* set) {
    const QStringList names = QDir(sourceOf(*set)).entryList(QDir::Files, QDir::Name);
    const auto pathOf = [&](const QString& name) { return sourceOf(*set) + "/" + name; };
    // The stick's files backed up to the computer, as a copy run does it: each organ file
    // named after the stored name read from it, staged, written out and placed whenever the
    // batch is full and at the end, then the placed names written out.
    timeRuns(state, std::string("engine ") + set->label, [&] {
        organnames::EntryNames entries;
        organnames::CopyRunState run;
        StagedCopies staged(target(), realFileSystem(), organnames::CopyDirection::Left, 1, entries,
                            run, [&](const QString& name) {
                                return [path = pathOf(name)] {
                                    return organfile::fileSafeName(organfile::storedNameFromLine(
                                        organfile::readFirstLine(path)));
                                };
                            });
        const auto placeStaged = [&] {
            staged.writeOut();
            while (!staged.empty()) staged.placeOldest();
        };
        for (const QString& name : names) {
            staged.stage(name, pathOf(name));
            if (staged.full()) placeStaged();
        }
        placeStaged();
        syncVolume(target());
    });
}

void CpAndSync(benchmark::State& state, const FileSet* set) {
    const std::string command =
        ("cp -p " + quoted(sourceOf(*set)) + "/* " + quoted(target()) + "/ && sync").toStdString();
    timeRuns(state, std::string("cp ") + set->label, [&] { run(command); });
}

void ratio(const FileSet& set, double aim) {
    const double engine = secondsPerRun[std::string("engine ") + set.label];
    const double cp = secondsPerRun[std::string("cp ") + set.label];
    std::printf("%-20s engine %8.3f s  cp+sync %8.3f s  ratio %.2f (aim %.1f)\n", set.label, engine,
                cp, cp > 0 ? engine / cp : 0.0, aim);
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray base = qgetenv("QZN_BENCH_DIR");
    workDir = std::make_unique<QTemporaryDir>(
        (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) + "/qzn-bench-XXXXXX");
    makeFiles(kSmall);
    makeFiles(kLarge);
    for (const FileSet* set : {&kSmall, &kLarge}) {
        // Each pair runs in turn, so both see the same state of the disk.
        benchmark::RegisterBenchmark((std::string("CpAndSync/") + set->label).c_str(), CpAndSync,
                                     set)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("SafeCopy/") + set->label).c_str(), SafeCopy, set)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ratio(kSmall, 1.5);
    ratio(kLarge, 1.2);
    workDir.reset();
    return 0;
}
