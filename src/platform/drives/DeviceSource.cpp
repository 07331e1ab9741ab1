/*
 * Reads block devices through libudev and libblkid, both opened at first use and reached through
 * one table of function pointers. The system source asks udev for a device's properties by its
 * major:minor number and forwards udev's block events as blockDeviceChanged with that number as
 * text. probeWithBlkid reads a node's filesystem type, version, UUID and label. The table source
 * serves properties from a map its caller fills, emitting the same signal on each edit, and still
 * probes real nodes unless one is marked unreadable.
 */
#include "platform/drives/DeviceSource.h"

#include <blkid.h>
#include <dlfcn.h>
#include <libudev.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QSocketNotifier>
#include <type_traits>

namespace qzn {

namespace {

// libudev and libblkid, loaded when the program first looks at a block device rather than
// at every start: a start with fake hardware, or one that never gets that far, is spared
// their loading. Each member is the library's function of the same name.
struct DeviceLibraries {
// Each member takes the exact pointer type of the header's declaration, so a call through it is
// checked against the real signature.
#define QZN_DEVICE_FUNCTION(name) decltype(&::name) name = nullptr
    QZN_DEVICE_FUNCTION(udev_new);
    QZN_DEVICE_FUNCTION(udev_unref);
    QZN_DEVICE_FUNCTION(udev_device_new_from_devnum);
    QZN_DEVICE_FUNCTION(udev_device_get_devnum);
    QZN_DEVICE_FUNCTION(udev_device_get_properties_list_entry);
    QZN_DEVICE_FUNCTION(udev_device_unref);
    QZN_DEVICE_FUNCTION(udev_list_entry_get_next);
    QZN_DEVICE_FUNCTION(udev_list_entry_get_name);
    QZN_DEVICE_FUNCTION(udev_list_entry_get_value);
    QZN_DEVICE_FUNCTION(udev_monitor_new_from_netlink);
    QZN_DEVICE_FUNCTION(udev_monitor_filter_add_match_subsystem_devtype);
    QZN_DEVICE_FUNCTION(udev_monitor_enable_receiving);
    QZN_DEVICE_FUNCTION(udev_monitor_get_fd);
    QZN_DEVICE_FUNCTION(udev_monitor_receive_device);
    QZN_DEVICE_FUNCTION(udev_monitor_unref);
    QZN_DEVICE_FUNCTION(blkid_new_probe_from_filename);
    QZN_DEVICE_FUNCTION(blkid_free_probe);
    QZN_DEVICE_FUNCTION(blkid_probe_enable_superblocks);
    QZN_DEVICE_FUNCTION(blkid_probe_set_superblocks_flags);
    QZN_DEVICE_FUNCTION(blkid_do_safeprobe);
    QZN_DEVICE_FUNCTION(blkid_probe_lookup_value);
#undef QZN_DEVICE_FUNCTION
};

// Loaded once and never unloaded; null when either library or any function is missing, as
// if udev knew no device and libblkid could read none.
const DeviceLibraries* deviceLibraries() {
    // The lambda runs once, on the first call; static initialisation keeps concurrent first calls
    // from loading twice, and a failed load is remembered as null, never retried.
    static const DeviceLibraries* loaded = []() -> const DeviceLibraries* {
        // RTLD_NOW binds each library's own symbols at load, so a broken library fails here rather
        // than at a later call; RTLD_LOCAL keeps their symbols out of the global namespace.
        void* udev = ::dlopen("libudev.so.1", RTLD_NOW | RTLD_LOCAL);
        void* blkid = ::dlopen("libblkid.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!udev || !blkid) return nullptr;
        // Static, so the pointer returned below stays valid for the process's life.
        static DeviceLibraries libraries;
        bool complete = true;
        // Casts each dlsym result to the member's own type and clears complete on any null, so one
        // missing function makes the whole table null and a partial table is never handed out.
        const auto resolve = [&](void* library, auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                ::dlsym(library, name));
            complete = complete && function;
        };
#define QZN_RESOLVE(library, name) resolve(library, libraries.name, #name)
        QZN_RESOLVE(udev, udev_new);
        QZN_RESOLVE(udev, udev_unref);
        QZN_RESOLVE(udev, udev_device_new_from_devnum);
        QZN_RESOLVE(udev, udev_device_get_devnum);
        QZN_RESOLVE(udev, udev_device_get_properties_list_entry);
        QZN_RESOLVE(udev, udev_device_unref);
        QZN_RESOLVE(udev, udev_list_entry_get_next);
        QZN_RESOLVE(udev, udev_list_entry_get_name);
        QZN_RESOLVE(udev, udev_list_entry_get_value);
        QZN_RESOLVE(udev, udev_monitor_new_from_netlink);
        QZN_RESOLVE(udev, udev_monitor_filter_add_match_subsystem_devtype);
        QZN_RESOLVE(udev, udev_monitor_enable_receiving);
        QZN_RESOLVE(udev, udev_monitor_get_fd);
        QZN_RESOLVE(udev, udev_monitor_receive_device);
        QZN_RESOLVE(udev, udev_monitor_unref);
        QZN_RESOLVE(blkid, blkid_new_probe_from_filename);
        QZN_RESOLVE(blkid, blkid_free_probe);
        QZN_RESOLVE(blkid, blkid_probe_enable_superblocks);
        QZN_RESOLVE(blkid, blkid_probe_set_superblocks_flags);
        QZN_RESOLVE(blkid, blkid_do_safeprobe);
        QZN_RESOLVE(blkid, blkid_probe_lookup_value);
#undef QZN_RESOLVE
        return complete ? &libraries : nullptr;
    }();
    return loaded;
}

// Owners of the libraries' handles: each frees its handle with the library's own call.
template <typename T, auto DeviceLibraries::*Free>
struct Freer {
    // A handle only exists once the table has loaded, so the lookup here finds it loaded whenever
    // handle is non-null.
    void operator()(T* handle) const {
        if (handle) (deviceLibraries()->*Free)(handle);
    }
};
using Udev = std::unique_ptr<udev, Freer<udev, &DeviceLibraries::udev_unref>>;
using UdevDevice =
    std::unique_ptr<udev_device, Freer<udev_device, &DeviceLibraries::udev_device_unref>>;
using UdevMonitor =
    std::unique_ptr<udev_monitor, Freer<udev_monitor, &DeviceLibraries::udev_monitor_unref>>;
using BlkidProbe = std::unique_ptr<blkid_struct_probe,
                                   Freer<blkid_struct_probe, &DeviceLibraries::blkid_free_probe>>;

// Formats a device number as major:minor, e.g. major 8, minor 1 gives "8:1", the form
// parseDeviceNumber reads back.
QString deviceNumberText(dev_t number) {
    return QStringLiteral("%1:%2").arg(major(number)).arg(minor(number));
}

class SystemDeviceSource : public DeviceSource {
public:
    // Each failed step returns early and leaves the later members empty: without udev_, properties
    // answers nothing; without monitor_, no signal is ever emitted.
    SystemDeviceSource() : lib_(deviceLibraries()) {
        if (!lib_) return;
        udev_.reset(lib_->udev_new());
        if (!udev_) return;
        // The "udev" source: events come once udev has run its rules and stored the
        // device's properties, so a look at them then finds them current.
        monitor_.reset(lib_->udev_monitor_new_from_netlink(udev_.get(), "udev"));
        // A monitor that cannot filter to block devices or start receiving is dropped, so a
        // half-made socket is never watched.
        if (!monitor_ ||
            lib_->udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "block",
                                                                  nullptr) < 0 ||
            lib_->udev_monitor_enable_receiving(monitor_.get()) < 0) {
            monitor_.reset();
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(lib_->udev_monitor_get_fd(monitor_.get()),
                                                      QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &SystemDeviceSource::receive);
    }

