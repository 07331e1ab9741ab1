#include <fcntl.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "fileops/CopyFixture.h"
#include "platform/drives/FakeDriveSystem.h"
#include "support/FaultyFileSystem.h"
#include "thumbdrive/frmFormat.h"

namespace qzn::test {
namespace {

// Runs a test's action just before a copy creates its n-th file, while the copies before it
// are staged but not yet placed.
class FileSystemWithAction : public FaultyFileSystem {
public:
    int actAtCreate = 0;
    std::function<void()> action;

    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        if ((flags & O_CREAT) && ++creates_ == actAtCreate && action) action();
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }

private:
    int creates_ = 0;
};

// A copy of three files from the computer to the organ stick in E:, the stick the last scan
// accepted.
class VolumeDuringCopy : public CopyWindow {
protected:
    FileSystemWithAction fs;

    void SetUp() override {
        CopyWindow::SetUp();
        fs.failAlways(FaultyFileSystem::Op::CopyRange, EXDEV);
        w->CopyFileSystem = &fs;
        fillThumbdriveList({"x.txt"});
        FakeDrive stick{
            u'E', tp.home() + "/stick", DriveKind::Removable, "FAT32", "ORGAN1", 0x1A2B3C4D, true,
            true};
        ASSERT_EQ(tp.drives.addDrive(stick), QChar(u'E'));
        w->UsbDriveLetter = DriveLetter(u'E');
        w->UsbVolumeName = stick.label;
        w->UsbSerialNumber = "1A2B3C4D";
        w->UsbFileSystem = stick.fileSystem;
        w->UsbDeviceId = tp.drives.drive(u'E')->deviceId;
        w->btnRenameVol->setEnabled(true);
        fillComputerList({"a.txt", "b.txt", "c.txt"});
    }

    void copyAllToTheStick() {
        select(w->flbDocs, {"a.txt", "b.txt", "c.txt"});
        editCopy();
        click(w->flbUSB, "x.txt");
        editPaste();
    }
};

// What reaches the stick while the first copy waits, staged, to be placed.
struct Intrusion {
    const char* name;
    std::function<void(frmMain&, TestPlatform&)> act;
    friend void PrintTo(const Intrusion& c, std::ostream* os) { *os << c.name; }
};

class IntrusionDuringCopy : public VolumeDuringCopy,
                            public ::testing::WithParamInterface<Intrusion> {};

TEST_P(IntrusionDuringCopy, LeavesTheStickAndItsStagedCopiesAlone) {
    bool busyWhenActing = false;
    fs.actAtCreate = 2;
    fs.action = [&] {
        busyWhenActing = cm->busy();
        GetParam().act(*w, tp);
    };

    copyAllToTheStick();

    EXPECT_TRUE(busyWhenActing);
    EXPECT_EQ(tp.drives.volumeFacts(u'E').label, "ORGAN1");
    EXPECT_TRUE(tp.drives.formatCalls().empty());
    EXPECT_EQ(boxTitles(), QStringList());
    EXPECT_EQ(namesIn(usbFolder), QStringList({"a.TXT", "b.TXT", "c.TXT", "x.txt"}));
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, IntrusionDuringCopy,
    ::testing::Values(
        Intrusion{"RenameUsbDrive",
                  [](frmMain& w, TestPlatform& tp) {
                      tp.inputBox.answer("RENAMED");
                      tp.messageBox.answer(MsgAnswerCode::Yes);
                      QTest::mouseClick(w.btnRenameVol, Qt::LeftButton);
                  }},
        Intrusion{"FileFormat",
                  [](frmMain& w, TestPlatform& tp) {
                      tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
                      // Should the format window open, it is closed unused.
                      QTimer::singleShot(0, &w, [] {
                          if (auto* window =
                                  qobject_cast<frmFormat*>(QApplication::activeModalWidget()))
                              QTest::mouseClick(window->cmdClose, Qt::LeftButton);
                      });
                      w.mnuFileFormat->trigger();
                  }},
        // No command of the user's starts a scan while a copy runs; should one come all the
        // same, it must not take the copy's temporaries for what a cut-short run left.
        Intrusion{"ScanOfTheStick",
                  [](frmMain& w, TestPlatform&) {
                      w.ScanForUSBs(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(u'E'));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
