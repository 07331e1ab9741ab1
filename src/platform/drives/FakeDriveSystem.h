#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// One drive of a fake drive table: a folder stands for the root of the volume.
struct FakeDrive {
    QChar letter;  // null: the lowest free letter from D:
    QString folder;
    DriveKind kind = DriveKind::Removable;
    QString fileSystem = QStringLiteral("FAT32");  // empty: a medium with no file system
    QString label;
    std::uint32_t serial = 0;
    bool serialKnown = true;
    bool mediaPresent = true;  // false: an empty slot, listed without a root
};

// A format as the fake was asked for it.
struct FakeFormatCall {
    QChar letter;
    QString fileSystem;
    QString label;
    bool quick = false;
};

// A drive table made of folders, for tests and for running without real hardware. C: is
// always "/" as a fixed disk; D: to Z: hold the drives added or plugged in. Nothing here
// touches a real device.
class FakeDriveSystem : public DriveSystem {
    Q_OBJECT
public:
    explicit FakeDriveSystem(QObject* parent = nullptr);
    ~FakeDriveSystem() override;

    QList<DriveEntry> drives() override;
    VolumeFacts volumeFacts(QChar letter) override;
    LabelProblem labelProblem(QChar letter, const QString& label) override;
    int setLabel(QChar letter, const QString& label) override;
    // Checks as a real format does, then empties the drive's folder and gives the volume
    // the file system, the label and a new serial number.
    int format(QChar letter, const QString& fileSystem, const QString& label, bool quick) override;
    // The drive's folder holds "/", /boot, /efi, /usr, /var, /home, the user's home or one of
    // `folders`, or lies at or below /boot, /efi, /usr or /var; such a drive is also listed as
    // a fixed disk.
    bool holdsProtectedData(QChar letter, const QStringList& folders) override;

    // Every format that gets past the checks fails with `error` (0: they succeed again),
    // before anything is touched.
    void failFormats(int error) { formatError_ = error; }
    const QList<FakeFormatCall>& formatCalls() const { return formatCalls_; }

    // A drive that is there from the start, without an event. Returns its letter, or a
    // null character when the letter is taken or none is free.
    QChar addDrive(FakeDrive drive);
    // A drive plugged in: added and announced with one arrival.
    QChar plug(const FakeDrive& drive);
    // The drive unplugged earlier from `letter` comes back there, with one arrival.
    bool replug(QChar letter);
    // The drive leaves, with one removal; false (and no event) when the letter holds none.
    bool unplug(QChar letter);

    // While set, the drive's root folder cannot be listed (nor anything below it): the
    // folder is moved aside and comes back when cleared or when the fake ends. The data
    // stays untouched. Returns false when the folder could not be moved.
    bool setRootListingFails(QChar letter, bool fails);

    std::optional<FakeDrive> fakeDrive(QChar letter) const;

protected:
    // Changes the facts of a drive in the table without any event.
    bool updateQuietly(const FakeDrive& drive);
    // The format's checks, and the label rule of this fake; 0 when the format may go on.
    int formatProblem(QChar letter, const QString& fileSystem, const QString& label);
    // Empties the folder and sets the new volume facts; 0 or an errno value.
    int formatQuietly(QChar letter, const QString& fileSystem, const QString& label,
                      std::uint32_t serial);
    // A serial number no drive of this table has.
    std::uint32_t newSerial() const;
    // Takes a drive out of the table without any event.
    bool unplugQuietly(QChar letter);

private:
    struct Slot {
        FakeDrive drive;
        bool plugged = true;
        bool rootHidden = false;
    };
    Slot* slotOf(QChar letter);
    const Slot* slotOf(QChar letter) const;
    QChar freeLetter() const;

    QList<Slot> entries_;
    int formatError_ = 0;
    QList<FakeFormatCall> formatCalls_;
};

// Whether a file system takes a label, as Windows writes it: FAT keeps to fatLabelProblem
// in code page 850, exFAT takes up to 11 characters and other file systems up to 32; a
// medium without a file system takes none.
LabelProblem labelProblemOn(const QString& fileSystem, const QString& label);

}  // namespace qzn
