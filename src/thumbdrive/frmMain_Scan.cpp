#include <sys/stat.h>

#include <QFile>

#include "platform/DriveSystem.h"
#include "platform/DriveText.h"
#include "platform/Environment.h"
#include "platform/MessageBox.h"
#include "platform/PathCase.h"
#include "platform/SafeFileOps.h"
#include "platform/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/DeviceEventGate.h"
#include "thumbdrive/DriveInfo.h"
#include "thumbdrive/NoThumbdrive.h"
#include "thumbdrive/OrganFolder.h"
#include "thumbdrive/ScreenPointer.h"
#include "thumbdrive/ThumbdriveRules.h"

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

}  // namespace

void frmMain::ScanForUSBs(std::int32_t DeviceType, std::int32_t DeviceID) {
    DeviceEventGate::ScanScope scanning(*deviceEventGate);
    const std::uint64_t ownScan = deviceEventGate->scansStarted();
    DefaultPointerOnExit pointer;
    DriveSystem& drives = *cm_.platform().drives;

    runRoutine(cm_, QStringLiteral("frmMain.ScanForUSBs"), [&](Routine& r) {
        // Everything up to the closing step; each way the scan ends returns from here.
        auto scan = [&] {
            if (DeviceType == 0) {
                bool found = false;
                for (char16_t l = u'A'; l <= u'Z' && !found; ++l) {
                    if (GetDriveType(QString(QChar(l))) == static_cast<int>(DriveKind::Removable)) {
                        UsbDriveLetter = QString(QChar(l));
                        found = true;
                    }
                }
                if (!found) {
                    showNoThumbdriveList(*this, cm_, r);
                    r.step(QString(), [&] { dirDocs->setPath(cm_.DocumentsFolder); });
                    r.step(QString(), [&] { flbDocs->setPath(cm_.DocumentsFolder); });
                    return;
                }
                DeviceType = DeviceBroadcast::Volume;
            }

            showHourglass();
            r.step(QString(), [&] {
                sbarPanels[2]->setText(QStringLiteral("ANALYZING THUMBDRIVE, JUST A MOMENT..."));
            });

            if (DeviceID != 0) UsbDriveLetter = GetDrive(DeviceType, DeviceID);
            const QChar letter = parseDriveText(UsbDriveLetter.left(1)).letter;

            r.step(QString(),
                   [&] { UsbSerialNumber = serialNumberText(GetSerialNumber(UsbDriveLetter)); });
            r.step(QString(), [&] {
                const VolumeFacts facts = drives.volumeFacts(letter);
                UsbVolumeName = facts.readable ? facts.label : QString();
            });
            r.step(QString(), [&] {
                const auto entry = drives.drive(letter);
                UsbDeviceId = entry ? entry->deviceId : QString();
            });
            QString driveRoot;
            QString organFolder;
            r.step(QString(), [&] {
                driveRoot = drives.rootOf(letter);
                organFolder = findOrganFolder(driveRoot);
            });

            DriveInfo probe(cm_);
            probe.Initialize(UsbDriveLetter.left(1) + QStringLiteral(":\\"));
            UsbFileSystem = probe.FileSystemName;

            const bool typeOk = probe.DriveType == static_cast<int>(DriveKind::Removable) ||
                                probe.DriveType == static_cast<int>(DriveKind::CdRom);
            if (!typeOk)
                cm_.MsgBox(QStringLiteral("The storage device attached is not USB or CD-ROM"));

            const bool fileSystemOk =
                UsbFileSystem == QLatin1String("FAT") || UsbFileSystem == QLatin1String("FAT32");
            if (!fileSystemOk) {
                if (cm_.DriveEmpty(UsbDriveLetter)) {
                    cm_.MsgTitle = QStringLiteral("WRONG FILE SYSTEM");
                    cm_.MsgStyle = MsgStyleCode::YesNo | MsgStyleCode::Question;
                    cm_.MsgText = wrongFileSystemText(cm_, probe.FileSystemName);
                    const int answer = cm_.MsgBox(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle);
                    if (answer == MsgAnswerCode::Yes && formatCommand) formatCommand();
                } else {
                    cm_.MsgBox(QStringLiteral(
                        "This Thumbdrive is NOT formatted correctly for use in a Quorin Organ."));
                }
            }

            if (!typeOk || !fileSystemOk) {
                // The rescan of a format taken above has judged the drive anew; its verdict
                // stands over this scan's older one.
                if (deviceEventGate->scansStarted() == ownScan) refuseDrive(*this, cm_, r);
                r.step(QString(), [&] { organFolder = findOrganFolder(driveRoot); });
                if (organFolder.isEmpty()) {
                    showNoThumbdriveList(*this, cm_, r);
                    return;
                }
                showOrganFolder(*this, r, organFolder);
                sortTest(*this, r, organFolder, false);
                return;
            }

            if (organFolder.isEmpty()) {
                cm_.Ask(QStringLiteral("NO QUORIN FOLDER"),
                        MsgStyleCode::YesNo | MsgStyleCode::Question,
                        QStringLiteral("This Thumbdrive is properly formatted but does not have a "
                                       "QUORIN folder.") +
                            cm_.CRCR +
                            QStringLiteral(
                                "Do you want to create a QUORIN folder on this thumbdrive?"));
                if (cm_.MsgAnswer == MsgAnswerCode::Yes) {
                    r.step(QString(), [&] { makeOrganFolder(driveRoot); });
                    organFolder = findOrganFolder(driveRoot);
                }
                // A drive left without its organ folder is no thumbdrive to work on.
                if (organFolder.isEmpty()) {
                    refuseDrive(*this, cm_, r);
                    showNoThumbdriveList(*this, cm_, r);
                    return;
                }
            }

            bool backupFound = false;
            if (UsbVolumeName.isEmpty()) {
                cm_.MsgBox(QStringLiteral("The attached thumbdrive needs a Volume Name."));
                setBackupRow(*this, r, false, false, false);
            } else {
                QString backupFolder;
                r.step(QString(), [&] {
                    // The backup row's own name for the folder: a label that names no folder
                    // of its own has none.
                    const std::optional<QString> path =
                        backupFolderPath(cm_.DocumentsFolder, UsbVolumeName, UsbSerialNumber);
                    if (path) backupFolder = existingFolder(*path);
                });
                backupFound = !backupFolder.isEmpty();
                setBackupRow(*this, r, backupFound, backupFound, !backupFound);
                if (backupFound) {
                    r.step(QString(), [&] { dirDocs->setPath(backupFolder); });
                    r.step(QString(), [&] { flbDocs->setPath(backupFolder); });
                }
            }
            enable(*this, r, btnRenameVol, true);
            cm_.UsbPresent = true;
            acceptedStick = acceptStick(letter, driveRoot, organFolder, UsbDeviceId,
                                        UsbSerialNumber, UsbVolumeName);
            r.step(QString(), [&] { flbUSB->setPattern(FilePattern); });
            r.step(QString(), [&] {
                sbarPanels[3]->setText(QStringLiteral("Volume Name: ") + UsbVolumeName +
                                       QStringLiteral("  Serial Number:") + UsbSerialNumber +
                                       QStringLiteral("  DevID:") + QString::number(DeviceID));
            });
            // What a copy cut short (a stick pulled mid-run) left in the organ folder goes
            // before the folder is counted and shown. While a copy runs, the temporaries
            // there are its own, staged and waiting to be placed.
            if (!cm_.busy()) removeLeftoverCopyTemporaries(organFolder);
            offerInterruptedSort(organFolder);
            AnalyzeContent(UsbDriveLetter);

            showOrganFolder(*this, r, organFolder);
            sortTest(*this, r, organFolder, true);

            // The backup copies what the thumbdrive list shows, so it comes after the list.
            if (cm_.AutoBackup && !UsbVolumeName.isEmpty() && !backupFound && backupRowCommand) {
                std::int16_t index = AddAll;
                backupRowCommand(index);
            }
        };
        scan();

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
