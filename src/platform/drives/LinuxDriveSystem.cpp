#include "platform/drives/LinuxDriveSystem.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/drives/DeviceMonitor.h"
#include "platform/drives/DeviceSource.h"
#include "platform/drives/Udisks2Client.h"
#include "platform/drives/core/VolumeTools.h"
#include "platform/files/core/PathCase.h"
#include "platform/text/core/Cp1252.h"

namespace qzn {

namespace {

const QString kSlash = QStringLiteral("/");

// sysfs and udev files are small and many; plain reads keep a rescan cheap.
QByteArray readAllOf(const QString& path) {
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fd);
    return bytes;
}

QString readLine(const QString& path) { return QString::fromUtf8(readAllOf(path)).trimmed(); }

// The mount table writes blanks, tabs, newlines and backslashes in octal.
QString unescapeMountField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QString chopTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

// FAT keeps its label in the OEM code page; other file systems store Unicode, which
// udev and libblkid hand on as UTF-8.
QString decodeUnicodeLabel(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? cp1252::decode(bytes) : text;
}

bool isFatMountType(const QString& type) {
    return type == QLatin1String("vfat") || type == QLatin1String("msdos");
}

// Flash-media flags that udisks' rules set for thumb drives and card readers whose disk
// does not call itself removable.
bool hasFlashMediaFlag(const QHash<QString, QString>& udev) {
    if (udev.value(QStringLiteral("ID_BUS")) != QLatin1String("usb")) return false;
    for (auto it = udev.cbegin(); it != udev.cend(); ++it) {
        const bool flag = it.key() == QLatin1String("ID_DRIVE_THUMB") ||
                          it.key().startsWith(QLatin1String("ID_DRIVE_FLASH"));
        if (flag && it.value() == QLatin1String("1")) return true;
    }
    return false;
}

// Partitions that only hold other partitions.
bool isContainerPartition(const QHash<QString, QString>& udev) {
    static const QSet<QString> types = {QStringLiteral("0x5"), QStringLiteral("0xf"),
                                        QStringLiteral("0x85")};
    return types.contains(udev.value(QStringLiteral("ID_PART_ENTRY_TYPE")));
}

// sysfs reaches each block device's folder through relative links in class/block and
// dev/block; one readlink finds it. Empty when the link is missing.
QString followSysLink(const QString& link) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    if (n < 0 || n >= ssize_t(sizeof target)) return QString();
    const QString to = QFile::decodeName(QByteArray(target, n));
    return QDir::cleanPath(to.startsWith(QLatin1Char('/')) ? to
                                                           : QFileInfo(link).path() + kSlash + to);
}

// Where a mount's device stands in sysfs: by its number, else by its node's name.
QString sysfsDirOfMount(const QString& root, const MountRow& row) {
    QString dir;
    if (!row.deviceNumber.startsWith(QLatin1String("0:")))
        dir = followSysLink(root + QStringLiteral("/sys/dev/block/") + row.deviceNumber);
    if (dir.isEmpty())
        dir = followSysLink(root + QStringLiteral("/sys/class/block/") +
                            QFileInfo(row.source).fileName());
    return dir;
}

// An SD card in a card reader on the machine's own bus: the kernel does not call it
// removable, but Windows does. Soldered memory ("MMC", eMMC) is a fixed disk.
bool isMemoryCard(const QString& diskDir) {
    return QFileInfo(diskDir).fileName().startsWith(QLatin1String("mmcblk")) &&
           readLine(diskDir + QStringLiteral("/device/type")) == QLatin1String("SD");
}

bool hasPartitions(const QString& diskDir) {
    const QDir dir(diskDir);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(dir.filePath(sub + QStringLiteral("/partition")))) return true;
    return false;
}

// A block device as sysfs and udev describe it.
struct BlockDevice {
    QString name;
    QString number;
    bool partition = false;
    bool removable = false;
    bool cdrom = false;
    qint64 size = 0;
    QString identity;
    QString device;
    QHash<QString, QString> udev;
};

