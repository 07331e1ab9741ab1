#include "thumbdrive/ScanFixture.h"

namespace qzn::test {
namespace {

using Buttons = std::vector<bool>;

class DeviceEvents : public ThumbdriveWindow {
protected:
    // Waits until the events held back have been handed on by the event loop.
    bool settles(const std::function<bool()>& done) { return QTest::qWaitFor(done); }
};

TEST_F(DeviceEvents, PullingTheStickInUseShowsNoThumbdrive) {
    const QChar organ = plugOrganStick();
    const QString backup = documents() + "/ORGAN1 - 1A2B3C4D";
    QDir().mkpath(backup);
    drives.unplug(organ);
    plugOrganStick();  // back, with its backup folder open in the computer panes
    ASSERT_EQ(w->dirDocs->Path(), backup);
    w->btnUSB_Docs[4]->setEnabled(true);
    cm->FileViewerOpen = true;
    int viewerUnloads = 0;
    w->unloadFileViewer = [&] {
        ++viewerUnloads;
        cm->FileViewerOpen = false;
    };
    w->sbarPanels[1]->setText("3 items");

    ASSERT_TRUE(drives.unplug(organ));

    EXPECT_EQ(viewerUnloads, 1);
    EXPECT_EQ(w->dirDocs->Path(), documents());
    EXPECT_EQ(w->flbDocs->Path(), documents());
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(panel(i), "") << i;
    EXPECT_EQ(w->lblDriveInfo->text(), "DRIVE INFO:");
    EXPECT_EQ(w->lblDriveInfoDisplay->text(), "");
    expectNoThumbdriveList();
    EXPECT_EQ(w->txtUSBPath->text(), "");
    EXPECT_EQ(thumbdriveButtons(), Buttons(6, false));
    EXPECT_TRUE(w->btnUSB_Docs[4]->isEnabled());
    EXPECT_FALSE(cm->UsbPresent);
    EXPECT_EQ(w->UsbDeviceId, "");
    // The identity stays as the scan left it.
    EXPECT_EQ(w->UsbDriveLetter.text(), "D");
    EXPECT_EQ(w->UsbVolumeName, "ORGAN1");
    EXPECT_EQ(w->UsbSerialNumber, "1A2B3C4D");
    EXPECT_EQ(w->UsbFileSystem, "FAT32");
    EXPECT_TRUE(tp.messageBox.shown().empty());

    // Without an open viewer there is none to unload.
    plugOrganStick();
    drives.unplug(organ);
    EXPECT_EQ(viewerUnloads, 1);
}

TEST_F(DeviceEvents, PullingAnotherDeviceLeavesTheOrganSticksViewAlone) {
    // A card that was in before the program started, so no scan ever looked at it.
    FakeDrive card = drive(makeStick("card", {"DCIM/"}), "CARD", 7);
    card.letter = u'D';
    drives.addDrive(card);
    const QChar organ = plugOrganStick();
    ASSERT_EQ(organ, u'E');
    const QString usbPath = w->flbUSB->Path();
    const Buttons buttons = thumbdriveButtons();

    ASSERT_TRUE(drives.unplug(u'D'));

    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(w->flbUSB->Path(), usbPath);
    EXPECT_EQ(thumbdriveButtons(), buttons);
    EXPECT_EQ(w->UsbDeviceId, drives.drive(organ)->deviceId);
}

// The stick plugged in last is the one in use; pulling the earlier one changes nothing.
TEST_F(DeviceEvents, ASecondStickBecomesTheOneInUse) {
    const QChar first = plugOrganStick("first", "FIRST", 1);
    const QChar second = plugOrganStick("second", "SECOND", 2);
    ASSERT_EQ(second, u'E');
    EXPECT_EQ(w->UsbDriveLetter.text(), "E");
    EXPECT_EQ(panel(3), "Volume Name: SECOND  Serial Number:2  DevID:16");

    drives.unplug(first);
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(w->flbUSB->Path(), tp.home() + "/second/QUORIN");

    drives.unplug(second);
    EXPECT_FALSE(cm->UsbPresent);
    expectNoThumbdriveList();
}

// A letter that now holds another device than the one the scan took counts as the
// thumbdrive having left, whichever letter the removal named.
TEST_F(DeviceEvents, AStickSwappedInItsLetterCountsAsGone) {
    const QChar organ = plugOrganStick();
    FakeDrive swapped = *drives.fakeDrive(organ);
    swapped.folder = makeStick("swapped", {"QUORIN/"});
    drives.updateQuietly(swapped);
    FakeDrive card = drive(makeStick("card"), "CARD", 7);
    card.letter = u'F';
    drives.addDrive(card);

    drives.unplug(u'F');

    EXPECT_FALSE(cm->UsbPresent);
    expectNoThumbdriveList();
}

TEST_F(DeviceEvents, OnlyAVolumeArrivingStartsAScan) {
    FakeDrive stick = drive(makeStick("stick", {"QUORIN/SUPSET01.LPG"}));
    stick.letter = u'E';
    drives.addDrive(stick);
    struct Case {
        int type;
        int id;
    };
    // An OEM device, a device node, a port and a network arrival, even one whose identifier
    // would name the stick's letter as a unit mask.
    const Case cases[] = {{0, 16}, {1, 16}, {3, 16}, {4, 5}, {7, 16}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        emit drives.deviceArrival(c.type, c.id);
        EXPECT_TRUE(tp.messageBox.shown().empty());
        EXPECT_EQ(w->UsbDriveLetter.text(), "");
        EXPECT_FALSE(cm->UsbPresent);
    }
    emit drives.deviceArrival(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(u'E'));
    EXPECT_EQ(w->UsbDriveLetter.text(), "E");
    EXPECT_TRUE(cm->UsbPresent);
}

// Events that come while a scan waits on its question are handled after it, merged, and
// never as a scan inside the scan.
TEST_F(DeviceEvents, EventsDuringAScanWaitUntilItEnds) {
    const QString other = makeStick("other", {"QUORIN/ESONG001.EMR"});
    QChar first;
    tp.messageBox.answer([&] {
        // Two other sticks come and the first is pulled while the question is open.
        drives.plug(drive(makeStick("third", {"QUORIN/"}), "THIRD", 3));
        drives.plug(drive(other, "OTHER", 0x0B));
        drives.unplug(first);
        EXPECT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(w->UsbDriveLetter.text(), "D");
        return Yes;
    });
    first = drives.plug(drive(makeStick("first", {"song.mp3"})));

    // The scan ended as its own answer said, with the first stick's letter.
    EXPECT_EQ(w->UsbVolumeName, "ORGAN1");
    ASSERT_TRUE(settles([&] { return w->UsbVolumeName == "OTHER"; }));
    EXPECT_EQ(boxTitles(), QStringList{"NO QUORIN FOLDER"});
    EXPECT_EQ(w->UsbDriveLetter.text(), "F");
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(w->flbUSB->Path(), other + "/QUORIN");
    EXPECT_EQ(entries(w->flbUSB), QStringList{"ESONG001.EMR"});
}

// A long operation (a copy, a rename, a format) holds the busy guard; the drives it sees
// change wait until it has ended, and then only the last arrival is scanned.
TEST_F(DeviceEvents, EventsDuringALongOperationWaitUntilItEnds) {
    const QChar organ = plugOrganStick();
    {
        BusyGuard busy(*cm);
        drives.unplug(organ);
        // Neither of these two has a volume name: each scan of them says so.
        drives.plug(drive(makeStick("a", {"QUORIN/"}), "", 0xA));
        drives.plug(drive(makeStick("b", {"QUORIN/"}), "", 0xB));
        QCoreApplication::processEvents();
        EXPECT_TRUE(cm->UsbPresent);
        EXPECT_EQ(w->UsbDriveLetter.text(), "D");
        EXPECT_TRUE(tp.messageBox.shown().empty());
        tp.messageBox.answer(Ok);
    }
    ASSERT_TRUE(settles([&] { return w->UsbDriveLetter == DriveLetter(u'E'); }));
    EXPECT_EQ(boxTexts(), QStringList{"The attached thumbdrive needs a Volume Name."});
    EXPECT_EQ(w->UsbSerialNumber, "B");
    EXPECT_TRUE(cm->UsbPresent);
}

}  // namespace
}  // namespace qzn::test
