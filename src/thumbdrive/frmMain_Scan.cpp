#include <sys/stat.h>

#include <QFile>

#include "platform/desktop/Environment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/DeviceEventGate.h"
#include "thumbdrive/DriveInfo.h"
#include "thumbdrive/NoThumbdrive.h"
#include "thumbdrive/ScreenPointer.h"
#include "thumbdrive/core/OrganFolder.h"
#include "thumbdrive/core/ThumbdriveRules.h"

namespace qzn {

namespace {

// The backup row: Update FROM Thumbdrive, Restore TO Thumbdrive, Add ALL to Computer and
// Add USB Presets to Pool. Add USB Recordings is never the scan's.
enum BackupButton { Update = 0, Restore = 1, AddAll = 2, AddPresets = 3 };

void enable(frmMain& w, Routine& r, QPushButton* control, bool on) {
    r.step(QString(), [&] { w.setCommandEnabled(control, on); });
}

void setBackupRow(frmMain& w, Routine& r, bool update, bool restore, bool addAll) {
    enable(w, r, w.btnUSB_Docs[Update], update);
    enable(w, r, w.btnUSB_Docs[Restore], restore);
    enable(w, r, w.btnUSB_Docs[AddAll], addAll);
    enable(w, r, w.btnUSB_Docs[AddPresets], true);
}

// A drive the scan does not take leaves nothing enabled that would act on it. It stays the
// drive that was checked: File > Format must still reach a stick with no or the wrong file
// system.
void refuseDrive(frmMain& w, CodeModule& cm, Routine& r) {
    cm.UsbPresent = false;
    w.acceptedStick.reset();
    disableThumbdriveButtons(w, r);
}

void showNoThumbdriveList(frmMain& w, CodeModule& cm, Routine& r) {
    listNoThumbdrivePattern(w, r);
    listProgramFolder(w, cm, r);
}

void showOrganFolder(frmMain& w, Routine& r, const QString& organFolder) {
    r.step(QString(), [&] { w.flbUSB->setPath(organFolder); });
    r.step(QString(), [&] { w.flbUSB->setPattern(w.FilePattern); });
}

// Presets and recordings of any series are what Sort and the preset pool work on.
void sortTest(frmMain& w, Routine& r, const QString& organFolder, bool accepted) {
    bool organFiles = false;
    r.step(QString(), [&] {
        organFiles =
            !listMatchingAny(organFolder, {QStringLiteral("*.?pg"), QStringLiteral("*.?mr")},
                             ListKind::PlainFiles)
                 .isEmpty();
    });
    if (!organFiles)
        enable(w, r, w.btnUSB_Docs[AddPresets], false);
    else if (accepted)
        enable(w, r, w.btnSort, true);
}

QString wrongFileSystemText(const CodeModule& cm, const QString& fileSystem) {
    return QStringLiteral("This thumbdrive has the ") + cm.QUOTE + fileSystem + cm.QUOTE +
           QStringLiteral(" File System.") + cm.CRCR +
           QStringLiteral("It should have the \"FAT\" or \"FAT32\" File System.") + cm.CRCR +
           QStringLiteral("This thumbdrive is also EMPTY.") + cm.CRCR +
           QStringLiteral("Do you want to FORMAT this thumbdrive to the correct File System?");
}

// One scan up to its closing step: the drive is found and judged, and a stick that fits is
// taken and shown.
class StickScan {
public:
    StickScan(frmMain& w, Routine& r, std::uint64_t ownScan, std::int32_t DeviceType,
              std::int32_t DeviceID)
        : w_(w),
          cm_(w.cm()),
          r_(r),
          drives_(*cm_.platform().drives),
          ownScan_(ownScan),
          DeviceType_(DeviceType),
          DeviceID_(DeviceID) {}

    // Each way the scan ends returns from here.
    void run() {
        if (DeviceType_ == 0 && !findRemovableDrive()) return;
        readDriveFacts();
        if (!driveFitsOrgan()) {
            showRefusedDrive();
            return;
        }
        if (organFolder_.isEmpty() && !offerOrganFolder()) return;
        showBackupRow();
        takeStick();
        showStickContent();
    }

private:
    // False when no drive is removable; the lists then show no thumbdrive.
    bool findRemovableDrive() {
        bool found = false;
        for (char16_t l = u'A'; l <= u'Z' && !found; ++l) {
            if (w_.GetDriveType(QString(QChar(l))) == static_cast<int>(DriveKind::Removable)) {
                w_.UsbDriveLetter = DriveLetter(QChar(l));
                found = true;
            }
        }
        if (!found) {
            showNoThumbdriveList(w_, cm_, r_);
            r_.step(QString(), [&] { w_.dirDocs->setPath(cm_.DocumentsFolder); });
            r_.step(QString(), [&] { w_.flbDocs->setPath(cm_.DocumentsFolder); });
            return false;
        }
        DeviceType_ = DeviceBroadcast::Volume;
        return true;
    }

