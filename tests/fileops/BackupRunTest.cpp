#include <fcntl.h>

#include <QElapsedTimer>
#include <QProgressBar>

#include "fileops/BackupRowFixture.h"
#include "fileops/BackupRun.h"
#include "fileops/ProgressPace.h"
#include "fileops/core/BackupPlan.h"
#include "platform/desktop/MessageBox.h"
#include "shell/Routine.h"
#include "support/FaultyFileSystem.h"
#include "support/PaintCount.h"

namespace qzn::test {
namespace {

TEST(ProgressPace, PaintsTheFirstFileThenAtMostOnceEachThirtyThreeMilliseconds) {
    const struct {
        const char* title;
        QList<qint64> calls;  // ms on a monotonic clock
        QList<bool> due;
    } cases[] = {
        {"the first call", {500}, {true}},
        {"a burst of files", {0, 1, 2, 32}, {true, false, false, false}},
        {"a step due on the dot", {0, 33, 66}, {true, true, true}},
        // The calls that were not due do not move the mark on.
        {"counted from the last paint", {0, 20, 40, 60, 73}, {true, false, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ProgressPace pace;
        QList<bool> due;
        for (qint64 ms : c.calls) due << pace.due(ms);
        EXPECT_EQ(due, c.due);
    }
}

// Reports every look at the volume behind a drive.
class CountingDrives : public FakeDriveSystem {
public:
    int volumeLooks = 0;
    VolumeFacts volumeFacts(QChar letter) override {
        ++volumeLooks;
        return FakeDriveSystem::volumeFacts(letter);
    }
};

TEST(BackupRun, LooksAtTheWholeStickOnceABatchAndAtItsFolderBetweenFiles) {
    TestPlatform tp;
    CountingDrives drives;
    tp.platform.drives = &drives;
    const std::unique_ptr<CodeModule> cm = tp.makeCodeModule();
    const QString organFolder = tp.home() + "/stick/QUORIN";
    QStringList listing;
    for (int i = 1; i <= 60; ++i) {
        listing << QStringLiteral("notes%1.txt").arg(i);
        writeFile(organFolder + "/" + listing.back(), "notes");
    }
    FakeDrive d;
    d.folder = tp.home() + "/stick";
    d.label = "ORGAN1";
    const QChar letter = drives.plug(d);
    const std::optional<BackupStick> stick = takeBackupStick(
        drives, true, acceptStick(letter, d.folder, organFolder, QString(), "1A2B3C4D", "ORGAN1"));
    ASSERT_TRUE(stick);
    const QString target = tp.home() + "/backup";
    QDir().mkpath(target);

    drives.volumeLooks = 0;
    Routine r(*cm, "test");
    BackupRun run(r, realFileSystem(), realFileSystem(), drives, *stick);
    backupplan::BackupNamer namer(backupplan::Command::AddAll, 0);
    const BackupCopies::Outcome outcome =
        run.copyListing(namer, listing, target, BackupCopies::OnFailure::SkipFile);

    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.placed, 60);
    // A batch waits at most a few seconds; sixty small files are one or two of them.
    EXPECT_LE(drives.volumeLooks, 3);
}

class BackupRunWindow : public BackupRowWindow {};

// The organ folder made anew between two files (what a stick swapped in the same drive
// with the same label looks like) stops the run with the one notice; what was copied
// before stays.
TEST_F(BackupRunWindow, AnOrganFolderMadeAnewBetweenFilesStopsTheRun) {
    // The second file's source is open once its temporary is made: the folder goes then.
    struct SwapAtSecondCopy : FaultyFileSystem {
        std::function<void()> swap;
        int temporaries = 0;
        int openAt(int folder, const char* path, int flags, mode_t mode) override {
            if ((flags & O_CREAT) && ++temporaries == 2) swap();
            return FaultyFileSystem::openAt(folder, path, flags, mode);
        }
    } fs;
    const QMap<QString, QByteArray> files = {
        {"notes1.txt", "one"}, {"notes2.txt", "two"}, {"notes3.txt", "three"}};
    plugStick(files);
    fs.swap = [&] {
        ASSERT_TRUE(QDir().rename(organFolder, organFolder + ".old"));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(organFolder + "/" + it.key(), "another stick's " + it.value());
    };
    w->CopyFileSystem = &fs;
    tp.messageBox.answer(Ok);
    clickRow(2);

    EXPECT_EQ(boxTitles(), QStringList{"THUMBDRIVE REMOVED"});
    EXPECT_EQ(stateOf(backupFolder()),
              (QMap<QString, QByteArray>{{"notes1.txt", "one"}, {"notes2.txt", "two"}}));
    EXPECT_FALSE(cm->busy());
}

// The bar follows every file, but the window is painted at most some 30 times a second, so
// a thousand small copies do not wait on as many paints.
TEST_F(BackupRunWindow, TheProgressIsPaintedAtAPaceNotForEachFile) {
    QMap<QString, QByteArray> files;
    for (int i = 1; i <= 300; ++i) files.insert(QStringLiteral("notes%1.txt").arg(i), "notes");
    plugStick(files);
    PaintCount count;
    w->pbarMain->installEventFilter(&count);
    QElapsedTimer clock;
    clock.start();
    clickRow(2);
    const qint64 took = clock.elapsed();
    w->pbarMain->removeEventFilter(&count);

    EXPECT_EQ(namesIn(backupFolder()).size(), 300);
    EXPECT_GT(count.paints, 0);
    // One paint each pace step the run lasted, the first and the last.
    EXPECT_LE(count.paints, took / ProgressPace::kLeastMsBetween + 2);
}

}  // namespace
}  // namespace qzn::test
