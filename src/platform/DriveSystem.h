#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace qzn {

// Drive types as Windows numbers them.
enum class DriveKind : int {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// One letter of the drive table.
struct DriveEntry {
    QChar letter;  // 'C' to 'Z'
    QString root;  // the mount point ("/" for C:); empty for a medium with no mountable file system
    DriveKind kind = DriveKind::Unknown;
    QString deviceId;  // stable identity of the device (kept across unplug and plug)
};

// What the volume information call gives for a drive.
struct VolumeFacts {
    bool readable = false;  // false: no medium, or the volume could not be read
    QString label;          // volume label, without trailing blanks
    QString fileSystem;     // Windows spelling: "FAT" (FAT12/16), "FAT32", "exFAT", "NTFS", "CDFS",
                            // "UDF", ...
    std::uint32_t serial = 0;  // 32-bit volume serial number
    bool serialKnown = false;
};

// Whether a file-system name as Windows spells it is FAT12/16 ("FAT") or FAT32.
bool isFatFileSystem(const QString& windowsName);
// A label FAT takes: at most 11 bytes in Windows-1252, no character the code page lacks,
// no control character and none of the characters FAT names forbid.
bool isValidFatLabel(const QString& label);

// Device broadcast numbers the device events carry.
namespace DeviceBroadcast {
constexpr int Volume = 2;
// The identifier of a volume event: the unit mask with bit 0 for drive A.
inline std::int32_t unitMask(QChar letter) {
    return static_cast<std::int32_t>(1u << (letter.toUpper().unicode() - u'A'));
}
}  // namespace DeviceBroadcast

// The drives of the machine in Windows terms: a table of letters, the facts of each
// volume, relabelling and formatting, and device events when volumes come and go.
class DriveSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The current table, sorted by letter.
    virtual QList<DriveEntry> drives() = 0;
    // The entry of a letter A to Z in either case; none for any other character.
    std::optional<DriveEntry> drive(QChar letter);
    // The Windows drive type of a letter; NoRootDir for a letter that is not in the table
    // or is not a letter.
    DriveKind kindOf(QChar letter);
    // The folder a letter's root stands for; empty when the letter has none.
    QString rootOf(QChar letter);

    virtual VolumeFacts volumeFacts(QChar letter) = 0;
    // Sets the volume label; 0 on success, else an errno value.
    virtual int setLabel(QChar letter, const QString& label) = 0;

protected:
    // Raises a removal for every drive of `before` that `after` lacks, then an arrival for
    // every drive of `after` that `before` lacked. A letter that now holds another device
    // leaves and arrives again. C: never comes or goes.
    void announceChanges(const QList<DriveEntry>& before, const QList<DriveEntry>& after);
    // The upper-case drive letter a character names, A to Z; null for any other character.
    static QChar driveLetter(QChar letter);

signals:
    // A volume arrived or left: type DeviceBroadcast::Volume, identifier the unit mask.
    void deviceArrival(int deviceType, int deviceId);
    void deviceRemoveComplete(int deviceType, int deviceId);
};

}  // namespace qzn