BlockDevice describeBlockDevice(const QString& root, DeviceSource& devices, const QString& sysDir,
                                const QString& number) {
    BlockDevice d;
    d.name = QFileInfo(sysDir).fileName();
    d.number = number;
    const QString partition = readLine(sysDir + QStringLiteral("/partition"));
    d.partition = !partition.isEmpty();
    d.size = readLine(sysDir + QStringLiteral("/size")).toLongLong();
    const QString diskDir = d.partition ? QFileInfo(sysDir).path() : sysDir;
    d.udev = devices.properties(d.number);
    const QHash<QString, QString> diskUdev =
        d.partition ? devices.properties(readLine(diskDir + QStringLiteral("/dev"))) : d.udev;
    d.removable = readLine(diskDir + QStringLiteral("/removable")) == QLatin1String("1") ||
                  hasFlashMediaFlag(diskUdev) || isMemoryCard(diskDir);
    d.cdrom = d.udev.value(QStringLiteral("ID_CDROM")) == QLatin1String("1") ||
              d.name.startsWith(QLatin1String("sr"));

    // The device as attached now: its number and where it sits. A copy of a stick in
    // another port differs in both.
    const QString place = QStringLiteral("sysfs:/") + QDir(root).relativeFilePath(sysDir);
    d.device = QStringLiteral("block:%1 %2").arg(number, place);

    // The file system's UUID follows the volume to any port; a medium without one is known
    // by its device's serial number, else by where it sits in the machine.
    const QString uuid = d.udev.value(QStringLiteral("ID_FS_UUID"));
    QString serial = d.udev.value(QStringLiteral("ID_SERIAL"));
    if (serial.isEmpty()) serial = diskUdev.value(QStringLiteral("ID_SERIAL"));
    if (!uuid.isEmpty()) {
        d.identity = QStringLiteral("uuid:") + uuid;
    } else if (!serial.isEmpty()) {
        d.identity = QStringLiteral("serial:") + serial;
        if (d.partition) d.identity += QLatin1Char('#') + partition;
    } else {
        d.identity = place;
    }
    return d;
}

LinuxDriveSystem::Seen seenFromDevice(const BlockDevice& d) {
    LinuxDriveSystem::Seen s;
    s.volume.device = d.device;
    s.volume.identity = d.identity;
    s.volume.removable = d.removable;
    s.volume.cdrom = d.cdrom;
    s.volume.size = d.size;
    s.deviceNode = QStringLiteral("/dev/") + d.name;
    s.udev = d.udev;
    return s;
}

std::optional<std::uint32_t> fatVolumeIdOfMount(const QString& mountPoint) {
    const int fd =
        ::open(QFile::encodeName(mountPoint).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    __u32 id = 0;
    const int rc = ::ioctl(fd, FAT_IOCTL_GET_VOLUME_ID, &id);
    ::close(fd);
    if (rc != 0) return std::nullopt;
    return std::uint32_t(id);
}

// FAT reports its clusters as the blocks of statfs; the count decides FAT32 as Windows does.
std::optional<QString> fatNameOfMount(const QString& mountPoint) {
    struct statfs st {};
    if (::statfs(QFile::encodeName(mountPoint).constData(), &st) != 0) return std::nullopt;
    return st.f_blocks >= 65525 ? QStringLiteral("FAT32") : QStringLiteral("FAT");
}

QString findTool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    // Debian keeps dosfstools in sbin, which a user's PATH lacks.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// The characters the relabel paths can write. Both end in dosfstools' fatlabel: UDisks2
// relabels FAT through libblockdev, which runs fatlabel with LC_ALL=C, and fatlabel 4.2
// refuses any label that is not ASCII in that locale (and in every other, as it never
// reads the locale). Windows would take the whole of code page 850.
constexpr LabelCharset kRelabelCharset = LabelCharset::Ascii;

int runTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) return ENOENT;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return ETIMEDOUT;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? 0 : EIO;
}