    void readDriveFacts() {
        showHourglass();
        r_.step(QString(), [&] {
            w_.sbarPanels[2]->setText(QStringLiteral("ANALYZING THUMBDRIVE, JUST A MOMENT..."));
        });

        if (DeviceID_ != 0)
            w_.UsbDriveLetter = DriveLetter::ofText(w_.GetDrive(DeviceType_, DeviceID_));
        letter_ = w_.UsbDriveLetter.letter();

        r_.step(QString(), [&] {
            w_.UsbSerialNumber = serialNumberText(w_.GetSerialNumber(w_.UsbDriveLetter.text()));
        });
        r_.step(QString(), [&] {
            const VolumeFacts facts = drives_.volumeFacts(letter_);
            w_.UsbVolumeName = facts.readable ? facts.label : QString();
        });
        r_.step(QString(), [&] {
            const auto entry = drives_.drive(letter_);
            w_.UsbDeviceId = entry ? entry->deviceId : QString();
        });
        r_.step(QString(), [&] {
            driveRoot_ = drives_.rootOf(letter_);
            organFolder_ = findOrganFolder(driveRoot_);
        });
    }

    // A drive of the wrong kind or file system is told so; an empty one may be formatted.
    bool driveFitsOrgan() {
        DriveInfo probe(cm_);
        probe.Initialize(w_.UsbDriveLetter.text() + QStringLiteral(":\\"));
        w_.UsbFileSystem = probe.FileSystemName;

        const bool typeOk = probe.DriveType == static_cast<int>(DriveKind::Removable) ||
                            probe.DriveType == static_cast<int>(DriveKind::CdRom);
        if (!typeOk) cm_.MsgBox(QStringLiteral("The storage device attached is not USB or CD-ROM"));

        const bool fileSystemOk =
            w_.UsbFileSystem == QLatin1String("FAT") || w_.UsbFileSystem == QLatin1String("FAT32");
        if (!fileSystemOk) {
            if (cm_.DriveEmpty(w_.UsbDriveLetter.text())) {
                cm_.MsgTitle = QStringLiteral("WRONG FILE SYSTEM");
                cm_.MsgStyle = MsgStyleCode::YesNo | MsgStyleCode::Question;
                cm_.MsgText = wrongFileSystemText(cm_, probe.FileSystemName);
                const int answer = cm_.MsgBox(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle);
                if (answer == MsgAnswerCode::Yes && w_.formatCommand) w_.formatCommand();
            } else {
                cm_.MsgBox(QStringLiteral(
                    "This Thumbdrive is NOT formatted correctly for use in a Quorin Organ."));
            }
        }
        return typeOk && fileSystemOk;
    }

    void showRefusedDrive() {
        // The rescan of a format taken above has judged the drive anew; its verdict
        // stands over this scan's older one.
        if (w_.deviceEventGate->scansStarted() == ownScan_) refuseDrive(w_, cm_, r_);
        r_.step(QString(), [&] { organFolder_ = findOrganFolder(driveRoot_); });
        if (organFolder_.isEmpty()) {
            showNoThumbdriveList(w_, cm_, r_);
            return;
        }
        showOrganFolder(w_, r_, organFolder_);
        sortTest(w_, r_, organFolder_, false);
    }

    // False when the drive is left without its organ folder.
    bool offerOrganFolder() {
        cm_.Ask(QStringLiteral("NO QUORIN FOLDER"), MsgStyleCode::YesNo | MsgStyleCode::Question,
                QStringLiteral("This Thumbdrive is properly formatted but does not have a "
                               "QUORIN folder.") +
                    cm_.CRCR +
                    QStringLiteral("Do you want to create a QUORIN folder on this thumbdrive?"));
        if (cm_.MsgAnswer == MsgAnswerCode::Yes) {
            r_.step(QString(), [&] { makeOrganFolder(driveRoot_); });
            organFolder_ = findOrganFolder(driveRoot_);
        }
        // A drive left without its organ folder is no thumbdrive to work on.
        if (organFolder_.isEmpty()) {
            refuseDrive(w_, cm_, r_);
            showNoThumbdriveList(w_, cm_, r_);
            return false;
        }
        return true;
    }