    QHash<QString, QString> properties(const QString& deviceNumber) override {
        QHash<QString, QString> props;
        // A malformed number such as "8" or "x:1" gives empty properties with no udev lookup.
        const auto number = parseDeviceNumber(deviceNumber);
        if (!udev_ || !number) return props;
        // 'b' selects the block device of that number; the owner unrefs it when the function
        // returns.
        const UdevDevice device(lib_->udev_device_new_from_devnum(udev_.get(), 'b', *number));
        if (!device) return props;
        // Walks udev's property list to its end; a repeated name would replace the earlier value
        // in the hash.
        for (udev_list_entry* entry = lib_->udev_device_get_properties_list_entry(device.get());
             entry; entry = lib_->udev_list_entry_get_next(entry)) {
            props.insert(QString::fromUtf8(lib_->udev_list_entry_get_name(entry)),
                         QString::fromUtf8(lib_->udev_list_entry_get_value(entry)));
        }
        return props;
    }

    // This source probes every node; only the table source can refuse one.
    std::optional<ProbedVolume> probe(const QString& node) override { return probeWithBlkid(node); }

private:
    void receive() {
        // The socket does not block: take every event that waits.
        while (const UdevDevice device{lib_->udev_monitor_receive_device(monitor_.get())})
            emit blockDeviceChanged(deviceNumberText(lib_->udev_device_get_devnum(device.get())));
    }

