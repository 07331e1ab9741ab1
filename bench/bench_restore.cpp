// Restore TO Thumbdrive over 1,000 organ files (the name lists and the plan read from the
// backup folder, the stick's 1,000 old files moved into the program's own bin by the
// verified move, the backup's files staged, written out once for a batch and placed under
// their organ names without replacing, the stick written out at the end) beside two runs of
// `cp` followed by `sync` in the same run: the backup's files copied onto the stick, and the
// same work as Restore does it with cp (the old files copied to the bin and removed, then
// the backup's files copied onto the stick). The ratios are printed at the end, Restore's
// writing of the backup alone against the first; the aim is 1.5.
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

#include "fileops/NameLists.h"
#include "fileops/RestorePlan.h"
#include "fileops/RestoreWriter.h"
#include "platform/FileLister.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "thumbdrive/OrganFile.h"

namespace {

using namespace qzn;

constexpr int kFiles = 1000;
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<QTemporaryDir> workDir;
std::map<std::string, double> secondsPerRun;
// The time of Restore's writing of the backup onto the stick alone, over all its runs.
double writeSeconds = 0;

QString organFolder() { return workDir->path() + "/stick/QUORIN"; }
QString oldFiles() { return workDir->path() + "/old-stick"; }
QString backupFolder() { return workDir->path() + "/documents/ORGAN1 - 1A2B3C4D"; }
QString bin() { return workDir->path() + "/documents/" + QChar(0x00A0) + "Recycle Bin"; }

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}
std::string quoted(const QString& path) { return ("'" + path + "'").toStdString(); }

QByteArray organBytes(const char* series, int i, std::mt19937& random) {
    QByteArray bytes = organfile::headerBytes(*organfile::seriesOf(QLatin1String(series)));
    bytes += QStringLiteral("Preset %1")
                 .arg(i)
                 .toLatin1()
                 .leftJustified(organfile::kStoredNameLength, ' ');
    bytes += '\r';
    while (bytes.size() < kBytes) bytes += char(random() & 0xff);
    return bytes;
}

void writeTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The backup of three series under computer names, and the stick's own older files kept
// aside, put back on the stick before each run.
void makeFiles() {
    QDir().mkpath(backupFolder());
    QDir().mkpath(oldFiles());
    std::mt19937 random(7);
    const char* series[] = {"S", "A", "E"};
    const char* backupEnding[] = {".SPG", ".APG", ".EPG"};
    for (int i = 0; i < kFiles; ++i) {
        const int s = i % 3;
        writeTo(backupFolder() + QStringLiteral("/Preset %1").arg(i, 4, 10, QChar('0')) +
                    backupEnding[s],
                organBytes(series[s], i, random));
        const QString organ = restoreplan::organName(QLatin1String(backupEnding[s]), i / 3 + 1);
        writeTo(oldFiles() + "/" + organ, organBytes(series[s], kFiles + i, random));
    }
    run("sync");
}

void freshStick() {
    QDir(workDir->path() + "/stick").removeRecursively();
    QDir(bin()).removeRecursively();
    QDir().mkpath(organFolder());
    run(("cp -p " + quoted(oldFiles()) + "/* " + quoted(organFolder()) + "/").c_str());
}

// The plan and the changes to the stick in the routine frame, as the backup row runs them.
void restore() {
    Platform platform;
    CodeModule cm(platform);
    Routine r(cm, QStringLiteral("bench"));
    const restoreplan::Plan plan = restoreplan::planRestore(
        namelists::folderNameList(backupFolder(), namelists::presetExtensions()).mid(1),
        namelists::folderNameList(backupFolder(), namelists::recordingExtensions()).mid(1),
        FileLister::files(backupFolder(), ListPattern()));
    RestoreWriter::Hooks hooks;
    hooks.progress = [](const QString&) {};
    hooks.stickThere = [] { return true; };
    hooks.askOnClash = [](const QString&) { return MsgAnswerCode::Yes; };
    RestoreWriter writer(r, realFileSystem(), organFolder(), backupFolder(), bin(), hooks);
    if (writer.moveStickFilesToBin(FileLister::files(organFolder(), ListPattern()))) {
        const auto start = std::chrono::steady_clock::now();
        writer.write(plan);
        writeSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (writer.outcome().failed > 0) std::fprintf(stderr, "restore failed\n");
}

template <class Work>
void timeRuns(benchmark::State& state, const std::string& key, Work work) {
    double total = 0;
    for (auto _ : state) {
        freshStick();
        run("sync");
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    secondsPerRun[key] = total / double(state.iterations());
}

void CpAndSync(benchmark::State& state) {
    const std::string command =
        "cp -p " + quoted(backupFolder()) + "/* " + quoted(organFolder()) + "/ && sync";
    timeRuns(state, "cp", [&] { run(command); });
}

void CpTheSameWork(benchmark::State& state) {
    const std::string command = "mkdir -p " + quoted(bin()) + " && cp -p " + quoted(organFolder()) +
                                "/* " + quoted(bin()) + "/ && sync && rm " + quoted(organFolder()) +
                                "/* && cp -p " + quoted(backupFolder()) + "/* " +
                                quoted(organFolder()) + "/ && sync";
    timeRuns(state, "cp same work", [&] { run(command); });
}

void Restore(benchmark::State& state) {
    writeSeconds = 0;
    timeRuns(state, "Restore", [] { restore(); });
    secondsPerRun["Restore writing"] = writeSeconds / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray base = qgetenv("QZN_BENCH_DIR");
    workDir = std::make_unique<QTemporaryDir>(
        (base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base)) + "/qzn-bench-XXXXXX");
    makeFiles();
    // Each runs in turn, so all see the same state of the disk.
    for (const auto& [name, fn] : {std::pair{"CpAndSync", &CpAndSync},
                                   {"CpTheSameWork", &CpTheSameWork},
                                   {"Restore", &Restore}})
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The whole run against cp doing the same work, its writing against cp of those files,
    // and the whole run against cp of the files alone.
    const std::pair<const char*, const char*> pairs[] = {
        {"Restore", "cp same work"}, {"Restore writing", "cp"}, {"Restore", "cp"}};
    for (const auto& [command, base] : pairs) {
        const double took = secondsPerRun[command];
        const double cp = secondsPerRun[base];
        std::printf("%-16s %8.3f s  %-12s %8.3f s  ratio %.2f (aim 1.5)\n", command, took, base, cp,
                    cp > 0 ? took / cp : 0.0);
    }
    workDir.reset();
    return 0;
}
