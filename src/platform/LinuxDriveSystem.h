#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/DriveSystem.h"
#include "platform/DriveTable.h"

namespace qzn {

class DeviceMonitor;

// The drives of this machine, read without root from the mount table, sysfs and udev's
// database below a root folder ("/" for the running system; tests hand in a fake tree, in
// which mount points are taken as folders below that root too).
class LinuxDriveSystem : public DriveSystem {
    Q_OBJECT
public:
    explicit LinuxDriveSystem(const QString& root = QStringLiteral("/"), QObject* parent = nullptr);
    ~LinuxDriveSystem() override;

    QList<DriveEntry> drives() override;
    VolumeFacts volumeFacts(QChar letter) override;
    int setLabel(QChar letter, const QString& label) override;

    // Reads the system again, and raises a removal for every letter that left and then an
    // arrival for every letter that came. The monitor calls it after each change.
    void rescan();
    DeviceMonitor& monitor() { return *monitor_; }

    // What the system shows of one volume, with the udev properties of its device.
    struct Seen {
        ObservedVolume volume;
        QString deviceNode;  // "/dev/sdb1"
        QString udevFile;    // the device's entry in udev's database
        QHash<QString, QString> udev;
    };

private:
    static QList<ObservedVolume> volumesOf(const QList<Seen>& seen);
    // The drive table for the system as it is now, with roots as this process sees them.
    QList<DriveEntry> readTable();
    // The mounted volumes, and unless left out the removable media that are not mounted.
    QList<Seen> readSystem(bool withUnmountedMedia = true) const;
    const Seen* find(const QList<Seen>& seen, const DriveEntry& entry) const;
    VolumeFacts factsOf(const Seen& seen) const;
    QString hostPath(const QString& path) const;
    int relabel(const Seen& seen, const QString& label) const;

    QString root_;
    bool live_;  // the running system itself: its mounts can be asked directly
    DriveTable table_;
    QList<DriveEntry> current_;
    DeviceMonitor* monitor_;
    // A label just written stands until udev has looked at the device again.
    struct PendingLabel {
        QString label;
        QString udevStamp;
    };
    QHash<QString, PendingLabel> pendingLabels_;
};

// One line of /proc/<pid>/mountinfo.
struct MountRow {
    QString deviceNumber;  // "major:minor"
    QString root;
    QString mountPoint;
    QString fsType;
    QString source;
};
QList<MountRow> parseMountInfo(const QByteArray& text);

// The file-system name as Windows spells it, from udev's type and version of the volume
// (when known) and the type it is mounted as.
QString windowsFileSystemName(const QString& udevType, const QString& udevVersion,
                              const QString& mountType);
// The 32-bit volume serial number Windows shows, from udev's UUID text of the volume.
std::optional<std::uint32_t> serialFromUuid(const QString& windowsFs, const QString& uuid);
// A value of udev's "_ENC" properties: "\xNN" stands for a byte.
QString decodeUdevValue(const QString& encoded);

// What a FAT boot sector and root folder tell, read from a device node or image file.
struct FatVolume {
    QString fileSystem;  // "FAT" or "FAT32"
    QString label;
    std::uint32_t serial = 0;
};
std::optional<FatVolume> readFatVolume(const QString& deviceNode);

}  // namespace qzn
