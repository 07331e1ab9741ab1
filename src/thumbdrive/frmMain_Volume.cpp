#include <optional>

#include "platform/desktop/Environment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "platform/files/core/PathCase.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/core/OrganFolder.h"
#include "thumbdrive/core/VolumeCommands.h"
#include "thumbdrive/frmFormat.h"

namespace qzn {

namespace {

// The volume the last scan checked in the drive in use, as the scan recorded it.
VolumeIdentity checkedVolume(const frmMain& w) {
    return VolumeIdentity{w.UsbDeviceId, w.UsbSerialNumber.toUInt(nullptr, 16), w.UsbVolumeName};
}

// Whether the drive in use may be relabelled or formatted now: it must still hold the volume
// the last scan checked, a removable medium holding neither the system nor the program's or
// the user's folders.
VolumeRefusal refusalFor(frmMain& w) {
    CodeModule& cm = w.cm();
    DriveSystem& drives = *cm.platform().drives;
    const QChar letter = w.UsbDriveLetter.letter();
    const auto entry = letter.isNull() ? std::nullopt : drives.drive(letter);
    const QStringList folders = {cm.ProgramFolder, cm.DocumentsFolder,
                                 cm.platform().environment->documentsFolder()};
    const bool holds = entry && drives.holdsProtectedData(letter, folders);
    const auto found = entry ? drives.identity(letter) : std::nullopt;
    return volumeRefusal(entry, found, checkedVolume(w), holds);
}

// Shows the notice of a refusal and leaves the routine; does nothing when there is none.
void leaveWhenRefused(frmMain& w, Routine& r) {
    const VolumeRefusal refusal = refusalFor(w);
    if (refusal == VolumeRefusal::None) return;
    w.cm().MsgBox(volumeRefusalText(refusal, w.UsbDriveLetter.text()), MsgStyleCode::Exclamation);
    r.leave();
}

}  // namespace

void frmMain::btnRenameVol_Click() {
    // A copy pumps events between its files: relabelling the stick under it would end with a
    // rescan while its copies wait to be placed.
    CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.btnRenameVol_Click"), [&](Routine& r) {
        r.step(QString(), [&] { leaveWhenRefused(*this, r); });

        QString name;
        r.step(QString(), [&] {
            name = volumeLabelFromAnswer(cm_.platform().inputBox->ask(
                QStringLiteral("Enter a new Volume Name. Limit of 11 characters."),
                QStringLiteral("RENAME VOLUME"), QString()));
        });
        if (name.isEmpty()) r.leave();

        int answer = MsgAnswerCode::No;
        r.step(QString(), [&] {
            answer = cm_.platform().messageBox->show(
                QStringLiteral("Please confirm you want to rename this USB to ") + cm_.CRLF + name +
                    QStringLiteral("?"),
                MsgStyleCode::YesNo | MsgStyleCode::Question, QStringLiteral("RENAME USB"));
        });
        if (answer == MsgAnswerCode::Yes) {
            // The question let events run: the stick may have been swapped meanwhile.
            r.step(QString(), [&] { leaveWhenRefused(*this, r); });
            r.step(QString(), [&] {
                // A refused label shows only in what the rescan reads back.
                cm_.platform().drives->setLabel(UsbDriveLetter.letter(), name);
                sbarPanels[3]->setText(QStringLiteral("Volume Name: ") + UsbVolumeName +
                                       QStringLiteral("        Serial Number:") + UsbSerialNumber);
            });
        }
        command.release();
        r.step(QString(), [&] {
            const auto [type, id] =
                rescanArguments(cm_.platform().drives->drive(UsbDriveLetter.letter()), UsbDeviceId);
            ScanForUSBs(type, id);
        });
    });
}

void frmMain::mnuFileFormat_Click() {
    // Nor is a stick formatted under a running copy.
    CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileFormat_Click"), [&](Routine& r) {
        r.step(QString(), [&] { leaveWhenRefused(*this, r); });

        bool empty = false;
        r.step(QString(), [&] { empty = cm_.DriveEmpty(UsbDriveLetter.text()); });
        const QString driveLine = QStringLiteral("Drive: ") + UsbDriveLetter.text() +
                                  QStringLiteral(":\\    VolumeName: ") + UsbVolumeName;
        const QString heading =
            QStringLiteral("YOU ARE ABOUT TO FORMAT THIS THUMBDRIVE") + cm_.CRCR;
        const QString question =
            empty
                ? heading +
                      QStringLiteral(
                          "Please confirm you want to format this thumbdrive "
                          "currently known as ") +
                      cm_.CRCR + driveLine
                : heading + QStringLiteral("This thumbdrive it NOT EMPTY.") + cm_.CRCR +
                      QStringLiteral("Do you want to FORMAT this thumbdrive, currently known as ") +
                      cm_.CRCR + driveLine;
        r.step(QString(), [&] {
            cm_.Ask(QStringLiteral("FORMAT THUMBDRIVE"),
                    MsgStyleCode::YesNo | MsgStyleCode::Question | MsgStyleCode::DefaultButton2,
                    question);
        });
        if (cm_.MsgAnswer != MsgAnswerCode::Yes) r.leave();

        r.step(QString(), [&] {
            cm_.MsgBox(QStringLiteral(
                "In the next window, be sure to select \"FAT\" in the File System dropdown box."));
        });
        const DriveLetter drive = UsbDriveLetter;
        if (GetDriveType(drive.text()) != static_cast<std::int16_t>(DriveKind::Removable))
            r.leave();

        int result = frmFormat::FormatCancelled;
        r.step(QString(), [&] {
            // The boxes let events run: the stick may have been swapped meanwhile.
            leaveWhenRefused(*this, r);
            result = frmFormat::formatDrive(*cm_.platform().drives, drive.letter(),
                                            checkedVolume(*this), this);
        });
        // Close without a format ends the command: the drive is as it was, and a rescan would
        // only offer the same format again.
        if (result == frmFormat::FormatCancelled) r.leave();
        // Only a volume that was formatted gets the organ folder: a failed format leaves the
        // drive without one, still offered a format.
        if (result >= 0) {
            r.step(QString(), [&] {
                const QString root = cm_.platform().drives->rootOf(drive.letter());
                if (root.isEmpty()) return;
                if (!cm_.FolderExists(pathInFolder(root, kOrganFolderName)))
                    makeOrganFolder(root, WhenNameTaken::Accept);
            });
        }
        command.release();
        r.step(QString(), [&] {
            const auto [type, id] =
                rescanArguments(cm_.platform().drives->drive(drive.letter()), UsbDeviceId);
            ScanForUSBs(type, id);
        });
        // The panes show what the format left.
        r.step(QString(), [&] {
            dirDocs->Refresh();
            flbDocs->Refresh();
            flbUSB->Refresh();
            lblFileInfoDisplay->clear();
        });
    });
}

}  // namespace qzn
