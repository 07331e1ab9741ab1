// Update FROM Thumbdrive and Add ALL to Computer over 1,000 organ files, through the run the
// window's commands use (each name planned from the stored name read from the stick, the
// stick looked at between files and once a batch through the drive table, the progress
// shown on a status panel and a bar as the window shows it, the data staged, written out
// once for a batch and placed without replacing; Update builds its backup beside the old
// one and swaps it in, the old files going to the desktop's trash, kept in a folder of the
// run) beside the same work done by the plain tools in the same run: `cp` followed by `sync`
// of the same files into an empty folder on the same disk, and for Update also last week's
// backup's files sent to the same trash one by one through GLib, as the desktop's own tools
// send them. The ratios are printed at the end, with Update's two parts (the copy, the old
// files to the trash) beside the reference's; the aim is 1.2.
//
// The stick is the drive of the running system that holds the files, so its looks cost what
// they cost on this machine; where the system's drive table has none, a fake one stands in
// (said on the first line). QZN_BENCH_DIR picks the folder the files are made in (the
// system's temporary folder by default). --smoke: a few files, one run each.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <map>
#include <random>
#include <string>

#include "BenchHarness.h"
#include "fileops/BackupRun.h"
#include "fileops/BackupStick.h"
#include "fileops/BackupSwap.h"
#include "fileops/CommandContext.h"
#include "fileops/core/BackupPlan.h"
#include "platform/Platform.h"
#include "platform/drives/FakeDriveSystem.h"
#include "platform/drives/LinuxDriveSystem.h"
#include "platform/files/GioTrash.h"
#include "platform/files/Trash.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "thumbdrive/core/OrganFile.h"

namespace {

using namespace qzn;
using namespace qzn::bench;

int files() { return sized(1000, 6); }
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<ScratchFolder> scratch;
std::map<std::string, double> secondsPerRun;

QString organFolder() { return scratch->path(QStringLiteral("stick/QUORIN")); }
QString documents() { return scratch->path(QStringLiteral("documents")); }
QString backupFolder() { return documents() + "/ORGAN1 - 1A2B3C4D"; }
QString cpTarget() { return scratch->path(QStringLiteral("cp-target")); }

// The organ's presets of three series, as the organ writes them.
void makeStick() {
    QDir().mkpath(organFolder());
    std::mt19937 random(7);
    const char* series[] = {"S", "A", "E"};
    for (int i = 0; i < files(); ++i) {
        const char* s = series[i % 3];
        const QString name = s[0] == 'S' ? QStringLiteral("SUPSET%1.LPG").arg(i, 2, 10, QChar('0'))
                             : s[0] == 'A'
                                 ? QStringLiteral("APSET%1.LPG").arg(i, 3, 10, QChar('0'))
                                 : QStringLiteral("EPSET%1.EPG").arg(i, 3, 10, QChar('0'));
        writeOrganFile(organFolder() + "/" + name, QLatin1String(s),
                       QStringLiteral("Preset %1").arg(i % 400), kBytes, random);
    }
    run(QStringLiteral("sync"));
}

// The desktop's own trash, kept in a folder of the run: the data folder the desktop's trash
// lives in is pointed there before anything reads it.
QString dataHome() { return scratch->path(QStringLiteral("data")); }
QString trashFolder() { return dataHome() + "/Trash"; }

QByteArray what() { return QByteArray::number(files()) + " files:"; }

QStringList stickListing() { return QDir(organFolder()).entryList(QDir::Files, QDir::Name); }

// The drive the stick's files are on, with its drive table.
struct BenchStick {
    std::unique_ptr<DriveSystem> drives;
    BackupStick stick;
};
std::unique_ptr<BenchStick> benchStick;

// The system's drive whose root holds the organ folder, the deepest one; none when the
// system's table lists none.
std::optional<QChar> systemDriveOf(DriveSystem& drives, const QString& folder) {
    std::optional<QChar> found;
    qsizetype deepest = -1;
    for (const DriveEntry& e : drives.drives()) {
        const QString root = e.root.endsWith(u'/') ? e.root : e.root + u'/';
        if (e.root.isEmpty() || !folder.startsWith(root) || root.size() <= deepest) continue;
        found = e.letter;
        deepest = root.size();
    }
    return found;
}

void takeStick() {
    benchStick = std::make_unique<BenchStick>();
    const QString folder = QDir(organFolder()).canonicalPath();
    auto system = std::make_unique<LinuxDriveSystem>();
    std::optional<QChar> letter = systemDriveOf(*system, folder);
    if (letter) {
        benchStick->drives = std::move(system);
        std::printf("stick: the system's drive %c: (%s)\n", letter->toLatin1(),
                    qPrintable(benchStick->drives->rootOf(*letter)));
    } else {
        auto fake = std::make_unique<FakeDriveSystem>();
        FakeDrive d;
        d.folder = QFileInfo(folder).path();
        d.label = QStringLiteral("ORGAN1");
        letter = fake->plug(d);
        benchStick->drives = std::move(fake);
        std::printf("stick: a fake drive table (the system's lists no drive here)\n");
    }
    BackupStick& stick = benchStick->stick;
    stick.letter = *letter;
    stick.root = benchStick->drives->rootOf(*letter);
    stick.organFolder = folder;
    stick.organFolderStamp = stampOf(folder);
    stick.volume = *benchStick->drives->identity(*letter);
}

// The status panel and the bar of the window.
struct ProgressWindow {
    QWidget window;
    QLabel* panel = new QLabel(&window);
    QProgressBar* bar = new QProgressBar(&window);
    ProgressWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(bar);
        window.resize(800, 80);
        window.show();
    }
};

