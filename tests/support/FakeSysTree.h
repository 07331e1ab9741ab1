#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "platform/drives/DeviceSource.h"

namespace qzn::test {

// A small /proc, /sys (and /dev, /media) tree in a temp folder, laid out as a Debian desktop
// shows it: the mount table and sysfs block devices with their links, with the properties
// udev gives each device in a table that stands for udev (and libblkid, which reads the
// device nodes of the tree). It starts with the root disk and the usual system mounts;
// devices are plugged, mounted and pulled with the calls below. Every file is replaced
// whole, as the kernel does, so a reader never sees half a change; udev announces each
// device once its properties are in place.
class FakeSysTree {
public:
    FakeSysTree();

    QString root() const { return dir_.path(); }
    // What stands for udev and libblkid in this tree.
    TableDeviceSource* devices() { return &devices_; }
    // The folder a mount point of the tree stands for.
    QString hostPath(const QString& mountPoint) const;

    // A USB thumb drive: disk `dev` with one partition `dev`1 holding the file system,
    // mounted at `mountPoint` unless that is empty. `fs` and `version` as udev names them
    // ("vfat" "FAT32", "exfat" "1.0", "ntfs" ""); an empty `fs` leaves the partition blank.
    void addUsbStick(const QString& dev, const QString& fs, const QString& version,
                     const QString& label, const QString& uuid, const QString& mountPoint);
    // A memory card in a built-in card reader (no USB): disk `dev` ("mmcblk0") on an MMC card
    // of `cardType` ("SD" for an SD card, "MMC" for soldered eMMC), with one partition
    // `dev`p1 holding the file system, mounted at `mountPoint` unless that is empty.
    void addMemoryCard(const QString& dev, const QString& cardType, const QString& fs,
                       const QString& version, const QString& label, const QString& uuid,
                       const QString& mountPoint);
    // Any disk `dev` whose sysfs says `removable`, with one partition (`dev`1), each with
    // the udev properties given, the partition mounted at `mountPoint` as `mountType`.
    void addDiskWithProperties(const QString& dev, bool removable,
                               const QHash<QString, QString>& diskUdev,
                               const QHash<QString, QString>& partitionUdev,
                               const QString& mountPoint, const QString& mountType);
    // A removable disk whose medium holds no partition and no file system.
    void addBlankMedium(const QString& dev, const QString& serial);
    // A card reader slot with no card in it.
    void addCardReaderSlot(const QString& dev, const QString& serial);
    // An optical drive `dev` ("sr0") with an ISO 9660 disc mounted at `mountPoint`.
    void addCd(const QString& dev, const QString& label, const QString& uuid,
               const QString& mountPoint);
    // An internal disk with one partition (`dev`1) mounted at `mountPoint`.
    void addFixedDisk(const QString& dev, const QString& fs, const QString& label,
                      const QString& uuid, const QString& mountPoint);

    // A mount of anything: a network share, a RAM folder, a bind mount. An empty
    // `deviceNumber` gets a fresh anonymous one.
    void addMount(const QString& source, const QString& mountPoint, const QString& fsType,
                  const QString& fsRoot = QStringLiteral("/"), QString deviceNumber = {});
    void mount(const QString& node, const QString& mountPoint, const QString& fsType);
    void unmount(const QString& mountPoint);
    // The device, its partitions, their udev entries and mounts leave.
    void pull(const QString& dev);

    // udev's properties of any device by its number, e.g. one that is no volume.
    void setUdevProperties(const QString& deviceNumber, const QHash<QString, QString>& props);
    void setUdevProperty(const QString& dev, const QString& key, const QString& value);
    // The device node cannot be read by this user: libblkid learns nothing from it.
    void setNodeUnreadable(const QString& dev, bool unreadable = true);
    // Rewrites one sysfs attribute of a device ("removable", "size").
    void setSysAttribute(const QString& dev, const QString& name, const QByteArray& value);
    QString deviceNumber(const QString& dev) const { return numbers_.value(dev); }
    // The node of a device in the tree ("<root>/dev/sdb1"), e.g. for a file-system image.
    QString nodePath(const QString& dev) const;

private:
    struct Mount {
        int id;
        QString deviceNumber;
        QString fsRoot;
        QString mountPoint;
        QString fsType;
        QString source;
    };

    void addDisk(const QString& dev, const QString& busPath, qint64 size, bool removable,
                 const QHash<QString, QString>& udev);
    void addPartition(const QString& disk, int number, qint64 size,
                      const QHash<QString, QString>& udev);
    static QString partitionName(const QString& disk, int number);
    void linkBlock(const QString& dev, const QString& sysDir);
    QString allocateNumber(const QString& dev, const QString& disk, int partition);
    void writeUdev(const QString& dev, const QHash<QString, QString>& props);
    void writeMountInfo();
    void writeAtomically(const QString& path, const QByteArray& bytes);

    QTemporaryDir dir_;
    QList<Mount> mounts_;
    int nextMountId_ = 20;
    int nextAnonymous_ = 40;
    int nextPort_ = 1;
    QHash<QString, QString> numbers_;  // device name -> "major:minor"
    QHash<QString, QString> sysDirs_;  // device name -> its folder below sys/devices
    QHash<QString, QHash<QString, QString>> udev_;
    TableDeviceSource devices_;
};

// The "FS" properties udev stores for a volume (label also in its encoded form). A FAT
// label is stored in code page 850, as fatlabel and Windows write it.
QHash<QString, QString> udevVolumeProperties(const QString& fs, const QString& version,
                                             const QString& label, const QString& uuid);

}  // namespace qzn::test
