#include "fileops/BackupStick.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/DriveText.h"
#include "thumbdrive/OrganFolder.h"

namespace qzn {

std::optional<FolderStamp> stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderStamp{st.st_dev, st.st_ino};
}

std::optional<BackupStick> takeBackupStick(DriveSystem& drives, bool usbPresent,
                                           const QString& driveLetter, const QString& label,
                                           const QString& serial) {
    if (!usbPresent || driveLetter.isEmpty()) return std::nullopt;
    BackupStick stick;
    stick.letter = parseDriveText(driveLetter.left(1)).letter;
    const std::optional<VolumeIdentity> volume = drives.identity(stick.letter);
    if (!volume) return std::nullopt;
    stick.volume = *volume;
    stick.root = drives.rootOf(stick.letter);
    if (stick.root.isEmpty()) return std::nullopt;
    stick.organFolder = findOrganFolder(stick.root);
    if (stick.organFolder.isEmpty()) return std::nullopt;
    stick.organFolderStamp = stampOf(stick.organFolder);
    if (!stick.organFolderStamp) return std::nullopt;
    stick.label = label;
    stick.serial = serial;
    return stick;
}

bool stillThere(DriveSystem& drives, const BackupStick& stick) {
    const std::optional<VolumeIdentity> volume = drives.identity(stick.letter);
    return volume && *volume == stick.volume && drives.rootOf(stick.letter) == stick.root &&
           sameOrganFolder(stick);
}

bool sameOrganFolder(const BackupStick& stick) {
    const std::optional<FolderStamp> now = stampOf(stick.organFolder);
    return now && (!stick.organFolderStamp || *now == *stick.organFolderStamp);
}

}  // namespace qzn
