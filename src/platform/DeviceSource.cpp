/*
 * Supplies block-device facts from udev and blkid. `SystemDeviceSource` listens on udev's netlink
 * monitor, filtered to the block subsystem. For each event it emits `blockDeviceChanged` with the
 * device number as "major:minor" text, which `parseDeviceNumber` turns back into a `dev_t` for
 * `properties`. `probe` reads a node's superblock with blkid. When udev or its monitor cannot be
 * set up, `properties` returns empty and no signal comes, but probing still works.
 * `TableDeviceSource` keeps properties in a hash it is told about, emitting the same signal on
 * each change, and probes real nodes unless one is marked unreadable.
 */
#include "platform/DeviceSource.h"

#include <blkid.h>
#include <libudev.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QSocketNotifier>

namespace qzn {

namespace {

// Owners of the libraries' handles: each frees its handle with the library's own call.
template <typename T, auto Free>
struct Freer {
    void operator()(T* handle) const {
        if (handle) Free(handle);
    }
};
using Udev = std::unique_ptr<udev, Freer<udev, udev_unref>>;
using UdevDevice = std::unique_ptr<udev_device, Freer<udev_device, udev_device_unref>>;
using UdevMonitor = std::unique_ptr<udev_monitor, Freer<udev_monitor, udev_monitor_unref>>;
using BlkidProbe = std::unique_ptr<blkid_struct_probe, Freer<blkid_struct_probe, blkid_free_probe>>;

// Example: major 8, minor 1 gives "8:1", the form `parseDeviceNumber` reads back.
QString deviceNumberText(dev_t number) {
    return QStringLiteral("%1:%2").arg(major(number)).arg(minor(number));
}

class SystemDeviceSource : public DeviceSource {
public:
    SystemDeviceSource() : udev_(udev_new()) {
        if (!udev_) return;
        // The "udev" source: events come once udev has run its rules and stored the
        // device's properties, so a look at them then finds them current.
        monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
        // Any failed setup step drops the monitor, so no notifier is made and `receive` never runs
        // on a half-set monitor.
        if (!monitor_ ||
            udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "block", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_.get()) < 0) {
            monitor_.reset();
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_.get()),
                                                      QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &SystemDeviceSource::receive);
    }

    QHash<QString, QString> properties(const QString& deviceNumber) override {
        QHash<QString, QString> props;
        const auto number = parseDeviceNumber(deviceNumber);
        // Empty for unparsable text, for a source without udev, or when udev knows no block device
        // of that number.
        if (!udev_ || !number) return props;
        const UdevDevice device(udev_device_new_from_devnum(udev_.get(), 'b', *number));
        if (!device) return props;
        udev_list_entry* entry = nullptr;
        // Properties are copied into the hash, since the list belongs to the device freed at
        // return.
        udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device.get())) {
            props.insert(QString::fromUtf8(udev_list_entry_get_name(entry)),
                         QString::fromUtf8(udev_list_entry_get_value(entry)));
        }
        return props;
    }

    std::optional<ProbedVolume> probe(const QString& node) override { return probeWithBlkid(node); }

private:
    void receive() {
        // The socket does not block: take every event that waits.
        while (const UdevDevice device{udev_monitor_receive_device(monitor_.get())})
            emit blockDeviceChanged(deviceNumberText(udev_device_get_devnum(device.get())));
    }

    Udev udev_;
    UdevMonitor monitor_;
    // Declared after the monitor, so that it goes before the monitor closes its socket.
    std::unique_ptr<QSocketNotifier> notifier_;
};

QByteArray probeValue(blkid_probe probe, const char* name) {
    const char* data = nullptr;
    size_t length = 0;
    // A failed lookup or null data gives an empty array, so an absent value reads like an empty
    // one.
    if (blkid_probe_lookup_value(probe, name, &data, &length) != 0 || !data) return {};
    // The length counts the closing NUL.
    return QByteArray(data, length > 0 ? qsizetype(length) - 1 : 0);
}

}  // namespace

std::optional<dev_t> parseDeviceNumber(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    // A missing colon or one at the very start gives none, e.g. "8" or ":1".
    if (colon <= 0) return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const uint major = text.left(colon).toUInt(&majorOk);
    // `toUInt` fails on anything but digits, so "8:x" or "8:1:2" also give none.
    const uint minor = text.mid(colon + 1).toUInt(&minorOk);
    if (!majorOk || !minorOk) return std::nullopt;
    return makedev(major, minor);
}

std::unique_ptr<DeviceSource> makeSystemDeviceSource() {
    return std::make_unique<SystemDeviceSource>();
}

std::optional<ProbedVolume> probeWithBlkid(const QString& node) {
    const BlkidProbe probe(blkid_new_probe_from_filename(QFile::encodeName(node).constData()));
    if (!probe) return std::nullopt;
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION |
                                                       BLKID_SUBLKS_UUID | BLKID_SUBLKS_LABEL);
    // 0: one volume found; 1: none; negative: an error, or signatures of several kinds.
    if (blkid_do_safeprobe(probe.get()) != 0) return std::nullopt;
    ProbedVolume volume;
    volume.type = probeValue(probe.get(), "TYPE");
    volume.version = probeValue(probe.get(), "VERSION");
    volume.uuid = probeValue(probe.get(), "UUID");
    volume.label = probeValue(probe.get(), "LABEL");
    // A volume without a type counts as none, even when the probe succeeded.
    if (volume.type.isEmpty()) return std::nullopt;
    return volume;
}

// ---- TableDeviceSource ---------------------------------------------------------------

QHash<QString, QString> TableDeviceSource::properties(const QString& deviceNumber) {
    // An unknown number gives an empty hash, as a missing device does in the system source.
    return devices_.value(deviceNumber);
}

std::optional<ProbedVolume> TableDeviceSource::probe(const QString& node) {
    // Marked nodes fail as an unreadable medium would; all others are probed for real.
    if (unreadable_.contains(node)) return std::nullopt;
    return probeWithBlkid(node);
}

void TableDeviceSource::setProperties(const QString& deviceNumber,
                                      const QHash<QString, QString>& properties) {
    devices_.insert(deviceNumber, properties);
    // The signal is emitted even when the properties are unchanged.
    emit blockDeviceChanged(deviceNumber);
}

void TableDeviceSource::setProperty(const QString& deviceNumber, const QString& key,
                                    const QString& value) {
    // An unknown number first gets an empty entry, which then holds just this key.
    devices_[deviceNumber].insert(key, value);
    emit blockDeviceChanged(deviceNumber);
}

void TableDeviceSource::removeDevice(const QString& deviceNumber) {
    devices_.remove(deviceNumber);
    // The signal comes even for a number that was not in the table.
    emit blockDeviceChanged(deviceNumber);
}

void TableDeviceSource::setUnreadable(const QString& node, bool unreadable) {
    if (unreadable)
        unreadable_.insert(node);
    else
        unreadable_.remove(node);
}

}  // namespace qzn
