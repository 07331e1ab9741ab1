/*
 * Takes a snapshot of the stick the scan accepted and checks it again later. takeBackupStick fills
 * a BackupStick one lookup at a time and gives none at the first lookup that fails. stillThere
 * reads the volume identity and root again and then calls sameOrganFolder. sameOrganFolder
 * compares the folder's device and inode from stat with the stamp taken at the click.
 */
#include "fileops/BackupStick.h"

#include <sys/stat.h>

#include <QFile>

#include "thumbdrive/core/OrganFolder.h"

namespace qzn {

std::optional<FolderStamp> stampOf(const QString& path) {
    struct stat st {};
    // stat follows a link to its target; a path that fails stat, or names no directory, gives no
    // stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderStamp{st.st_dev, st.st_ino};
}

std::optional<BackupStick> takeBackupStick(DriveSystem& drives, bool usbPresent,
                                           const std::optional<AcceptedStick>& accepted) {
    if (!usbPresent || !accepted) return std::nullopt;
    BackupStick stick;
    stick.letter = accepted->letter;
    const std::optional<VolumeIdentity> volume = drives.identity(stick.letter);
    if (!volume) return std::nullopt;
    stick.volume = *volume;
    stick.root = drives.rootOf(stick.letter);
    if (stick.root.isEmpty()) return std::nullopt;
    stick.organFolder = findOrganFolder(stick.root);
    if (stick.organFolder.isEmpty()) return std::nullopt;
    stick.organFolderStamp = stampOf(stick.organFolder);
    if (!stick.organFolderStamp) return std::nullopt;
    // A folder made in the accepted one's place since the scan belongs to another stick.
    const FolderStamp atScan{accepted->folderDevice, accepted->folderInode};
    // An inode of zero means the scan recorded no stamp, so the check is skipped; otherwise both
    // device and inode must match the scan's.
    if (atScan.inode != 0 && *stick.organFolderStamp != atScan) return std::nullopt;
    stick.label = accepted->label;
    stick.serial = accepted->serial;
    return stick;
}

bool stillThere(DriveSystem& drives, const BackupStick& stick) {
    const std::optional<VolumeIdentity> volume = drives.identity(stick.letter);
    // The root and folder are looked at only once the volume identity matches.
    return volume && *volume == stick.volume && drives.rootOf(stick.letter) == stick.root &&
           sameOrganFolder(stick);
}

bool sameOrganFolder(const BackupStick& stick) {
    const std::optional<FolderStamp> now = stampOf(stick.organFolder);
    // A stick built without a stamp passes as long as its folder path still stats as a directory.
    return now && (!stick.organFolderStamp || *now == *stick.organFolderStamp);
}

}  // namespace qzn
