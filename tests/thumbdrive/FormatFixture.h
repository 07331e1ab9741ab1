#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/StartedWindow.h"
#include "thumbdrive/frmFormat.h"

namespace qzn::test {

// The main window after its start-up with an organ stick in E: that the last scan accepted,
// reached as a user reaches it: the Rename USB Drive button and File > Format.
class VolumeCommand : public StartedWindow {
public:
    // The drives' doubles and the window are reached from outside the fixture too.
    using StartedWindow::cm;
    using StartedWindow::tp;
    using StartedWindow::w;

    void SetUp() override {
        StartedWindow::SetUp();
        startShown();
    }

    QString stick() const { return tp.home() + "/stick"; }
    int scans() const { return int(traceLog().count("frmMain.ScanForUSBs - ENTER")); }

    // Puts `drive` in E: and records it as the scan records the drive it accepted.
    void acceptInE(FakeDrive drive) {
        drive.letter = u'E';
        QDir().mkpath(drive.folder);
        ASSERT_EQ(tp.drives.addDrive(drive), QChar(u'E'));
        w->UsbDriveLetter = DriveLetter(u'E');
        w->UsbVolumeName = drive.label;
        w->UsbSerialNumber = QString::number(drive.serial, 16).toUpper();
        w->UsbFileSystem = drive.fileSystem;
        w->UsbDeviceId = tp.drives.drive(u'E')->deviceId;
        w->btnRenameVol->setEnabled(true);
    }
    FakeDrive organStick() const {
        return FakeDrive{u'E', stick(), DriveKind::Removable, "FAT32", "ORGAN1", 0x1A2B3C4D,
                         true, true};
    }

    // Another card put in the reader of the organ stick's card: the same slot and device,
    // another volume.
    FakeDrive swappedCard() const {
        FakeDrive card = organStick();
        card.label = "HOLIDAY";
        card.serial = 0x5EED0001;
        writeFile(card.folder + "/holiday.jpg", "photo");
        return card;
    }

    void chooseFileFormat() { w->mnuFileFormat->trigger(); }
    void clickRename() { QTest::mouseClick(w->btnRenameVol, Qt::LeftButton); }

    // What the user does in the format window once it opens.
    void whenFormatWindowOpens(std::function<void(frmFormat&)> act) {
        QTimer::singleShot(0, w.get(), [act] {
            auto* window = qobject_cast<frmFormat*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr) << "the format window is not open";
            act(*window);
        });
    }

    QStringList entriesOf(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

// Each reason why the drive in use must be left alone, with the notice that says so; the
// user is asked nothing and nothing changes.
struct Refusal {
    const char* name;
    std::function<void(VolumeCommand&)> arrange;
    QString notice;
};

inline QList<Refusal> refusals() {
    const auto stickAt = [](VolumeCommand& t, FakeDrive d) { t.acceptInE(d); };
    return {
        {"another stick in the letter",
         [=](VolumeCommand& t) {
             stickAt(t, t.organStick());
             t.tp.drives.unplug(u'E');
             FakeDrive other = t.organStick();
             other.folder = t.tp.home() + "/other";
             QDir().mkpath(other.folder);
             writeFile(other.folder + "/holiday.jpg", "photo");
             t.tp.drives.addDrive(other);
         },
         "Drive E: no longer holds the thumbdrive that was checked. Nothing was changed."},
        {"another card in the same reader",
         [=](VolumeCommand& t) {
             stickAt(t, t.organStick());
             // Swapped within the moment the system waits for a device to settle: no event
             // tells of it.
             const QSignalBlocker quiet(&t.tp.drives);
             t.tp.drives.unplug(u'E');
             t.tp.drives.addDrive(t.swappedCard());
         },
         "Drive E: no longer holds the thumbdrive that was checked. Nothing was changed."},
        {"the stick left",
         [=](VolumeCommand& t) {
             stickAt(t, t.organStick());
             t.tp.drives.unplug(u'E');
         },
         "Drive E: no longer holds the thumbdrive that was checked. Nothing was changed."},
        {"no thumbdrive was ever found", [](VolumeCommand&) {},
         "No thumbdrive has been found yet."},
        {"no medium",
         [=](VolumeCommand& t) {
             FakeDrive slot = t.organStick();
             slot.mediaPresent = false;
             stickAt(t, slot);
         },
         "Drive E: holds no medium. Nothing was changed."},
        {"a fixed disk",
         [=](VolumeCommand& t) {
             FakeDrive disk = t.organStick();
             disk.kind = DriveKind::Fixed;
             stickAt(t, disk);
         },
         "Drive E: is not a removable drive. Nothing was changed."},
        {"the drive holds the documents folder",
         [=](VolumeCommand& t) {
             FakeDrive home = t.organStick();
             home.folder = t.cm->DocumentsFolder;
             stickAt(t, home);
         },
         "Drive E: holds system or program folders. Nothing was changed."},
    };
}

}  // namespace qzn::test
