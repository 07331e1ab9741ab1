#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/NoThumbdrive.h"
#include "thumbdrive/ScreenPointer.h"

namespace qzn {

namespace {

// Whether a removal concerns the thumbdrive in use: its letter is among those that left, or
// the letter no longer holds the device the scan looked at.
bool thumbdriveLeft(frmMain& w, DriveSystem& drives, std::int32_t deviceType,
                    std::int32_t deviceId) {
    const QChar letter = w.UsbDriveLetter.letter();
    if (letter.isNull()) return true;
    if (deviceType == DeviceBroadcast::Volume &&
        (static_cast<std::uint32_t>(deviceId) &
         static_cast<std::uint32_t>(DeviceBroadcast::unitMask(letter))) != 0)
        return true;
    const auto entry = drives.drive(letter);
    return !entry || (!w.UsbDeviceId.isEmpty() && entry->deviceId != w.UsbDeviceId);
}

// Whether a volume arriving on the thumbdrive's letter is another device than the one the
// scan accepted: events that waited for a command are merged, and a stick swapped for another
// meanwhile comes as an arrival alone.
bool anotherStickOnItsLetter(frmMain& w, CodeModule& cm, DriveSystem& drives,
                             std::int32_t deviceId) {
    if (!cm.UsbPresent || w.UsbDeviceId.isEmpty()) return false;
    const QChar letter = w.UsbDriveLetter.letter();
    if (letter.isNull() || (static_cast<std::uint32_t>(deviceId) &
                            static_cast<std::uint32_t>(DeviceBroadcast::unitMask(letter))) == 0)
        return false;
    const auto entry = drives.drive(letter);
    return !entry || entry->deviceId != w.UsbDeviceId;
}

}  // namespace

// Only a volume can be a thumbdrive: other devices coming never start a scan.
void frmMain::SysInfo1_DeviceArrival(std::int32_t DeviceType, std::int32_t DeviceID) {
    runRoutine(cm_, QStringLiteral("frmMain.SysInfo1_DeviceArrival"), [&](Routine& r) {
        if (DeviceType != DeviceBroadcast::Volume) return;
        // The stick that left is let go first, as its own removal would have: nothing of it
        // is shown or read while the new one is scanned.
        if (anotherStickOnItsLetter(*this, cm_, *cm_.platform().drives, DeviceID))
            r.step(QString(), [&] { SysInfo1_DeviceRemoveComplete(DeviceType, DeviceID); });
        ScanForUSBs(DeviceType, DeviceID);
    });
}

// Another stick or card leaving does not take the organ stick's view away.
void frmMain::SysInfo1_DeviceRemoveComplete(std::int32_t DeviceType, std::int32_t DeviceID) {
    runRoutine(cm_, QStringLiteral("frmMain.SysInfo1_DeviceRemoveComplete"), [&](Routine& r) {
        if (!thumbdriveLeft(*this, *cm_.platform().drives, DeviceType, DeviceID)) return;
        if (cm_.FileViewerOpen && unloadFileViewer) r.step(QString(), [&] { unloadFileViewer(); });
        r.step(QString(), [&] { dirDocs->setPath(cm_.DocumentsFolder); });
        r.step(QString(), [&] { flbDocs->setPath(cm_.DocumentsFolder); });
        for (int panel = 1; panel <= 3; ++panel)
            r.step(QString(), [&] { sbarPanels[panel]->clear(); });
        r.step(QString(), [&] { lblDriveInfo->setText(QStringLiteral("DRIVE INFO:")); });
        r.step(QString(), [&] { lblDriveInfoDisplay->clear(); });
        listProgramFolder(*this, cm_, r);
        r.step(QString(), [&] { txtUSBPath->clear(); });
        listNoThumbdrivePattern(*this, r);
        disableThumbdriveButtons(*this, r);
        forgetThumbdrive(*this, cm_);
        restoreDefaultPointer();
    });
}

}  // namespace qzn
