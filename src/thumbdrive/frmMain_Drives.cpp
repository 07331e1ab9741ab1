#include <QAction>

#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/DeviceEventGate.h"

namespace qzn {

// The drive box lists the drive table and follows it as volumes come and go. The device
// events reach their handlers through the gate, which holds them while a scan or a long
// operation runs.
void frmMain::connectThumbdrive() {
    DriveSystem& drives = *cm_.platform().drives;
    dlbDocs->setDriveSystem(&drives);
    connect(&drives, &DriveSystem::deviceArrival, dlbDocs, &DriveListBox::refreshDrives);
    connect(&drives, &DriveSystem::deviceRemoveComplete, dlbDocs, &DriveListBox::refreshDrives);

    deviceEventGate = new DeviceEventGate(
        cm_,
        [this](const DeviceEvent& e) {
            guardedHandler(cm_, [&] {
                if (e.change == DeviceChange::Arrival)
                    SysInfo1_DeviceArrival(e.deviceType, e.deviceId);
                else
                    SysInfo1_DeviceRemoveComplete(e.deviceType, e.deviceId);
            });
        },
        this);
    scanState = deviceEventGate;
    connect(&drives, &DriveSystem::deviceArrival, this, [this](int type, int id) {
        deviceEventGate->offer(DeviceEvent{DeviceChange::Arrival, type, id});
    });
    connect(&drives, &DriveSystem::deviceRemoveComplete, this, [this](int type, int id) {
        deviceEventGate->offer(DeviceEvent{DeviceChange::Removal, type, id});
    });
    connect(btnRenameVol, &QPushButton::clicked, this, guarded(&frmMain::btnRenameVol_Click));
    connect(mnuFileFormat, &QAction::triggered, this, guarded(&frmMain::mnuFileFormat_Click));
    formatCommand = [this] { mnuFileFormat_Click(); };
}

// Only a drive's root ("E", "E:", "E:\\" or the native "E:/") has a type; any other text is
// no root directory.
std::int16_t frmMain::GetDriveType(const QString& drive) {
    return runRoutine(cm_, QStringLiteral("frmMain.GetDriveType"), [&](Routine& r) {
        std::int16_t type = 0;
        r.step(QString(), [&] {
            const DriveText root = parseDriveText(drive);
            const QChar letter = root.isRoot() ? root.letter : QChar();
            type = static_cast<std::int16_t>(cm_.platform().drives->kindOf(letter));
        });
        return type;
    });
}

}  // namespace qzn
