#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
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
    // The device the letter stands for: it stays the same while that device stays, and
    // another device in the same letter has another one.
    QString deviceId;
    // False for a slot or drive that holds no medium now.
    bool hasMedium = true;
};

// The drive of the table that a native path lies on: the one whose root is the path's
// longest leading folder (C: is "/", so every absolute path lies on some drive).
std::optional<DriveEntry> driveOfPath(const QList<DriveEntry>& table, const QString& path);

// What the volume information call gives for a drive.
struct VolumeFacts {
    bool readable = false;  // false: no medium, or the volume could not be read
    QString label;          // volume label, without trailing blanks
    QString fileSystem;     // Windows spelling: "FAT" (FAT12/16), "FAT32", "exFAT", "NTFS", "CDFS",
                            // "UDF", ...
    std::uint32_t serial = 0;  // 32-bit volume serial number
    bool serialKnown = false;
};

// Which volume a letter holds, as a relabel or format must find it again: the device, and
// the volume's serial number and label, for a card swapped in a reader stays the same device.
struct VolumeIdentity {
    QString device;
    std::uint32_t serial = 0;  // 0 when it cannot be read
    QString label;             // empty when the volume has none or cannot be read
    bool operator==(const VolumeIdentity&) const = default;
};

// Whether a file-system name as Windows spells it is FAT12/16 ("FAT") or FAT32.
bool isFatFileSystem(const QString& windowsName);

// Why a volume label cannot be written; None when it can.
enum class LabelProblem {
    None = 0,
    NoDrive,             // the letter holds no drive
    NoMedium,            // no medium, or none whose volume can be reached
    NotSupported,        // the volume's file system cannot be relabelled here
    TooLong,             // more than the file system holds (11 bytes on FAT)
    ForbiddenCharacter,  // a control character, or one that FAT names forbid
    NotInCodePage,       // a character code page 850 lacks
    NotAscii,            // a character beyond ASCII, which the writing tool refuses
};
// The errno value a refused relabel gives for a problem: ENODEV, ENOMEDIUM, ENOTSUP, or
// EINVAL for a label the volume or its tool cannot take.
int labelProblemErrno(LabelProblem problem);

// The characters a FAT label may be written with: FAT stores the OEM code page 850 (what
// Windows writes), but a tool may take fewer.
enum class LabelCharset { Cp850, Ascii };
// The FAT label rule: at most 11 bytes in code page 850, none of them a control character or
// one of FAT's forbidden characters, and each within `charset`.
LabelProblem fatLabelProblem(const QString& label, LabelCharset charset = LabelCharset::Cp850);
// A FAT label as stored in the boot sector or root folder: code page 850, blank-padded.
QString decodeFatLabel(const QByteArray& raw);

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
    // The identity of the volume a letter holds now; none when the letter holds no drive.
    std::optional<VolumeIdentity> identity(QChar letter);
    // Whether `label` can be written to the volume of a letter by the way this system
    // relabels it; to be asked before anything else is, so that a refusal comes at once.
    virtual LabelProblem labelProblem(QChar letter, const QString& label) = 0;
    // Sets the volume label; 0 on success, else an errno value. A label labelProblem()
    // refuses is refused here too, with labelProblemErrno() of the problem, before any
    // writing.
    virtual int setLabel(QChar letter, const QString& label) = 0;
    // Formats the volume of a removable drive with `fileSystem` ("FAT" or "FAT32") and
    // `label` (checked as labelProblem() checks it, before anything is written); a full
    // format (not `quick`) first overwrites the whole volume with zeros. The drive keeps its
    // letter, and raises no device events for what the format itself does to it. 0 on
    // success, else an errno value: ENODEV no drive, ENOMEDIUM no medium, ENOTSUP not a
    // removable drive or one that holds the system, EINVAL a file system or label it cannot
    // take, and others for a format that failed on the way.
    virtual int format(QChar letter, const QString& fileSystem, const QString& label,
                       bool quick) = 0;
    // Whether the volume of a letter holds what must never be relabelled or formatted away:
    // the root file system, /boot, /home, swap, or any of `folders`.
    virtual bool holdsProtectedData(QChar letter, const QStringList& folders) = 0;

protected:
    // Raises a removal for every drive of `before` that `after` lacks, then an arrival for
    // every drive of `after` that `before` lacked. A letter that now holds another device
    // leaves and arrives again. C: never comes or goes.
    void announceChanges(const QList<DriveEntry>& before, const QList<DriveEntry>& after);
    // While a relabel or format works on a letter, the changes it makes there are its own
    // and raise no events: the letter neither leaves nor arrives.
    class LetterAtWork {
    public:
        LetterAtWork(DriveSystem& system, QChar letter);
        ~LetterAtWork();
        LetterAtWork(const LetterAtWork&) = delete;
        LetterAtWork& operator=(const LetterAtWork&) = delete;

    private:
        DriveSystem& system_;
        QChar letter_;
    };
    bool atWork(QChar letter) const { return lettersAtWork_.contains(letter); }
    // The refusals format() gives before it writes anything, in this order: ENODEV no
    // drive, ENOMEDIUM no medium, ENOTSUP not removable or `holdsProtected`, EINVAL not FAT
    // or a label that is no FAT label in `charset`; 0 when the format may go on.
    // `holdsProtected` is asked only of a removable drive with a medium.
    static int formatRefusal(const std::optional<DriveEntry>& entry, const QString& fileSystem,
                             const QString& label, LabelCharset charset,
                             const std::function<bool()>& holdsProtected);
    // The upper-case drive letter a character names, A to Z; null for any other character.
    static QChar driveLetter(QChar letter);

private:
    QList<QChar> lettersAtWork_;

signals:
    // A volume arrived or left: type DeviceBroadcast::Volume, identifier the unit mask.
    void deviceArrival(int deviceType, int deviceId);
    void deviceRemoveComplete(int deviceType, int deviceId);
};

}  // namespace qzn