    void showBackupRow() {
        if (w_.UsbVolumeName.isEmpty()) {
            cm_.MsgBox(QStringLiteral("The attached thumbdrive needs a Volume Name."));
            setBackupRow(w_, r_, false, false, false);
            return;
        }
        QString backupFolder;
        std::optional<QString> path;
        r_.step(QString(), [&] {
            // The backup row's own name for the folder: a label that names no folder
            // of its own has none.
            path = backupFolderPath(cm_.DocumentsFolder, w_.UsbVolumeName, w_.UsbSerialNumber);
        });
        // An Update cut short may have left the backup without its name.
        if (path) w_.recoverInterruptedUpdate(*path);
        r_.step(QString(), [&] {
            if (path) backupFolder = existingFolder(*path);
        });
        backupFound_ = !backupFolder.isEmpty();
        setBackupRow(w_, r_, backupFound_, backupFound_, !backupFound_);
        if (backupFound_) {
            r_.step(QString(), [&] { w_.dirDocs->setPath(backupFolder); });
            r_.step(QString(), [&] { w_.flbDocs->setPath(backupFolder); });
        }
    }

    void takeStick() {
        enable(w_, r_, w_.btnRenameVol, true);
        cm_.UsbPresent = true;
        w_.acceptedStick = acceptStick(letter_, driveRoot_, organFolder_, w_.UsbDeviceId,
                                       w_.UsbSerialNumber, w_.UsbVolumeName);
        r_.step(QString(), [&] { w_.flbUSB->setPattern(w_.FilePattern); });
        r_.step(QString(), [&] {
            w_.sbarPanels[3]->setText(QStringLiteral("Volume Name: ") + w_.UsbVolumeName +
                                      QStringLiteral("  Serial Number:") + w_.UsbSerialNumber +
                                      QStringLiteral("  DevID:") + QString::number(DeviceID_));
        });
    }

    void showStickContent() {
        // What a copy cut short (a stick pulled mid-run) left in the organ folder goes
        // before the folder is counted and shown. While a copy runs, the temporaries
        // there are its own, staged and waiting to be placed.
        if (!cm_.busy()) removeLeftoverCopyTemporaries(organFolder_, *cm_.platform().files);
        w_.offerInterruptedSort(organFolder_);
        w_.AnalyzeContent(w_.UsbDriveLetter.text());

        showOrganFolder(w_, r_, organFolder_);
        sortTest(w_, r_, organFolder_, true);

        // The backup copies what the thumbdrive list shows, so it comes after the list.
        if (cm_.AutoBackup && !w_.UsbVolumeName.isEmpty() && !backupFound_ && w_.backupRowCommand) {
            std::int16_t index = AddAll;
            w_.backupRowCommand(index);
        }
    }

    frmMain& w_;
    CodeModule& cm_;
    Routine& r_;
    DriveSystem& drives_;
    const std::uint64_t ownScan_;
    std::int32_t DeviceType_;
    const std::int32_t DeviceID_;
    QChar letter_;
    QString driveRoot_;
    QString organFolder_;
    bool backupFound_ = false;
};

}  // namespace

void frmMain::ScanForUSBs(std::int32_t DeviceType, std::int32_t DeviceID) {
    DeviceEventGate::ScanScope scanning(*deviceEventGate);
    const std::uint64_t ownScan = deviceEventGate->scansStarted();
    DefaultPointerOnExit pointer;

    runRoutine(cm_, QStringLiteral("frmMain.ScanForUSBs"), [&](Routine& r) {
        StickScan(*this, r, ownScan, DeviceType, DeviceID).run();

        restoreDefaultPointer();
        r.step(QString(), [&] {
            sbarPanels[1]->setText(QString::number(flbDocs->ListCount()) +
                                   QStringLiteral(" items"));
        });
        r.step(QString(), [&] { sbarPanels[2]->clear(); });
    });
}

QString frmMain::GetDrive(std::int32_t DeviceType, std::int32_t DeviceID) {
    return runRoutine(cm_, QStringLiteral("frmMain.GetDrive"), [&](Routine& r) {
        QString drive;
        r.step(QString(), [&] { drive = driveTextOfDevice(DeviceType, DeviceID); });
        return drive;
    });
}

// A share ("\\server\share") has no volume of the drive table, so it reads as unreadable.
std::int32_t frmMain::GetSerialNumber(const QString& sDrive) {
    return runRoutine(cm_, QStringLiteral("frmMain.GetSerialNumber"), [&](Routine& r) {
        std::int32_t serial = 0;
        r.step(QString(), [&] {
            if (sDrive.startsWith(QLatin1String("\\\\"))) return;
            DriveSystem& drives = *cm_.platform().drives;
            const QChar letter =
                sDrive.isEmpty() ? driveOfNativePath(drives.drives(),
                                                     cm_.platform().environment->currentFolder())
                                 : driveLetterOf(sDrive.at(0));
            const VolumeFacts facts = drives.volumeFacts(letter);
            if (facts.readable && facts.serialKnown)
                serial = static_cast<std::int32_t>(facts.serial);
        });
        return serial;
    });
}

}  // namespace qzn
