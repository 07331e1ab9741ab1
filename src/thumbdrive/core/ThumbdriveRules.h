#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// What the thumbdrive list shows while no accepted thumbdrive is present: a pattern no
// name the organ, the computer side or the program gives a file will match.
inline const QString kNoThumbdrivePattern = QStringLiteral("*.nothing");

// The drive a device event names: for a volume (type 2) the letter of a unit mask with
// exactly one bit (bit 0 is A), else an empty text; for an OEM, device-node, port or
// network event (types 0, 1, 3, 4) the identifier in decimal; for any other type an empty
// text.
QString driveTextOfDevice(std::int32_t deviceType, std::int32_t deviceId);

// A volume serial number as the program writes it: upper-case hexadecimal of the unsigned
// 32-bit value without leading zeros, so 0 (also "unreadable") is "0".
QString serialNumberText(std::int32_t serial);

// A volume label made usable as one folder name: forbidden characters, "/" included, and
// control characters mapped as in a stored name; a leading point stays, so that the backup
// folder of such a stick keeps the name it always had.
// None for a label that is empty or all points once mapped ("." and ".." name no folder of
// their own).
std::optional<QString> safeVolumeLabel(const QString& label);

// The name of a thumbdrive's backup folder inside the documents folder: "<label> - <serial>",
// the serial "0" when it could not be read, so the scan finds the folder the backup made.
// None when the label cannot name a folder.
std::optional<QString> backupFolderName(const QString& label, const QString& serial);

// The backup folder's path below `documents`; none when the label cannot name a folder.
// The name never holds a "/" and is never "." or "..", so the folder is always a direct
// child of `documents`.
std::optional<QString> backupFolderPath(const QString& documents, const QString& label,
                                        const QString& serial);

// The drive a native path lies on: the letter whose root is the longest leading part of
// the path; null when none is.
QChar driveOfNativePath(const QList<DriveEntry>& drives, const QString& path);

// What the organ folder's counts file a name under: the last three characters of the
// upper-cased name decide, with no regard to a point.
enum class ContentKind { Preset, Recording, Mp3, Midi, Other };
ContentKind contentKindOf(const QString& fileName);

struct ContentCounts {
    int presets = 0;
    int recordings = 0;
    int mp3 = 0;
    int midi = 0;
    int other = 0;
    int total = 0;
};
ContentCounts countContent(const QStringList& fileNames);

// The drive-information text: six lines joined by `lineBreak`, none after the last.
QString driveInfoText(const QString& fileSystem, const ContentCounts& counts,
                      const QString& lineBreak);

}  // namespace qzn