// The command's plan and copies in the routine frame, as the backup row runs them.
void backUp(backupplan::Command command, const QString& target) {
    Platform platform;
    CodeModule cm(platform);
    Routine r(cm, QStringLiteral("bench"));
    const QStringList listing = stickListing();
    ProgressWindow shown;
    shown.bar->setMaximum(static_cast<int>(listing.size()));
    BackupRun run(r, realFileSystem(), realFileSystem(), *benchStick->drives, benchStick->stick);
    CommandProgress progress(r, *shown.panel, *shown.bar);
    run.progress = [&](int count, int total, const QString& entryName) {
        progress.show(count, backupplan::progressText(entryName, count, total));
    };
    backupplan::BackupNamer namer(command, 0);
    const BackupCopies::Outcome outcome =
        run.copyListing(namer, listing, target, BackupCopies::OnFailure::SkipFile);
    if (!outcome.complete()) fail("the run did not complete");
}

// Times `work` after `prepare` and a sync, neither of them timed.
void timeAs(benchmark::State& state, const std::string& key, const std::function<void()>& prepare,
            const std::function<void()>& work) {
    secondsPerRun[key] = timeRuns(
        state,
        [&] {
            prepare();
            run(QStringLiteral("sync"));
        },
        work);
}

void CpAndSync(benchmark::State& state) {
    const QString command = cpAndSync(organFolder(), cpTarget());
    timeAs(
        state, "cp",
        [] {
            QDir(cpTarget()).removeRecursively();
            QDir().mkpath(cpTarget());
        },
        [&] { run(command); });
}

void AddAll(benchmark::State& state) {
    timeAs(
        state, "Add ALL",
        [] {
            QDir(documents()).removeRecursively();
            QDir().mkpath(documents());
        },
        [] {
            QDir().mkdir(backupFolder());
            backUp(backupplan::Command::AddAll, backupFolder());
        });
}

// Last week's backup of the same stick, and an empty trash.
void lastWeeksBackup() {
    QDir(documents()).removeRecursively();
    QDir(trashFolder()).removeRecursively();
    QDir().mkpath(documents());
    QDir().mkdir(backupFolder());
    backUp(backupplan::Command::Update, backupFolder());
}

