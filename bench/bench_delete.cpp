// Deleting thumbdrive files into the program's own bin (each file copied to a temporary, the
// bin's volume written out once for a batch, each copy placed without replacing and checked,
// the names written out, then the sources removed and their volume synced), and the Delete
// command as the user starts it on the main window (offscreen: the stick's files selected
// with a click and Ctrl+A, File > Delete, its question answered Yes), beside `cp` followed by
// `sync` and `rm` of the same files, in the same run. The ratios are printed at the end; the
// aim is 1.2.
//
// QZN_BENCH_DIR picks the folder the files are made in (the system's temporary folder by
// default). --smoke: a few files, one run each.

#include <QAction>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <random>

#include "BenchHarness.h"
#include "BenchProgram.h"
#include "fileops/core/RecycleBin.h"

namespace {

using namespace qzn;

int files() { return bench::sized(1000, 6); }
constexpr qint64 kBytes = 4 * 1024;

std::unique_ptr<bench::ScratchFolder> scratch;
std::unique_ptr<bench::BenchProgram> program;
double engineSeconds = 0;
double windowSeconds = 0;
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

// The stick's files deleted through the window, as the user does it: they go to the program's
// own bin. Any box but the question is a failure of the run.
void WindowDelete(benchmark::State& state) {
    frmMain& w = *program->w;
    // The folder tree enables File > Delete once it has had the focus.
    w.dirDocs->setFocus();
    QCoreApplication::processEvents();
    const auto prepare = [] {
        freshFiles();
        QDir(program->cm->RecycleBinFolder()).removeRecursively();
        program->acceptStick();
        bench::run(QStringLiteral("sync"));
    };
    test::ScriptedMessageBox& boxes = program->tp.messageBox;
    windowSeconds = bench::timeRuns(state, prepare, [&] {
        program->selectAll(*w.flbUSB);
        boxes.answer(MsgAnswerCode::Yes);
        w.mnuFileDelete->trigger();
    });
    for (const test::ShownBox& box : boxes.shown())
        if (box.title != QLatin1String("DELETE FILE"))
            bench::fail("unexpected box %s: %s", qPrintable(box.title), qPrintable(box.text));
    if (!boxes.scriptUsedUp()) bench::fail("File > Delete asked nothing");
    boxes.clear();
    if (!QDir(stick()).entryList(QDir::Files).isEmpty())
        bench::fail("the window's Delete left files on the stick");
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    scratch = std::make_unique<bench::ScratchFolder>();
    program =
        std::make_unique<bench::BenchProgram>(scratch->path("stick"), scratch->path("documents"));
    // Each runs in turn, so both see the same state of the disk.
    bench::registerTimed("CpSyncRm/organ files", CpSyncRm, 5);
    bench::registerTimed("MoveIntoOwnBin/organ files", MoveIntoOwnBin, 5);
    bench::registerTimed("WindowDelete/organ files", WindowDelete, 5);
    bench::runRegistered(argc, argv);
    const QByteArray what = QByteArray::number(files()) + " organ files";
    bench::printRatio(what.constData(), "own bin", engineSeconds, "cp+sync+rm", cpSeconds, 1.2);
    bench::printRatio(what.constData(), "window", windowSeconds, "cp+sync+rm", cpSeconds, 1.2);
    program.reset();
    scratch.reset();
    return bench::exitStatus();
}
