#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveTable.h"

namespace qzn {

class DeviceMonitor;
class DeviceSource;
class Udisks2Client;
struct MountRow;

// Unmounts and mounts volumes around a relabel or format that dosfstools do themselves
// (where UDisks2 is not there to do it), in the system's own paths.
class MountControl {
public:
    virtual ~MountControl() = default;
    virtual int unmount(const QString& mountPoint) = 0;
    virtual int mount(const QString& node, const QString& mountPoint, const QString& fsType) = 0;
};
// umount2() and mount(8), each with its arguments as a list.
std::unique_ptr<MountControl> makeSystemMountControl();

// The drives of this machine, read without root from the mount table and sysfs below a root
// folder, and from udev and libblkid through a device source. The running system uses "/"
// and the system's libraries; tests hand in a fake tree, in which mount points are taken as
// folders below that root too, and a table of udev properties.
class LinuxDriveSystem : public DriveSystem {
    Q_OBJECT
public:
    // The system below `root`, with `devices` for udev and libblkid. With none, "/" (the
    // running system) gets the system's libraries and any other root a source that knows no
    // udev properties.
    explicit LinuxDriveSystem(const QString& root = QStringLiteral("/"),
                              DeviceSource* devices = nullptr, QObject* parent = nullptr);
    ~LinuxDriveSystem() override;

    QList<DriveEntry> drives() override;
    VolumeFacts volumeFacts(QChar letter) override;
    LabelProblem labelProblem(QChar letter, const QString& label) override;
    int setLabel(QChar letter, const QString& label) override;
    int format(QChar letter, const QString& fileSystem, const QString& label, bool quick) override;
    bool holdsProtectedData(QChar letter, const QStringList& folders) override;

    // Relabel and format go through this UDisks2 service while it is on its bus, else
    // through dosfstools on the device node, where this process may write it. The running
    // system starts with the service on the system bus and with the system's mounts; any
    // other root with neither.
    void setUdisks(std::unique_ptr<Udisks2Client> udisks);
    void setMountControl(MountControl* mounts) { mounts_ = mounts; }

    // Reads the system again, and raises a removal for every letter that left and then an
    // arrival for every letter that came. The monitor calls it after each change.
    void rescan();
    DeviceMonitor& monitor() { return *monitor_; }

    // What the system shows of one volume, with the udev properties of its device.
    struct Seen {
        ObservedVolume volume;
        QString deviceNode;  // "/dev/sdb1"
        QHash<QString, QString> udev;
    };

private:
    static QList<ObservedVolume> volumesOf(const QList<Seen>& seen);
    // The drive table for the system as it is now, with roots as this process sees them.
    QList<DriveEntry> readTable();
    // The mounted volumes, and unless left out the removable media that are not mounted;
    // `mounts`, when given, receives the mount table that was read.
    QList<Seen> readSystem(bool withUnmountedMedia = true, QList<MountRow>* mounts = nullptr) const;
    // What the system shows now of a letter's volume; nothing when it has gone.
    std::optional<Seen> seenOf(const DriveEntry& entry, QList<MountRow>* mounts = nullptr) const;
    // holdsProtectedData() of a drive, reading the system once; `seen` receives what it read
    // of the volume (nothing for C:, which needs no look).
    bool holdsProtectedData(const DriveEntry& entry, const QStringList& folders,
                            std::optional<Seen>& seen) const;
    // The devices ("major:minor") of the volumes the running system, the user's home, the
    // program or one of `folders` stand on, by the mount table `mounts`.
    QSet<QString> systemDevices(const QList<MountRow>& mounts, const QStringList& folders) const;
    VolumeFacts factsOf(const Seen& seen) const;
    // Whether the volume is one this system relabels, and the label one it can write.
    LabelProblem labelProblemOf(const Seen& seen, const QString& label) const;
    QString hostPath(const QString& path) const;
    int relabel(const Seen& seen, const QString& label);
    int formatVolume(const Seen& seen, const QString& fileSystem, const QString& label, bool quick);
    // The UDisks2 object of a volume's device; empty when the service is not there or does
    // not know the device.
    QString udisksObjectOf(const Seen& seen);
    // Runs `work` with the volume unmounted (when it was mounted and this system mounts
    // itself), and mounts it again afterwards.
    int withVolumeUnmounted(const Seen& seen, const std::function<int()>& work);
    // Runs a relabel or format of a letter: what it changes in the system is taken in once
    // it is done, without events for that letter, so that the letter stays with its device.
    int workOn(QChar letter, const std::function<int()>& work);
    void forgetPendingLabels(const QString& deviceNumber);

    QString root_;
    bool live_;  // the running system itself: its mounts can be asked directly
    std::unique_ptr<DeviceSource> ownDevices_;
    DeviceSource* devices_;
    DriveTable table_;
    QList<DriveEntry> current_;
    DeviceMonitor* monitor_;
    std::unique_ptr<Udisks2Client> udisks_;
    std::unique_ptr<MountControl> ownMounts_;
    MountControl* mounts_ = nullptr;
    int rescansHeld_ = 0;
    // A label just written stands, where udev's properties give the label, until udev has
    // dealt with the device again.
    struct PendingLabel {
        QString label;
        QString deviceNumber;
    };
    QHash<QString, PendingLabel> pendingLabels_;  // by DriveEntry::deviceId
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

// The file-system name as Windows spells it, from the type and version udev or libblkid
// give for the volume (when known) and the type it is mounted as.
QString windowsFileSystemName(const QString& probedType, const QString& probedVersion,
                              const QString& mountType);
// The 32-bit volume serial number Windows shows, from the UUID text of the volume.
std::optional<std::uint32_t> serialFromUuid(const QString& windowsFs, const QString& uuid);
// The bytes a value of udev's "_ENC" properties stands for: "\xNN" stands for a byte, and
// everything else for its UTF-8 bytes.
QByteArray decodeUdevValue(const QString& encoded);
// A volume label from its stored bytes: code page 850 on FAT, UTF-8 elsewhere (Windows-1252
// for bytes that are no UTF-8).
QString volumeLabelText(const QString& windowsFs, const QByteArray& bytes);

}  // namespace qzn