// The seconds since `start`, added to the part `key` of the runs.
void addPart(const std::string& key, std::chrono::steady_clock::time_point start) {
    secondsPerRun[key] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain tools' Update: cp and sync of the stick's files into a new folder, then each file
// of the old backup sent to the trash through GLib, and the emptied folder removed.
void CpAndTrash(benchmark::State& state) {
    const QString command = cpAndSync(organFolder(), cpTarget());
    secondsPerRun["cp part"] = secondsPerRun["trash part"] = 0;
    timeAs(
        state, "cp+trash",
        [] {
            lastWeeksBackup();
            QDir(cpTarget()).removeRecursively();
            QDir().mkpath(cpTarget());
        },
        [&] {
            const auto start = std::chrono::steady_clock::now();
            run(command);
            addPart("cp part", start);
            const auto trashStart = std::chrono::steady_clock::now();
            const QStringList old = QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden);
            for (const QString& name : old)
                if (gio::trash(QFile::encodeName(backupFolder() + "/" + name).constData())
                        .outcome != gio::TrashOutcome::Trashed)
                    fail("the trash refused %s", qPrintable(name));
            QDir().rmdir(backupFolder());
            addPart("trash part", trashStart);
        });
}

void UpdateFrom(benchmark::State& state) {
    DesktopTrash trash;
    secondsPerRun["Update copy part"] = secondsPerRun["Update trash part"] = 0;
    timeAs(state, "Update FROM", lastWeeksBackup, [&] {
        const auto start = std::chrono::steady_clock::now();
        const QString staging =
            documents() + "/" + backupplan::stagingFolderName("ORGAN1 - 1A2B3C4D");
        QDir().mkdir(staging);
        backUp(backupplan::Command::Update, staging);
        addPart("Update copy part", start);
        const auto swapStart = std::chrono::steady_clock::now();
        if (swapInStaging(backupFolder(), staging, trash, realFileSystem()).files > 0)
            fail("the trash refused old files");
        addPart("Update trash part", swapStart);
    });
}

void ratio(const char* command, const char* reference) {
    printRatio(what().constData(), command, secondsPerRun[command], reference,
               secondsPerRun[reference], 1.2);
}

}  // namespace

int main(int argc, char** argv) {
    takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    scratch = std::make_unique<ScratchFolder>();
    QDir().mkpath(dataHome());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    // The home trash takes only files of the home's file system, so the home moves into the
    // run's folder as well (before the trash library reads it, once for the process).
    QDir().mkpath(scratch->path(QStringLiteral("home")));
    qputenv("HOME", QFile::encodeName(scratch->path(QStringLiteral("home"))));
    if (DesktopTrash::homeTrashFolder() != trashFolder())
        fail("the desktop's trash is not the run's own");
    makeStick();
    takeStick();
    // Each runs in turn, so all see the same state of the disk.
    registerTimed("CpAndSync", CpAndSync, 5);
    registerTimed("AddAll", AddAll, 5);
    registerTimed("CpAndTrash", CpAndTrash, 5);
    registerTimed("UpdateFrom", UpdateFrom, 5);
    runRegistered(argc, argv);
    ratio("Add ALL", "cp");
    ratio("Update FROM", "cp+trash");
    // The parts, as the mean seconds of a run.
    const double runs = sized(5, 1);
    std::printf(
        "  Update: copy %.3f s, old files to the trash %.3f s; plain tools: cp+sync "
        "%.3f s, GLib's trash %.3f s\n",
        secondsPerRun["Update copy part"] / runs, secondsPerRun["Update trash part"] / runs,
        secondsPerRun["cp part"] / runs, secondsPerRun["trash part"] / runs);
    benchStick.reset();
    scratch.reset();
    return exitStatus();
}