// Overwrites a whole volume with zeros, as a full format does, letting the program's events
// run between blocks (user input aside) so that its window stays drawn.
int zeroFill(const QString& node) {
    const int fd = ::open(QFile::encodeName(node).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    int rc = size < 0 || ::lseek(fd, 0, SEEK_SET) < 0 ? errno : 0;
    const QByteArray zeros(1 << 20, '\0');
    for (off_t done = 0; rc == 0 && done < size;) {
        const size_t want = size_t(std::min<off_t>(zeros.size(), size - done));
        const ssize_t n = ::write(fd, zeros.constData(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            rc = n < 0 ? errno : EIO;
            break;
        }
        done += n;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (rc == 0 && ::fsync(fd) != 0) rc = errno;
    ::close(fd);
    return rc;
}

class SystemMountControl : public MountControl {
public:
    int unmount(const QString& mountPoint) override {
        return ::umount2(QFile::encodeName(mountPoint).constData(), 0) == 0 ? 0 : errno;
    }
    int mount(const QString& node, const QString& mountPoint, const QString& fsType) override {
        const QString tool = findTool(QStringLiteral("mount"));
        if (tool.isEmpty()) return ENOENT;
        return runTool(tool, {QStringLiteral("-t"), fsType, node, mountPoint}, 60000);
    }
};

// The paths of the system that a format must never take away.
// The system stands on the volumes that hold these folders (and /home), and on every volume
// mounted at or below one of them but "/" (a FAT /boot/efi on a removable disk is one).
const QStringList kSystemPaths = {QStringLiteral("/"), QStringLiteral("/boot"),
                                  QStringLiteral("/efi"), QStringLiteral("/usr"),
                                  QStringLiteral("/var")};

// The folders of the user and of the running program, as this process sees them.
QStringList ownFolders() {
    QStringList folders = {QDir::homePath()};
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    return folders;
}

}  // namespace

// ---- Helpers -------------------------------------------------------------------------

std::unique_ptr<MountControl> makeSystemMountControl() {
    return std::make_unique<SystemMountControl>();
}

QList<MountRow> parseMountInfo(const QByteArray& text) {
    QList<MountRow> rows;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 6 || dash < 6 || dash + 2 >= f.size()) continue;
        MountRow row;
        row.deviceNumber = QString::fromLatin1(f[2]);
        row.root = unescapeMountField(f[3]);
        row.mountPoint = unescapeMountField(f[4]);
        row.fsType = QString::fromUtf8(f[dash + 1]);
        row.source = unescapeMountField(f[dash + 2]);
        rows.append(row);
    }
    return rows;
}

QString windowsFileSystemName(const QString& probedType, const QString& probedVersion,
                              const QString& mountType) {
    const QString type = probedType.isEmpty() ? mountType : probedType;
    if (isFatMountType(type))
        return probedVersion == QLatin1String("FAT32") ? QStringLiteral("FAT32")
                                                       : QStringLiteral("FAT");
    if (type == QLatin1String("exfat")) return QStringLiteral("exFAT");
    if (type == QLatin1String("ntfs") || type == QLatin1String("ntfs3"))
        return QStringLiteral("NTFS");
    if (type == QLatin1String("iso9660")) return QStringLiteral("CDFS");
    if (type == QLatin1String("udf")) return QStringLiteral("UDF");
    return type;
}

