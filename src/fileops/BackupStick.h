#pragma once

#include <QString>
#include <optional>

#include "platform/DriveSystem.h"

namespace qzn {

// The stick a backup-row command works on, taken at the click: the volume in the drive, its
// root and organ folder, and the label and serial the scan accepted. A command checks it
// again after each question and between files, so that a stick pulled or swapped mid-run
// stops it instead of sending its work to another one.
struct BackupStick {
    QChar letter;
    QString root;
    QString organFolder;
    VolumeIdentity volume;
    QString label;
    QString serial;
};

// The stick the scan accepted, when it is still in its drive with its organ folder; none
// otherwise.
std::optional<BackupStick> takeBackupStick(DriveSystem& drives, bool usbPresent,
                                           const QString& driveLetter, const QString& label,
                                           const QString& serial);

// True while the same volume is in the drive and its organ folder can still be reached.
bool stillThere(DriveSystem& drives, const BackupStick& stick);

}  // namespace qzn
