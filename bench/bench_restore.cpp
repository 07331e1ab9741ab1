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

#include <QDir>
#include <map>
#include <random>
#include <string>

#include "BenchHarness.h"
#include "fileops/RestoreWriter.h"
#include "fileops/core/NameLists.h"
#include "fileops/core/RestorePlan.h"
#include "platform/Platform.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/FileLister.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"

namespace {

using namespace qzn;
using namespace qzn::bench;

constexpr int kFiles = 1000;
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<ScratchFolder> scratch;
std::map<std::string, double> secondsPerRun;
// The time of Restore's writing of the backup onto the stick alone, over all its runs.
double writeSeconds = 0;

QString organFolder() { return scratch->path("stick/QUORIN"); }
QString oldFiles() { return scratch->path("old-stick"); }
QString backupFolder() { return scratch->path("documents/ORGAN1 - 1A2B3C4D"); }
QString bin() { return scratch->path("documents/") + QChar(0x00A0) + "Recycle Bin"; }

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
        writeOrganFile(backupFolder() + QStringLiteral("/Preset %1").arg(i, 4, 10, QChar('0')) +
                           backupEnding[s],
                       QLatin1String(series[s]), QStringLiteral("Preset %1").arg(i), kBytes,
                       random);
        const QString organ = restoreplan::organName(QLatin1String(backupEnding[s]), i / 3 + 1);
        writeOrganFile(oldFiles() + "/" + organ, QLatin1String(series[s]),
                       QStringLiteral("Preset %1").arg(kFiles + i), kBytes, random);
    }
    run(QStringLiteral("sync"));
}

void freshStick() {
    QDir(scratch->path("stick")).removeRecursively();
    QDir(bin()).removeRecursively();
    QDir().mkpath(organFolder());
    run(QStringLiteral("cp -p ") + quoted(oldFiles()) + QStringLiteral("/* ") +
        quoted(organFolder()) + QStringLiteral("/ && sync"));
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

void CpAndSync(benchmark::State& state) {
    const QString command = cpAndSync(backupFolder(), organFolder());
    secondsPerRun["cp"] = timeRuns(state, freshStick, [&] { run(command); });
}

void CpTheSameWork(benchmark::State& state) {
    const QString command = QStringLiteral("mkdir -p ") + quoted(bin()) + QStringLiteral(" && ") +
                            cpAndSync(organFolder(), bin()) + QStringLiteral(" && rm ") +
                            quoted(organFolder()) + QStringLiteral("/* && ") +
                            cpAndSync(backupFolder(), organFolder());
    secondsPerRun["cp same work"] = timeRuns(state, freshStick, [&] { run(command); });
}

void Restore(benchmark::State& state) {
    writeSeconds = 0;
    secondsPerRun["Restore"] = timeRuns(state, freshStick, [] { restore(); });
    secondsPerRun["Restore writing"] = writeSeconds / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    scratch = std::make_unique<ScratchFolder>();
    makeFiles();
    // Each runs in turn, so all see the same state of the disk.
    registerTimed("CpAndSync", CpAndSync, 5);
    registerTimed("CpTheSameWork", CpTheSameWork, 5);
    registerTimed("Restore", Restore, 5);
    runRegistered(argc, argv);
    // The whole run against cp doing the same work, its writing against cp of those files,
    // and the whole run against cp of the files alone.
    const std::pair<const char*, const char*> pairs[] = {
        {"Restore", "cp same work"}, {"Restore writing", "cp"}, {"Restore", "cp"}};
    for (const auto& [command, base] : pairs)
        printRatio("1,000 files:", command, secondsPerRun[command], base, secondsPerRun[base], 1.5);
    scratch.reset();
    return 0;
}