    const DeviceLibraries* lib_;
    Udev udev_;
    UdevMonitor monitor_;
    // Declared after the monitor, so that it goes before the monitor closes its socket.
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Gives the named probe value without its closing NUL, or an empty array when blkid has no such
// value.
QByteArray probeValue(const DeviceLibraries& lib, blkid_probe probe, const char* name) {
    const char* data = nullptr;
    size_t length = 0;
    if (lib.blkid_probe_lookup_value(probe, name, &data, &length) != 0 || !data) return {};
    // The length counts the closing NUL.
    return QByteArray(data, length > 0 ? qsizetype(length) - 1 : 0);
}

}  // namespace

// Reads decimal "major:minor": "8:17" gives makedev(8, 17). No colon, a leading colon, or either
// side failing toUInt (an empty minor as in "8:", or a second colon as in "8:1:2") gives nullopt.
std::optional<dev_t> parseDeviceNumber(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0) return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const uint major = text.left(colon).toUInt(&majorOk);
    const uint minor = text.mid(colon + 1).toUInt(&minorOk);
    if (!majorOk || !minorOk) return std::nullopt;
    return makedev(major, minor);
}

// Always makes a source; without the libraries it reports no events and knows no device.
std::unique_ptr<DeviceSource> makeSystemDeviceSource() {
    return std::make_unique<SystemDeviceSource>();
}

// Shared by both sources: nullopt when the libraries are missing, the node cannot be opened, the
// probe is not a single clear result, or no type was read.
std::optional<ProbedVolume> probeWithBlkid(const QString& node) {
    const DeviceLibraries* lib = deviceLibraries();
    if (!lib) return std::nullopt;
    const BlkidProbe probe(lib->blkid_new_probe_from_filename(QFile::encodeName(node).constData()));
    if (!probe) return std::nullopt;
    // Only the superblock chain runs, asked for just the four values read below.
    lib->blkid_probe_enable_superblocks(probe.get(), 1);
    lib->blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_TYPE | BLKID_SUBLKS_VERSION |
                                                            BLKID_SUBLKS_UUID | BLKID_SUBLKS_LABEL);
    // 0: one volume found; 1: none; negative: an error, or signatures of several kinds.
    if (lib->blkid_do_safeprobe(probe.get()) != 0) return std::nullopt;
    ProbedVolume volume;
    volume.type = probeValue(*lib, probe.get(), "TYPE");
    volume.version = probeValue(*lib, probe.get(), "VERSION");
    volume.uuid = probeValue(*lib, probe.get(), "UUID");
    volume.label = probeValue(*lib, probe.get(), "LABEL");
    // A volume with no type counts as none found, whatever else was read.
    if (volume.type.isEmpty()) return std::nullopt;
    return volume;
}

// ---- TableDeviceSource ---------------------------------------------------------------

QHash<QString, QString> TableDeviceSource::properties(const QString& deviceNumber) {
    // An unknown number gives an empty hash, as udev does for a device it does not know.
    return devices_.value(deviceNumber);
}

std::optional<ProbedVolume> TableDeviceSource::probe(const QString& node) {
    // A marked node fails as an unreadable one would; any other goes to the real blkid probe, so
    // it must exist on disk to be found.
    if (unreadable_.contains(node)) return std::nullopt;
    return probeWithBlkid(node);
}

// Replaces the whole property set, unlike setProperty, and announces the change as a udev event
// would.
void TableDeviceSource::setProperties(const QString& deviceNumber,
                                      const QHash<QString, QString>& properties) {
    devices_.insert(deviceNumber, properties);
    emit blockDeviceChanged(deviceNumber);
}

void TableDeviceSource::setProperty(const QString& deviceNumber, const QString& key,
                                    const QString& value) {
    // operator[] creates an unknown device, so one call can add a device with a single property.
    devices_[deviceNumber].insert(key, value);
    emit blockDeviceChanged(deviceNumber);
}

void TableDeviceSource::removeDevice(const QString& deviceNumber) {
    // Emits even for a number that was never set, so listeners see a signal for a device with no
    // properties.
    devices_.remove(deviceNumber);
    emit blockDeviceChanged(deviceNumber);
}

// Emits nothing; the next probe of the node sees the new setting.
void TableDeviceSource::setUnreadable(const QString& node, bool unreadable) {
    if (unreadable)
        unreadable_.insert(node);
    else
        unreadable_.remove(node);
}

}  // namespace qzn
