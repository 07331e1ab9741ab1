#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace qzn {

// What libblkid reads from a volume's superblock, as the volume stores it.
struct ProbedVolume {
    QByteArray type;     // "vfat", "exfat", "ntfs", "iso9660", ...
    QByteArray version;  // "FAT12", "FAT16", "FAT32", ...; empty when the type has none
    QByteArray uuid;     // "1A2B-3C4D" for FAT
    QByteArray label;    // the stored bytes without trailing blanks (FAT: code page 850)
};

// What the system's device libraries tell about block devices: udev's properties of a
// device, a probe of a volume's superblock (libblkid), and a signal each time udev has dealt
// with a change of a block device. The drive layer reads devices through this alone, so
// that tests can hand in tables of udev properties.
class DeviceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // udev's properties of the block device numbered "major:minor"; empty when udev
    // knows no such device.
    virtual QHash<QString, QString> properties(const QString& deviceNumber) = 0;
    // The superblock of the volume on a device node (or image file); nothing when the node
    // cannot be opened (a user without rights to the device) or holds no volume libblkid
    // knows, or more than one.
    virtual std::optional<ProbedVolume> probe(const QString& node) = 0;

signals:
    // A block device came, changed or went, and udev has finished with it.
    void blockDeviceChanged(const QString& deviceNumber);
};

// The device number "major:minor" as the kernel's dev_t; nothing for any other text.
std::optional<dev_t> parseDeviceNumber(const QString& text);

// The running system's: libudev (with a monitor of the "block" subsystem) and libblkid.
std::unique_ptr<DeviceSource> makeSystemDeviceSource();

// libblkid's probe of a device node or image file, as DeviceSource::probe describes it.
std::optional<ProbedVolume> probeWithBlkid(const QString& node);

// Devices described by tables of udev properties, for tests and for trees without udev.
// Probes read the node with libblkid, unless the node is marked unreadable. Every change
// of a device is announced at once.
class TableDeviceSource : public DeviceSource {
    Q_OBJECT
public:
    using DeviceSource::DeviceSource;

    QHash<QString, QString> properties(const QString& deviceNumber) override;
    std::optional<ProbedVolume> probe(const QString& node) override;

    // Replaces the properties of a device (adding it when new) and announces the change.
    void setProperties(const QString& deviceNumber, const QHash<QString, QString>& properties);
    void setProperty(const QString& deviceNumber, const QString& key, const QString& value);
    // The device leaves, announced.
    void removeDevice(const QString& deviceNumber);
    // A probe of `node` fails as it does for a user who may not read the device.
    void setUnreadable(const QString& node, bool unreadable);

private:
    QHash<QString, QHash<QString, QString>> devices_;
    QSet<QString> unreadable_;
};

}  // namespace qzn
