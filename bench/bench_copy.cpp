// The copy engine (each file named as the copy run names it, its data in a temporary, the
// volume written out once for a batch of them before each is placed without replacing,
// the volume synced at the end), and the Copy command as the user starts it on the main
// window (offscreen: the stick's files selected with a click and Ctrl+A, Edit > Copy, a click
// in the computer list, Edit > Paste), beside `cp` followed by `sync`, over the same files
// into an empty folder on the same disk, in the same run. The ratios are printed at the end;
// the aims are 1.2.
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default); it needs some 1.1 GB free. --smoke: a few small files, one run each.

#include <QAction>
#include <QDir>
#include <QFile>
#include <map>
#include <random>
#include <string>

#include "BenchHarness.h"
#include "BenchProgram.h"
#include "fileops/core/StagedCopies.h"
#include "platform/files/core/SafeFileOps.h"
#include "thumbdrive/core/OrganFile.h"

namespace {

using namespace qzn;
using namespace qzn::bench;

struct FileSet {
    const char* label;
    int count;
    qint64 bytes;
};
const FileSet kSmall = {"1000 organ files", 1000, 4 * 1024};
const FileSet kLarge = {"10 files of 50 MB", 10, 50LL * 1000 * 1000};
const FileSet kSmokeSmall = {"6 organ files", 6, 4 * 1024};
const FileSet kSmokeLarge = {"2 files of 2 MB", 2, 2LL * 1000 * 1000};

std::unique_ptr<ScratchFolder> scratch;
std::unique_ptr<BenchProgram> program;
std::map<std::string, double> secondsPerRun;

QString sourceOf(const FileSet& set) { return scratch->path(QLatin1String(set.label)); }
QString target() { return scratch->path(QStringLiteral("target")); }

// Organ files as the organ writes them (the series header, the stored name, then data), or
// large plain files.
void makeFiles(const FileSet& set) {
    const QString folder = sourceOf(set);
    QDir().mkpath(folder);
    std::mt19937 random(7);
    for (int i = 0; i < set.count; ++i) {
        if (set.bytes < 1024 * 1024) {
            writeOrganFile(folder + QStringLiteral("/APSET%1.LPG").arg(i, 3, 10, QChar(u'0')),
                           QStringLiteral("A"), QStringLiteral("Preset %1").arg(i), set.bytes,
                           random);
            continue;
        }
        QByteArray bytes;
        while (bytes.size() < set.bytes) bytes += char(random() & 0xff);
        QFile file(folder + QStringLiteral("/big%1.wav").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("could not write %s", qPrintable(file.fileName()));
    }
    run(QStringLiteral("sync"));
}

// An empty target folder, with nothing of the last run still to be written.
void emptyTarget() {
    QDir(target()).removeRecursively();
    QDir().mkpath(target());
    run(QStringLiteral("sync"));
}

void SafeCopy(benchmark::State& state, const FileSet* set) {
    const QStringList names = QDir(sourceOf(*set)).entryList(QDir::Files, QDir::Name);
    const auto pathOf = [&](const QString& name) { return sourceOf(*set) + "/" + name; };
    // The stick's files backed up to the computer, as a copy run does it: each organ file
    // named after the stored name read from it, staged, written out and placed whenever the
    // batch is full and at the end, then the placed names written out.
    secondsPerRun[std::string("engine ") + set->label] = timeRuns(state, emptyTarget, [&] {
        organnames::EntryNames entries;
        organnames::CopyRunState run;
        StagedCopies staged(target(), realFileSystem(), organnames::CopyDirection::Left, 1, entries,
                            run, [&](const QString& name) {
                                return [path = pathOf(name)] {
                                    return organfile::fileSafeName(organfile::storedNameFromLine(
                                        organfile::readFirstLine(path, realFileSystem())));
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
        syncVolume(target(), realFileSystem());
    });
}

// The computer folder the window's copies go to: empty but for the entry the user clicks.
QString windowTarget() { return scratch->path(QStringLiteral("window-target")); }
const QString kClicked = QStringLiteral("0 clicked.txt");

void emptyWindowTarget() {
    QDir(windowTarget()).removeRecursively();
    QDir().mkpath(windowTarget());
    QFile clicked(windowTarget() + "/" + kClicked);
    if (!clicked.open(QIODevice::WriteOnly)) fail("could not make %s", qPrintable(kClicked));
    frmMain& w = *program->w;
    w.dirDocs->setPath(windowTarget());
    w.flbDocs->setPath(windowTarget());
    run(QStringLiteral("sync"));
}

// The stick's files copied to the computer through the window, as the user does it; any box
// is a failure of the run.
void WindowCopy(benchmark::State& state, const FileSet* set) {
    run(QStringLiteral("rm -f ") + quoted(program->organFolder()) + QStringLiteral("/* && ") +
        QStringLiteral("cp -p ") + quoted(sourceOf(*set)) + QStringLiteral("/* ") +
        quoted(program->organFolder()) + QStringLiteral("/"));
    program->acceptStick();
    frmMain& w = *program->w;
    secondsPerRun[std::string("window ") + set->label] = timeRuns(state, emptyWindowTarget, [&] {
        program->selectAll(*w.flbUSB);
        w.mnuEditCopy->trigger();
        QTest::mouseClick(w.flbDocs->viewport(), Qt::LeftButton, {},
                          w.flbDocs->visualItemRect(w.flbDocs->item(0)).center());
        w.mnuEditPaste->trigger();
    });
    for (const test::ShownBox& box : program->tp.messageBox.shown())
        fail("unexpected box %s: %s", qPrintable(box.title), qPrintable(box.text));
    program->tp.messageBox.clear();
    if (QDir(windowTarget()).entryList(QDir::Files).size() != set->count + 1)
        fail("the window's copy did not copy every file");
}

void CpAndSync(benchmark::State& state, const FileSet* set) {
    const QString command = cpAndSync(sourceOf(*set), target());
    secondsPerRun[std::string("cp ") + set->label] =
        timeRuns(state, emptyTarget, [&] { run(command); });
}

void ratio(const FileSet& set, double aim) {
    for (const char* command : {"engine", "window"})
        printRatio(set.label, command, secondsPerRun[command + std::string(" ") + set.label],
                   "cp+sync", secondsPerRun[std::string("cp ") + set.label], aim);
}

}  // namespace

int main(int argc, char** argv) {
    takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const FileSet& small = smokeRun() ? kSmokeSmall : kSmall;
    const FileSet& large = smokeRun() ? kSmokeLarge : kLarge;
    scratch = std::make_unique<ScratchFolder>();
    program = std::make_unique<BenchProgram>(scratch->path(QStringLiteral("stick")),
                                             scratch->path(QStringLiteral("documents")));
    makeFiles(small);
    makeFiles(large);
    for (const FileSet* set : {&small, &large}) {
        // Each pair runs in turn, so both see the same state of the disk.
        registerTimed(
            std::string("CpAndSync/") + set->label,
            [set](benchmark::State& state) { CpAndSync(state, set); }, 5);
        registerTimed(
            std::string("SafeCopy/") + set->label,
            [set](benchmark::State& state) { SafeCopy(state, set); }, 5);
        registerTimed(
            std::string("WindowCopy/") + set->label,
            [set](benchmark::State& state) { WindowCopy(state, set); }, 5);
    }
    runRegistered(argc, argv);
    ratio(small, 1.2);
    ratio(large, 1.2);
    program.reset();
    scratch.reset();
    return exitStatus();
}
