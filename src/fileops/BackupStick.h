#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>

#include "platform/drives/core/DriveSystem.h"
#include "shell/AcceptedStick.h"

namespace qzn {

// Which folder a path named when it was looked at: another mount, or the folder made anew,
// gives another device or inode.
struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderStamp&) const = default;
};

// The stamp of the folder at `path` now; none when it is no folder that can be reached.
std::optional<FolderStamp> stampOf(const QString& path);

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
    // Taken with the stick; a stick put together without one is known by its folder's path.
    std::optional<FolderStamp> organFolderStamp;
};

// The stick the scan accepted, when it is still in its drive with the organ folder the scan
// found on it; none otherwise.
std::optional<BackupStick> takeBackupStick(DriveSystem& drives, bool usbPresent,
                                           const std::optional<AcceptedStick>& accepted);

// True while the same volume is in the drive and its organ folder is still the folder of
// the click. Reads the drive table and the volume, which takes a while on a real system:
// once a phase, not once a file.
bool stillThere(DriveSystem& drives, const BackupStick& stick);

// The look between files: true while the organ folder is still the folder of the click.
// One stat; a stick pulled or swapped gives its folder another device or none at all.
bool sameOrganFolder(const BackupStick& stick);

}  // namespace qzn
