#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// The label Rename USB Drive writes for what the user typed: the first 11 characters,
// each upper-cased on its own, so that a character whose capital is two letters ("ß")
// stays one character.
QString volumeLabelFromAnswer(const QString& answer);

// Why Rename USB Drive or File > Format must leave a drive alone.
enum class VolumeRefusal {
    None,
    NotTheCheckedDrive,  // no drive, or another device than the one the last scan accepted
    NoMedium,
    NotRemovable,
    HoldsProtectedData,  // the system, /boot, /home, swap, the program or the documents
};

// `entry` is the drive table's entry of the letter in use (none when the letter is gone),
// `found` the identity of the volume it holds now and `accepted` that of the volume the last
// scan checked there.
VolumeRefusal volumeRefusal(const std::optional<DriveEntry>& entry,
                            const std::optional<VolumeIdentity>& found,
                            const VolumeIdentity& accepted, bool holdsProtectedData);
// The notice a refusal shows; `drive` is the letter in use, possibly empty.
QString volumeRefusalText(VolumeRefusal refusal, const QString& drive);

// What the rescan after a rename or format looks at: the drive in use while it still holds
// the device the last scan accepted, else the plain rescan. Either way the identifier is 0,
// so that the status bar tells a rescan from a device event; a volume scan with identifier 0
// keeps the letter in use.
std::pair<std::int32_t, std::int32_t> rescanArguments(const std::optional<DriveEntry>& entry,
                                                      const QString& acceptedDevice);

}  // namespace qzn
