/*
 * Runs the window's renames and the lower-level rename calls on a FAT image mounted on a real
 * path, so the name clashes come from the file system itself and not from the program's own
 * checks. SetUp skips the test unless it can make and mount the image, then waits until the mount
 * shows up and fills the stick folder with two files. TearDown unmounts and waits until the mount
 * is gone. The tests depend on that order: the image is mounted before the folder is made, and
 * unmounted before the base teardown runs.
 */
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "fileops/RenameFiles.h"
#include "fileops/RenameFixture.h"
#include "fileops/core/RenameRules.h"
#include "platform/files/core/SafeFileOps.h"

namespace qzn::test {
namespace {

// Looks on PATH first, then in /usr/sbin and /sbin, where mkfs.fat and umount are often installed;
// empty when neither search finds it.
QString tool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
    return path;
}

// True only when the program ends within 60 s, by a normal exit and with code 0; a timeout or a
// crash counts as failure.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool mounted(const QString& mountPoint) {
    QFile mounts("/proc/self/mounts");
    if (!mounts.open(QIODevice::ReadOnly)) return false;
    // The mount point is matched with a space on each side, so a path that merely begins with it
    // does not count.
    return mounts.readAll().contains(" " + QFile::encodeName(mountPoint) + " ");
}

// A stick's FAT file system: an image made by mkfs.fat and mounted through FUSE, where the
// kernel's own FAT driver may be missing. Its names compare without regard to case, as on
// the organ's sticks.
class RenameOnFat : public RenameWindow {
protected:
    QTemporaryDir images;
    QString mountPoint;

    void SetUp() override {
        // The skip comes before the base SetUp, so a skipped test builds no window.
        if (geteuid() != 0 || tool("mkfs.fat").isEmpty() || tool("fusefat").isEmpty() ||
            !QFile::exists("/dev/fuse"))
            GTEST_SKIP() << "needs root, dosfstools, fusefat and /dev/fuse";
        RenameWindow::SetUp();
        const QString image = images.filePath("stick.img");
        mountPoint = images.filePath("stick");
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        {
            QFile f(image);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(8 * 1024 * 1024));
        }
        ASSERT_TRUE(run(tool("mkfs.fat"), {image}));
        ASSERT_TRUE(run(tool("fusefat"), {"-o", "rw+", image, mountPoint}));
        // The FUSE mount can appear only after fusefat returns, so /proc/self/mounts is polled
        // every 20 ms for up to 30 s.
        const QDeadlineTimer deadline(30000);
        while (!mounted(mountPoint) && !deadline.hasExpired()) QThread::msleep(20);
        ASSERT_TRUE(mounted(mountPoint));
        usbFolder = mountPoint + "/QUORIN";
        ASSERT_TRUE(QDir().mkpath(usbFolder));
        writeAt(usbFolder, "song.mp3", "the song");
        writeAt(usbFolder, "intro.mp3", "the intro");
        // Marks the stick as present and points the stick list at the new folder, so renames
        // through flbUSB act on the image.
        cm->UsbPresent = true;
        w->flbUSB->setPath(usbFolder);
    }
    void TearDown() override {
        // mountPoint is still empty when SetUp skipped, so a skipped test unmounts nothing.
        if (!mountPoint.isEmpty() && mounted(mountPoint)) {
            run(tool("umount"), {mountPoint});
            const QDeadlineTimer deadline(30000);
            while (mounted(mountPoint) && !deadline.hasExpired()) QThread::msleep(20);
        }
        RenameWindow::TearDown();
    }
    // Both names keep their case and each file keeps its own bytes.
    void expectBothFilesWhole() {
        EXPECT_EQ(namesIn(usbFolder), (QStringList{"intro.mp3", "song.mp3"}));
        EXPECT_EQ(readFile(usbFolder + "/song.mp3"), "the song");
        EXPECT_EQ(readFile(usbFolder + "/intro.mp3"), "the intro");
    }
};

TEST_F(RenameOnFat, ANameTakenInAnotherCaseIsInUse) {
    input.answer("INTRO");
    tp.messageBox.answer(MsgAnswerCode::Cancel);
    renameVia(w->flbUSB, "song.mp3", Way::Menu);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "FILENAME IN USE");
    expectBothFilesWhole();
}

TEST_F(RenameOnFat, TheRenameItselfNeverReplacesANameTakenInAnotherCase) {
    try {
        // Called straight, bypassing the dialogs: it must throw FileAlreadyExists instead of
        // replacing intro.mp3.
        renameNoReplace(usbFolder, "song.mp3", "Intro.MP3", realFileSystem());
        ADD_FAILURE() << "the rename replaced intro.mp3";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), Err::FileAlreadyExists);
    }
    expectBothFilesWhole();
}

TEST_F(RenameOnFat, AFreeNameIsGivenWithTheExtensionUpperCased) {
    // "Tune.mp3" repeats the file's own extension, so the no-need box appears and is answered OK;
    // the extension comes out upper-cased.
    input.answer("Tune.mp3");
    tp.messageBox.answer(MsgAnswerCode::Ok);
    renameVia(w->flbUSB, "song.mp3", Way::CtrlN);
    EXPECT_EQ(namesIn(usbFolder), (QStringList{"Tune.MP3", "intro.mp3"}));
    EXPECT_EQ(readFile(usbFolder + "/Tune.MP3"), "the song");
}

// The driver finds the file itself under its new spelling; the change of case goes all the
// same, and leaves nothing else behind.
TEST_F(RenameOnFat, AStoredNameRenameMayChangeTheLetterCaseAlone) {
    // The expected bytes replace the 15 bytes from offset 32 with the new name padded with spaces,
    // as renameWithStoredName writes them.
    const QByteArray preset = organBytes("S", "Piano");
    writeAt(usbFolder, "Piano.SPG", preset);
    renaming::renameWithStoredName(usbFolder, "Piano.SPG", "PIANO.SPG",
                                   renaming::storedNameField("PIANO"), realFileSystem());
    EXPECT_EQ(namesIn(usbFolder), (QStringList{"PIANO.SPG", "intro.mp3", "song.mp3"}));
    EXPECT_EQ(readFile(usbFolder + "/PIANO.SPG"),
              QByteArray(preset).replace(32, 15, "PIANO          "));
}

}  // namespace
}  // namespace qzn::test