std::optional<std::uint32_t> serialFromUuid(const QString& windowsFs, const QString& uuid) {
    static const QRegularExpression fatForm(QStringLiteral("^[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}$"));
    static const QRegularExpression ntfsForm(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    bool ok = false;
    std::uint32_t serial = 0;
    if (isFatFileSystem(windowsFs) || windowsFs == QLatin1String("exFAT")) {
        if (fatForm.match(uuid).hasMatch())
            serial = QString(uuid).remove(QLatin1Char('-')).toUInt(&ok, 16);
    } else if (windowsFs == QLatin1String("NTFS")) {
        // Windows shows the low half of the 64-bit NTFS serial.
        if (ntfsForm.match(uuid).hasMatch()) serial = uuid.right(8).toUInt(&ok, 16);
    }
    return ok ? std::optional(serial) : std::nullopt;
}

QByteArray decodeUdevValue(const QString& encoded) {
    const QByteArray in = encoded.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return out;
}

QString volumeLabelText(const QString& windowsFs, const QByteArray& bytes) {
    return chopTrailingBlanks(isFatFileSystem(windowsFs) ? decodeFatLabel(bytes)
                                                         : decodeUnicodeLabel(bytes));
}

// ---- LinuxDriveSystem ----------------------------------------------------------------

LinuxDriveSystem::LinuxDriveSystem(const QString& root, DeviceSource* devices, QObject* parent)
    : DriveSystem(parent),
      root_(QDir(root).absolutePath()),
      live_(QDir(root).canonicalPath() == kSlash) {
    if (!devices) {
        ownDevices_ = live_ ? makeSystemDeviceSource() : std::make_unique<TableDeviceSource>();
        devices = ownDevices_.get();
    }
    devices_ = devices;
    if (live_) {
        udisks_ = std::make_unique<Udisks2Client>();
        ownMounts_ = makeSystemMountControl();
        mounts_ = ownMounts_.get();
    }
    monitor_ = new DeviceMonitor(root_, *devices_, this);
    current_ = readTable();
    connect(monitor_, &DeviceMonitor::changed, this, &LinuxDriveSystem::rescan);
    connect(devices_, &DeviceSource::blockDeviceChanged, this,
            &LinuxDriveSystem::forgetPendingLabels);
}

LinuxDriveSystem::~LinuxDriveSystem() = default;

QList<DriveEntry> LinuxDriveSystem::drives() { return current_; }

QList<DriveEntry> LinuxDriveSystem::readTable() {
    QList<DriveEntry> table = table_.update(volumesOf(readSystem()));
    for (DriveEntry& e : table)
        if (!e.root.isEmpty()) e.root = hostPath(e.root);
    return table;
}

void LinuxDriveSystem::setUdisks(std::unique_ptr<Udisks2Client> udisks) {
    udisks_ = std::move(udisks);
}

void LinuxDriveSystem::rescan() {
    // A relabel or format takes in its changes once it is done.
    if (rescansHeld_ > 0) return;
    const QList<DriveEntry> before = std::exchange(current_, readTable());
    pendingLabels_.removeIf([&](const auto& pending) {
        return std::none_of(current_.cbegin(), current_.cend(),
                            [&](const DriveEntry& e) { return e.deviceId == pending.key(); });
    });
    announceChanges(before, current_);
}

void LinuxDriveSystem::forgetPendingLabels(const QString& deviceNumber) {
    pendingLabels_.removeIf(
        [&](const auto& pending) { return pending.value().deviceNumber == deviceNumber; });
}

std::optional<LinuxDriveSystem::Seen> LinuxDriveSystem::seenOf(const DriveEntry& entry,
                                                               QList<MountRow>* mounts) const {
    // A drive with a root is a mount: the media that are not mounted need no look.
    const QList<Seen> seen = readSystem(entry.root.isEmpty(), mounts);
    // From the end: the mount made last on a folder is the one in view.
    for (auto it = seen.crbegin(); it != seen.crend(); ++it) {
        const QString root =
            it->volume.mountPoint.isEmpty() ? QString() : hostPath(it->volume.mountPoint);
        if (it->volume.device == entry.deviceId && root == entry.root) return *it;
    }
    return std::nullopt;
}

VolumeFacts LinuxDriveSystem::volumeFacts(QChar letter) {
    const auto entry = drive(letter);
    if (!entry) return {};
    const auto seen = seenOf(*entry);
    return seen ? factsOf(*seen) : VolumeFacts{};
}

LabelProblem LinuxDriveSystem::labelProblem(QChar letter, const QString& label) {
    const auto entry = drive(letter);
    if (!entry) return LabelProblem::NoDrive;
    const auto seen = seenOf(*entry);
    if (!seen) return LabelProblem::NoMedium;
    return labelProblemOf(*seen, label);
}

LabelProblem LinuxDriveSystem::labelProblemOf(const Seen& seen, const QString& label) const {
    const VolumeFacts facts = factsOf(seen);
    if (!facts.readable || !isFatFileSystem(facts.fileSystem)) return LabelProblem::NotSupported;
    return fatLabelProblem(label, kRelabelCharset);
}

int LinuxDriveSystem::setLabel(QChar letter, const QString& label) {
    const auto entry = drive(letter);
    if (!entry) return labelProblemErrno(LabelProblem::NoDrive);
    // The look for protected data reads the volume, and the relabel goes on with that reading.
    std::optional<Seen> seen;
    if (holdsProtectedData(*entry, {}, seen)) return labelProblemErrno(LabelProblem::NotSupported);
    if (!seen) return labelProblemErrno(LabelProblem::NoMedium);
    if (const LabelProblem problem = labelProblemOf(*seen, label); problem != LabelProblem::None)
        return labelProblemErrno(problem);
    return workOn(entry->letter, [&] {
        const int rc = relabel(*seen, label);
        if (rc == 0) pendingLabels_.insert(entry->deviceId, {label, seen->volume.deviceNumber});
        return rc;
    });
}

int LinuxDriveSystem::format(QChar letter, const QString& fileSystem, const QString& label,
                             bool quick) {
    const auto entry = drive(letter);
    // The look for protected data reads the volume, and the format goes on with that reading.
    std::optional<Seen> seen;
    const int refusal = formatRefusal(entry, fileSystem, label, kRelabelCharset,
                                      [&] { return holdsProtectedData(*entry, {}, seen); });
    if (refusal != 0) return refusal;
    if (!seen) return ENOMEDIUM;
    return workOn(entry->letter, [&] { return formatVolume(*seen, fileSystem, label, quick); });
}

int LinuxDriveSystem::workOn(QChar letter, const std::function<int()>& work) {
    int rc = 0;
    {
        LetterAtWork atWork(*this, letter);
        ++rescansHeld_;
        rc = work();
        --rescansHeld_;
    }
    // Read once the letter is free again: the volume the work changed stays the same device,
    // so it raises nothing, but a stick pulled meanwhile is announced gone.
    rescan();
    return rc;
}

QString LinuxDriveSystem::udisksObjectOf(const Seen& s) {
    if (!udisks_ || !udisks_->available()) return QString();
    QString number = s.volume.deviceNumber;
    if (number.isEmpty())
        number = readLine(hostPath(QStringLiteral("/sys/class/block/") +
                                   QFileInfo(s.deviceNode).fileName() + QStringLiteral("/dev")));
    return udisks_->blockObject(number, s.deviceNode);
}

int LinuxDriveSystem::withVolumeUnmounted(const Seen& s, const std::function<int()>& work) {
    // The kernel keeps a mounted FAT's root folder and boot sector in memory: writing the
    // device under it is undone or mixed up by the next write through the mount.
    const bool remount = mounts_ && !s.volume.mountPoint.isEmpty();
    if (remount) {
        if (const int rc = mounts_->unmount(s.volume.mountPoint); rc != 0) return rc;
    }
    const int rc = work();
    const int mounted =
        remount ? mounts_->mount(s.deviceNode, s.volume.mountPoint, QStringLiteral("vfat")) : 0;
    return rc != 0 ? rc : mounted;
}

int LinuxDriveSystem::relabel(const Seen& s, const QString& label) {
    if (const QString object = udisksObjectOf(s); !object.isEmpty())
        return udisks_->setLabel(object, label);
    const QString tool = findTool(QStringLiteral("fatlabel"));
    if (tool.isEmpty()) return ENOENT;
    const QString node = hostPath(s.deviceNode);
    if (::access(QFile::encodeName(node).constData(), R_OK | W_OK) != 0) return errno;
    return withVolumeUnmounted(
        s, [&] { return runTool(tool, fatlabelArguments(node, label), 30000); });
}

int LinuxDriveSystem::formatVolume(const Seen& s, const QString& fileSystem, const QString& label,
                                   bool quick) {
    const qint64 size = s.volume.size * 512;
    if (const QString object = udisksObjectOf(s); !object.isEmpty()) {
        if (const int rc = udisks_->unmount(object); rc != 0) return rc;
        const int rc = udisks_->format(object, QStringLiteral("vfat"),
                                       udisksFormatOptions(fileSystem, label, quick, size));
        // Mounted again also after a failed format: the volume may still be the old one.
        const int mounted = udisks_->mount(object);
        return rc != 0 ? rc : mounted;
    }
    const QString tool = findTool(QStringLiteral("mkfs.fat"));
    if (tool.isEmpty()) return ENOENT;
    const QString node = hostPath(s.deviceNode);
    if (::access(QFile::encodeName(node).constData(), R_OK | W_OK) != 0) return errno;
    return withVolumeUnmounted(s, [&] {
        if (!quick) {
            if (const int rc = zeroFill(node); rc != 0) return rc;
        }
        return runTool(tool, mkfsFatArguments(fileSystem, label, node, size), 10 * 60 * 1000);
    });
}

bool LinuxDriveSystem::holdsProtectedData(QChar letter, const QStringList& folders) {
    const auto entry = drive(letter);
    std::optional<Seen> seen;
    return entry && holdsProtectedData(*entry, folders, seen);
}

bool LinuxDriveSystem::holdsProtectedData(const DriveEntry& entry, const QStringList& folders,
                                          std::optional<Seen>& seen) const {
    if (entry.letter == u'C') return true;
    QList<MountRow> mounts;
    seen = seenOf(entry, &mounts);
    if (!seen) return false;
    const QString node = seen->deviceNode;

    // Swap on the device.
    const QList<QByteArray> swaps = readAllOf(hostPath(QStringLiteral("/proc/swaps"))).split('\n');
    for (qsizetype i = 1; i < swaps.size(); ++i)
        if (!node.isEmpty() && swaps[i].split(' ').value(0) == QFile::encodeName(node)) return true;
    if (seen->volume.mountPoint.isEmpty()) return false;
    return systemDevices(mounts, folders).contains(seen->volume.deviceNumber);
}

QSet<QString> LinuxDriveSystem::systemDevices(const QList<MountRow>& mounts,
                                              const QStringList& folders) const {
    QSet<QString> devices;
    // A path belongs to the device of the deepest mount that holds it.
    auto deviceHolding = [&](const QString& hostFolder) {
        const MountRow* deepest = nullptr;
        qsizetype depth = -1;
        for (const MountRow& row : mounts) {
            const QString point = hostPath(row.mountPoint);
            if (isAtOrBelow(hostFolder, point) && point.size() >= depth) {
                deepest = &row;
                depth = point.size();
            }
        }
        if (deepest) devices.insert(deepest->deviceNumber);
    };
    for (const QString& path : kSystemPaths + QStringList{QStringLiteral("/home")})
        deviceHolding(hostPath(path));
    for (const QString& folder : ownFolders() + folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        deviceHolding(QDir::cleanPath(canonical.isEmpty() ? folder : canonical));
    }
    for (const MountRow& row : mounts)
        for (qsizetype i = 1; i < kSystemPaths.size(); ++i)
            if (isAtOrBelow(row.mountPoint, kSystemPaths[i])) devices.insert(row.deviceNumber);
    return devices;
}

QList<ObservedVolume> LinuxDriveSystem::volumesOf(const QList<Seen>& seen) {
    QList<ObservedVolume> volumes;
    volumes.reserve(seen.size());
    for (const Seen& s : seen) volumes.append(s.volume);
    return volumes;
}

QList<LinuxDriveSystem::Seen> LinuxDriveSystem::readSystem(bool withUnmountedMedia,
                                                           QList<MountRow>* mountsRead) const {
    QList<Seen> seen;
    // Bind mounts show one device several times; its sysfs and udev entries are read once.
    QHash<QString, BlockDevice> described;
    auto describe = [&](const QString& sysDir, const QString& number) -> const BlockDevice& {
        auto it = described.constFind(number);
        if (it == described.constEnd())
            it = described.insert(number, describeBlockDevice(root_, *devices_, sysDir, number));
        return *it;
    };
    const QDir root(root_);
    const QString classDir = root.filePath(QStringLiteral("sys/class/block"));
    const bool haveSysfs = QFileInfo::exists(classDir);
    QSet<QString> mountedDevices;

    const QList<MountRow> mounts =
        parseMountInfo(readAllOf(root.filePath(QStringLiteral("proc/self/mountinfo"))));
    if (mountsRead) *mountsRead = mounts;
    const QSet<QString> system = systemDevices(mounts, {});
    for (const MountRow& row : mounts) {
        Seen s;
        if (row.source.startsWith(QLatin1String("/dev/"))) {
            const QString sysDir = sysfsDirOfMount(root_, row);
            const QString number =
                sysDir.isEmpty() ? QString() : readLine(sysDir + QStringLiteral("/dev"));
            if (!number.isEmpty()) {
                s = seenFromDevice(describe(sysDir, number));
                mountedDevices.insert(number);
            } else if (haveSysfs && row.mountPoint != kSlash) {
                // The device has gone and its file system is about to be unmounted.
                continue;
            } else {
                s.volume.identity = QStringLiteral("device:") + row.source;
                s.volume.device = QStringLiteral("device:%1 %2").arg(row.deviceNumber, row.source);
                s.deviceNode = row.source;
            }
        } else {
            s.volume.identity = QStringLiteral("mount:%1 %2").arg(row.source, row.mountPoint);
            s.volume.device = s.volume.identity;
        }
        s.volume.source = row.source;
        s.volume.deviceNumber = row.deviceNumber;
        s.volume.mountRoot = row.root;
        s.volume.mountPoint = row.mountPoint;
        s.volume.fsType = row.fsType;
        // The disk the system runs from is no thumbdrive, however it is attached, as Windows
        // shows a disk it was started from as a fixed disk.
        if (system.contains(row.deviceNumber)) s.volume.removable = false;
        seen.append(s);
    }
    if (!withUnmountedMedia) return seen;

    // Removable media that are not mounted: those without a file system are drives too.
    const QDir classes(classDir);
    for (const QString& name : classes.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString sysDir = followSysLink(classes.filePath(name));
        const QString number =
            sysDir.isEmpty() ? QString() : readLine(sysDir + QStringLiteral("/dev"));
        if (number.isEmpty() || mountedDevices.contains(number)) continue;
        const BlockDevice& d = describe(sysDir, number);
        if (!d.removable && !d.cdrom) continue;
        if (d.partition ? isContainerPartition(d.udev) : hasPartitions(sysDir)) continue;
        Seen s = seenFromDevice(d);
        s.volume.source = s.deviceNode;
        s.volume.mountableFs =
            d.udev.value(QStringLiteral("ID_FS_USAGE")) == QLatin1String("filesystem");
        seen.append(s);
    }
    return seen;
}

VolumeFacts LinuxDriveSystem::factsOf(const Seen& s) const {
    VolumeFacts facts;
    // A medium that is not mounted holds nothing Windows could read.
    if (s.volume.mountPoint.isEmpty()) return facts;
    facts.readable = true;

    const QString udevType = s.udev.value(QStringLiteral("ID_FS_TYPE"));
    const bool fatMount = isFatMountType(s.volume.fsType);
    std::optional<std::uint32_t> serial;

    // A FAT volume (or one udev says nothing of) tells its label, serial and type itself
    // through libblkid where this user may read its device; else udev's copy stands.
    std::optional<ProbedVolume> probed;
    if (!s.deviceNode.isEmpty() && (fatMount || isFatMountType(udevType) || udevType.isEmpty()))
        probed = devices_->probe(hostPath(s.deviceNode));
    if (probed) {
        facts.fileSystem = windowsFileSystemName(
            QString::fromUtf8(probed->type), QString::fromUtf8(probed->version), s.volume.fsType);
        facts.label = volumeLabelText(facts.fileSystem, probed->label);
        serial = serialFromUuid(facts.fileSystem, QString::fromUtf8(probed->uuid));
    } else {
        facts.fileSystem = windowsFileSystemName(
            udevType, s.udev.value(QStringLiteral("ID_FS_VERSION")), s.volume.fsType);
        const QString encodedLabel = s.udev.value(QStringLiteral("ID_FS_LABEL_ENC"));
        facts.label = encodedLabel.isEmpty()
                          ? s.udev.value(QStringLiteral("ID_FS_LABEL"))
                          : volumeLabelText(facts.fileSystem, decodeUdevValue(encodedLabel));
        serial = serialFromUuid(facts.fileSystem, s.udev.value(QStringLiteral("ID_FS_UUID")));
        // udev has not yet read a label just written.
        const auto pending = pendingLabels_.constFind(s.volume.device);
        if (pending != pendingLabels_.constEnd()) facts.label = pending->label;
        if (udevType.isEmpty() && fatMount && live_) {
            if (const auto name = fatNameOfMount(s.volume.mountPoint)) facts.fileSystem = *name;
        }
    }
    if (live_ && fatMount) {
        if (const auto id = fatVolumeIdOfMount(s.volume.mountPoint)) serial = id;
    }

    facts.label = chopTrailingBlanks(facts.label);
    facts.serialKnown = serial.has_value();
    facts.serial = serial.value_or(0);
    return facts;
}

QString LinuxDriveSystem::hostPath(const QString& path) const {
    if (live_) return path;
    return QDir::cleanPath(root_ + kSlash + path);
}

}  // namespace qzn
