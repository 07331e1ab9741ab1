// Restore TO Thumbdrive over 1,000 organ files as the user runs it: the click's handler on
// the main window, with the context and hooks its command has (the stick looked at through
// the drive table, the progress on the window's bar and status panel), answering its one
// question Yes. It plans from the backup folder, moves the stick's 1,000 old files into the
// program's own bin by the verified move, and writes the backup's files onto the stick. Beside
// it, two runs of `cp` followed by `sync` in the same run: the backup's files copied onto the
// stick, and the same work as Restore does it with cp (the old files copied to the bin and
// removed, then the backup's files copied onto the stick). The ratios are printed at the end;
// the aim is 1.2.
//
// The stick's drive is the drive of the running system that holds the files, with its root
// shown as the stick's folder, so that each look at the drive table costs what it costs on
// this machine; where the system's table has none, a fake one stands in (said on the first
// line). QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder
// by default). --smoke: a few files, one run each.

#include <QApplication>
#include <QDir>
#include <map>
#include <random>
#include <string>

#include "BenchHarness.h"
#include "BenchProgram.h"
#include "fileops/core/RestorePlan.h"

namespace {

using namespace qzn;
using namespace qzn::bench;

int files() { return sized(1000, 6); }
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<ScratchFolder> scratch;
std::map<std::string, double> secondsPerRun;

QString stickRoot() { return scratch->path("stick"); }
QString organFolder() { return scratch->path("stick/QUORIN"); }
QString oldFiles() { return scratch->path("old-stick"); }
QString documentsRoot() { return scratch->path("documents"); }

std::unique_ptr<BenchProgram> program;

QString backupFolder() { return program->cm->DocumentsFolder + "/ORGAN1 - 1A2B3C4D"; }

// The backup of three series under computer names, and the stick's own older files kept
// aside, put back on the stick before each run.
void makeFiles() {
    QDir().mkpath(backupFolder());
    QDir().mkpath(oldFiles());
    std::mt19937 random(7);
    const char* series[] = {"S", "A", "E"};
    const char* backupEnding[] = {".SPG", ".APG", ".EPG"};
    for (int i = 0; i < files(); ++i) {
        const int s = i % 3;
        writeOrganFile(backupFolder() + QStringLiteral("/Preset %1").arg(i, 4, 10, QChar('0')) +
                           backupEnding[s],
                       QLatin1String(series[s]), QStringLiteral("Preset %1").arg(i), kBytes,
                       random);
        const QString organ = restoreplan::organName(QLatin1String(backupEnding[s]), i / 3 + 1);
        writeOrganFile(oldFiles() + "/" + organ, QLatin1String(series[s]),
                       QStringLiteral("Preset %1").arg(files() + i), kBytes, random);
    }
    run(QStringLiteral("sync"));
}

QString bin() { return program->cm->RecycleBinFolder(); }

void freshStick() {
    QDir(organFolder()).removeRecursively();
    QDir(bin()).removeRecursively();
    QDir().mkpath(organFolder());
    run(QStringLiteral("cp -p ") + quoted(oldFiles()) + QStringLiteral("/* ") +
        quoted(organFolder()) + QStringLiteral("/ && sync"));
    // The stick as the scan accepted it, and its backup shown in the computer list.
    program->acceptStick();
    program->w->flbDocs->setPath(backupFolder());
}

// The click's handler, its question answered Yes; any other box is a failure of the run.
void restore() {
    test::ScriptedMessageBox& boxes = program->tp.messageBox;
    boxes.clear();
    boxes.answer(MsgAnswerCode::Yes);
    program->w->btnUSB_Docs_Click(1);
    for (const test::ShownBox& box : boxes.shown())
        if (box.title != QLatin1String("RESTORE THUMBDRIVE") || boxes.shown().size() != 1)
            fail("unexpected box %s: %s", qPrintable(box.title), qPrintable(box.text));
    if (QDir(organFolder()).entryList(QDir::Files).size() != files())
        fail("the stick does not hold the backup's files");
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
    secondsPerRun["Restore"] = timeRuns(state, freshStick, [] { restore(); });
}

}  // namespace

int main(int argc, char** argv) {
    takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    scratch = std::make_unique<ScratchFolder>();
    program = std::make_unique<BenchProgram>(stickRoot(), documentsRoot());
    makeFiles();
    // Each runs in turn, so all see the same state of the disk.
    registerTimed("CpAndSync", CpAndSync, 5);
    registerTimed("CpTheSameWork", CpTheSameWork, 5);
    registerTimed("Restore", Restore, 5);
    runRegistered(argc, argv);
    // The whole run against cp doing the same work, and against cp of the backup's files.
    const QByteArray what = QByteArray::number(files()) + " files:";
    for (const char* base : {"cp same work", "cp"})
        printRatio(what.constData(), "Restore", secondsPerRun["Restore"], base, secondsPerRun[base],
                   1.2);
    program.reset();
    scratch.reset();
    return exitStatus();
}
