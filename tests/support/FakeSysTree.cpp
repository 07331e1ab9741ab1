// Included by path from the benchmarks too, so its own header is named relative to itself.
#include "FakeSysTree.h"

#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cctype>

#include "platform/text/core/Cp850.h"

namespace qzn::test {

namespace {

// Works on the UTF-8 bytes and writes each character that would split or corrupt a mountinfo field
// as a backslash and three octal digits: a space becomes "\040", a tab "\011", a newline "\012"
// and a backslash "\134".
QByteArray escapeMountField(const QString& field) {
    QByteArray out;
    for (const char c : field.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += QStringLiteral("\\%1")
                       .arg(int(static_cast<unsigned char>(c)), 3, 8, QLatin1Char('0'))
                       .toLatin1();
        else
            out += c;
    }
    return out;
}

// udev's encoding of stored bytes for the "_ENC" properties: letters, digits, "#+-.:=@_"
// and whole UTF-8 sequences stay, every other byte becomes "\xNN".
QString udevEncode(const QByteArray& bytes) {
    static const QByteArray plain = "#+-.:=@_";
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        // The length of a whole UTF-8 sequence starting here; 0 for none.
        qsizetype length = 0;
        // Only 0xC2 to 0xF4 can lead a valid UTF-8 sequence, and the lead byte fixes its length:
        // 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4.
        if (u >= 0xC2 && u <= 0xF4) {
            length = u < 0xE0 ? 2 : u < 0xF0 ? 3 : 4;
            // A fresh stateless decoder for each candidate keeps an error in one sequence from
            // carrying into the next. A truncated or malformed sequence falls back to escaping
            // byte by byte.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // The comma expression decodes the candidate bytes only to set the error flag; the
            // decoded text is thrown away.
            if (i + length > bytes.size() || (void(utf8(bytes.mid(i, length))), utf8.hasError()))
                length = 0;
        }
        if (length > 0) {
            out += bytes.mid(i, length);
            i += length;
            continue;
        }
        // isalnum is consulted only below 0x80, so no byte above it is kept on its own. Everything
        // else becomes lowercase hex: a space turns into "\x20", 0xFF into "\xff".
        if ((u < 0x80 && std::isalnum(u)) || plain.contains(char(u)))
            out += char(u);
        else
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        ++i;
    }
    return QString::fromUtf8(out);
}

}  // namespace

// Builds the udev filesystem properties for one volume. An empty fs yields an empty set, as for an
// unformatted volume, and an empty version, uuid or label leaves out its keys.
QHash<QString, QString> udevVolumeProperties(const QString& fs, const QString& version,
                                             const QString& label, const QString& uuid) {
    QHash<QString, QString> p;
    if (fs.isEmpty()) return p;
    p.insert(QStringLiteral("ID_FS_TYPE"), fs);
    p.insert(QStringLiteral("ID_FS_USAGE"), QStringLiteral("filesystem"));
    if (!version.isEmpty()) p.insert(QStringLiteral("ID_FS_VERSION"), version);
    if (!uuid.isEmpty()) {
        p.insert(QStringLiteral("ID_FS_UUID"), uuid);
        p.insert(QStringLiteral("ID_FS_UUID_ENC"), udevEncode(uuid.toUtf8()));
    }
    if (!label.isEmpty()) {
        // For vfat the stored label bytes are the code page 850 encoding whenever cp850::encode
        // yields one. Otherwise, and for every other file system, the UTF-8 bytes are encoded
        // instead.
        const auto oem = fs == QLatin1String("vfat") ? cp850::encode(label) : std::nullopt;
        // The plain property has blanks made into underscores; the encoded one keeps them.
        p.insert(QStringLiteral("ID_FS_LABEL"),
                 QString(label).replace(QLatin1Char(' '), QLatin1Char('_')));
        p.insert(QStringLiteral("ID_FS_LABEL_ENC"), udevEncode(oem ? *oem : label.toUtf8()));
    }
    return p;
}

// Lays out the fake root. It creates the folders the drive code reads, then adds a root disk vda
// mounted on /, the usual pseudo file systems with anonymous device numbers, a loop image, and a
// second mount of vda1.
FakeSysTree::FakeSysTree() {
    const QDir root(dir_.path());
    for (const char* sub :
         {"proc/self", "sys/class/block", "sys/dev/block", "sys/devices", "dev", "media"})
        root.mkpath(QString::fromLatin1(sub));

    addFixedDisk(QStringLiteral("vda"), QStringLiteral("ext4"), QString(),
                 QStringLiteral("5b0c7d1e-8f3a-4a58-9e1d-2c3b4a5d6e7f"), QStringLiteral("/"));
    addMount(QStringLiteral("proc"), QStringLiteral("/proc"), QStringLiteral("proc"));
    addMount(QStringLiteral("sysfs"), QStringLiteral("/sys"), QStringLiteral("sysfs"));
    addMount(QStringLiteral("udev"), QStringLiteral("/dev"), QStringLiteral("devtmpfs"));
    addMount(QStringLiteral("devpts"), QStringLiteral("/dev/pts"), QStringLiteral("devpts"));
    addMount(QStringLiteral("tmpfs"), QStringLiteral("/dev/shm"), QStringLiteral("tmpfs"));
    addMount(QStringLiteral("tmpfs"), QStringLiteral("/run"), QStringLiteral("tmpfs"));
    addMount(QStringLiteral("cgroup2"), QStringLiteral("/sys/fs/cgroup"),
             QStringLiteral("cgroup2"));
    addMount(QStringLiteral("tmpfs"), QStringLiteral("/run/user/1000"), QStringLiteral("tmpfs"));
    addMount(QStringLiteral("portal"), QStringLiteral("/run/user/1000/doc"),
             QStringLiteral("fuse.portal"));
    // A snap package image and a bind mount of a folder of the root disk.
    addDisk(QStringLiteral("loop0"), QStringLiteral("virtual"), 126000, false, {});
    mount(QStringLiteral("/dev/loop0"), QStringLiteral("/snap/core22/1380"),
          QStringLiteral("squashfs"));
    // The bind mount takes vda1's device number with the fsRoot /home/shared, so it shares a
    // device with / but shows a subfolder. addFixedDisk above must run first so that vda1 has a
    // number.
    addMount(QStringLiteral("/dev/vda1"), QStringLiteral("/srv/shared"), QStringLiteral("ext4"),
             QStringLiteral("/home/shared"), deviceNumber(QStringLiteral("vda1")));
}

// Maps a mount point inside the fake root to a real path under the temporary folder. cleanPath
// folds the doubled slash left by a leading "/", so "/media/x" lands in the folder's media/x.
QString FakeSysTree::hostPath(const QString& mountPoint) const {
    return QDir::cleanPath(dir_.path() + QLatin1Char('/') + mountPoint);
}

QString FakeSysTree::nodePath(const QString& dev) const {
    return dir_.path() + QStringLiteral("/dev/") + dev;
}

void FakeSysTree::addUsbStick(const QString& dev, const QString& fs, const QString& version,
                              const QString& label, const QString& uuid,
                              const QString& mountPoint) {
    // Each device takes the next port, which keeps bus paths and host numbers apart: port 3 gives
    // usb1/1-3 and host8.
    const int port = nextPort_++;
    const QString busPath =
        QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-%1/1-%1:1.0/host%2/target%2:0:0/%2:0:0:0")
            .arg(port)
            .arg(port + 5);
    // The serial ends in the uuid without its dashes, or in the device name when there is no uuid.
    const QHash<QString, QString> disk = {
        {QStringLiteral("ID_BUS"), QStringLiteral("usb")},
        {QStringLiteral("ID_TYPE"), QStringLiteral("disk")},
        {QStringLiteral("ID_USB_DRIVER"), QStringLiteral("usb-storage")},
        {QStringLiteral("ID_SERIAL"), QStringLiteral("Generic_Flash_Disk_") +
                                          (uuid.isEmpty() ? dev : QString(uuid).remove('-')) +
                                          QStringLiteral("-0:0")},
        {QStringLiteral("ID_PART_TABLE_TYPE"), QStringLiteral("dos")},
    };
    addDisk(dev, busPath, 15633408, true, disk);
    // The partition keeps the disk's bus and serial properties but drops the partition table type,
    // then gains the volume properties.
    QHash<QString, QString> part = disk;
    part.remove(QStringLiteral("ID_PART_TABLE_TYPE"));
    part.insert(udevVolumeProperties(fs, version, label, uuid));
    part.insert(QStringLiteral("ID_PART_ENTRY_NUMBER"), QStringLiteral("1"));
    part.insert(QStringLiteral("ID_PART_ENTRY_TYPE"), QStringLiteral("0xc"));
    addPartition(dev, 1, 15631360, part);
    if (!mountPoint.isEmpty()) {
        // ntfs-3g mounts through FUSE.
        const QString type = fs == QLatin1String("ntfs") ? QStringLiteral("fuseblk") : fs;
        // The partition node is the disk name followed by 1, for example sdb1.
        mount(QStringLiteral("/dev/") + dev + QLatin1Char('1'), mountPoint, type);
    }
}

void FakeSysTree::addMemoryCard(const QString& dev, const QString& cardType, const QString& fs,
                                const QString& version, const QString& label, const QString& uuid,
                                const QString& mountPoint) {
    // sysfs puts the card below its host, and the disk's "device" link leads to the card,
    // whose "type" says what it is. The kernel marks neither kind removable.
    const QString card =
        QStringLiteral("pci0000:00/0000:00:1c.0/0000:02:00.0/mmc_host/mmc%1/mmc%1:aaaa")
            .arg(nextPort_++);
    // The card folder is made first so its "type" file exists before the disk is placed below it.
    const QString cardDir = root() + QStringLiteral("/sys/devices/") + card;
    QDir().mkpath(cardDir);
    writeAtomically(cardDir + QStringLiteral("/type"), cardType.toLatin1() + '\n');
    const QHash<QString, QString> disk = {
        {QStringLiteral("ID_NAME"), QStringLiteral("SD32G")},
        {QStringLiteral("ID_SERIAL"),
         QStringLiteral("0x") + QString::fromLatin1(dev.toLatin1().toHex())},
        {QStringLiteral("ID_PART_TABLE_TYPE"), QStringLiteral("dos")},
    };
    // addDisk creates the card's block/<dev> folder, which the device link below is written into.
    addDisk(dev, card, 62333952, false, disk);
    const QByteArray deviceLink =
        (cardDir + QStringLiteral("/block/") + dev + QStringLiteral("/device")).toUtf8();
    // Seen from inside block/<dev>, "../.." resolves to the card folder that holds "type". A
    // failed link ends the run.
    if (::symlink("../..", deviceLink.constData()) != 0)
        qFatal("FakeSysTree: cannot link %s", deviceLink.constData());
    QHash<QString, QString> part = disk;
    part.remove(QStringLiteral("ID_PART_TABLE_TYPE"));
    part.insert(udevVolumeProperties(fs, version, label, uuid));
    part.insert(QStringLiteral("ID_PART_ENTRY_NUMBER"), QStringLiteral("1"));
    addPartition(dev, 1, 62331904, part);
    if (!mountPoint.isEmpty())
        mount(QStringLiteral("/dev/") + partitionName(dev, 1), mountPoint, fs);
}

// Lets a test supply the exact udev properties of a disk and its partition. Unlike addUsbStick, it
// mounts partition 1 with the given type no matter what mountPoint holds.
void FakeSysTree::addDiskWithProperties(const QString& dev, bool removable,
                                        const QHash<QString, QString>& diskUdev,
                                        const QHash<QString, QString>& partitionUdev,
                                        const QString& mountPoint, const QString& mountType) {
    const int port = nextPort_++;
    addDisk(
        dev,
        QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-%1/1-%1:1.0/host%2/target%2:0:0/%2:0:0:0")
            .arg(port)
            .arg(port + 5),
        15633408, removable, diskUdev);
    addPartition(dev, 1, 15631360, partitionUdev);
    mount(QStringLiteral("/dev/") + partitionName(dev, 1), mountPoint, mountType);
}

// Adds a removable disk with no partition and no mount. Its bus path stops at the host.
void FakeSysTree::addBlankMedium(const QString& dev, const QString& serial) {
    const int port = nextPort_++;
    addDisk(
        dev,
        QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-%1/1-%1:1.0/host%2").arg(port).arg(port + 5),
        7831552, true,
        {{QStringLiteral("ID_BUS"), QStringLiteral("usb")},
         {QStringLiteral("ID_TYPE"), QStringLiteral("disk")},
         {QStringLiteral("ID_SERIAL"), serial}});
}

// A size of 0 and the ID_DRIVE_FLASH_SD flag give a removable disk with nothing on it, for a card
// reader slot. No partition or mount is added.
void FakeSysTree::addCardReaderSlot(const QString& dev, const QString& serial) {
    const int port = nextPort_++;
    addDisk(
        dev,
        QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-%1/1-%1:1.0/host%2").arg(port).arg(port + 5),
        0, true,
        {{QStringLiteral("ID_BUS"), QStringLiteral("usb")},
         {QStringLiteral("ID_TYPE"), QStringLiteral("disk")},
         {QStringLiteral("ID_DRIVE_FLASH_SD"), QStringLiteral("1")},
         {QStringLiteral("ID_SERIAL"), serial}});
}

// No partition is added, so the CD's volume properties sit on the whole disk and the disk node
// itself is mounted.
void FakeSysTree::addCd(const QString& dev, const QString& label, const QString& uuid,
                        const QString& mountPoint) {
    QHash<QString, QString> props =
        udevVolumeProperties(QStringLiteral("iso9660"), QString(), label, uuid);
    props.insert(QStringLiteral("ID_CDROM"), QStringLiteral("1"));
    props.insert(QStringLiteral("ID_CDROM_MEDIA"), QStringLiteral("1"));
    props.insert(QStringLiteral("ID_BUS"), QStringLiteral("ata"));
    addDisk(dev, QStringLiteral("pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0"), 1400000,
            true, props);
    mount(QStringLiteral("/dev/") + dev, mountPoint, QStringLiteral("iso9660"));
}

// The filesystem version is always "1.0". The disk is always mounted, so an empty mountPoint still
// yields a mount entry.
void FakeSysTree::addFixedDisk(const QString& dev, const QString& fs, const QString& label,
                               const QString& uuid, const QString& mountPoint) {
    const QHash<QString, QString> disk = {
        {QStringLiteral("ID_PART_TABLE_TYPE"), QStringLiteral("gpt")},
        {QStringLiteral("ID_SERIAL"), QStringLiteral("Disk_") + dev},
    };
    addDisk(dev, QStringLiteral("pci0000:00/0000:00:04.0/virtio2"), 134217728, false, disk);
    QHash<QString, QString> part = disk;
    part.remove(QStringLiteral("ID_PART_TABLE_TYPE"));
    part.insert(udevVolumeProperties(fs, QStringLiteral("1.0"), label, uuid));
    part.insert(QStringLiteral("ID_PART_ENTRY_NUMBER"), QStringLiteral("1"));
    addPartition(dev, 1, 134215680, part);
    mount(QStringLiteral("/dev/") + dev + QLatin1Char('1'), mountPoint, fs);
}

// A mount with no device number gets an anonymous one, 0:N, from a counter. Each call rewrites
// mountinfo in full, so the file lists every entry of mounts_ in order.
void FakeSysTree::addMount(const QString& source, const QString& mountPoint, const QString& fsType,
                           const QString& fsRoot, QString deviceNumber) {
    if (deviceNumber.isEmpty()) deviceNumber = QStringLiteral("0:%1").arg(nextAnonymous_++);
    mounts_.append({nextMountId_++, deviceNumber, fsRoot, mountPoint, fsType, source});
    QDir().mkpath(hostPath(mountPoint));
    writeMountInfo();
}

// Looks up the device number by the node's file name, so /dev/sdb1 finds sdb1's number. An unknown
// node gives an empty number, which addMount turns into an anonymous one.
void FakeSysTree::mount(const QString& node, const QString& mountPoint, const QString& fsType) {
    addMount(node, mountPoint, fsType, QStringLiteral("/"),
             numbers_.value(QFileInfo(node).fileName()));
}

// Searches from the end and removes only the newest mount on that point, so stacked mounts come
// off one at a time. An unknown point just rewrites the file unchanged.
void FakeSysTree::unmount(const QString& mountPoint) {
    for (qsizetype i = mounts_.size() - 1; i >= 0; --i) {
        if (mounts_[i].mountPoint != mountPoint) continue;
        mounts_.removeAt(i);
        break;
    }
    writeMountInfo();
}

// Removes a disk and every device whose sysfs folder is the disk's or lies below it: their mounts,
// their class and number links, and all bookkeeping. An unknown name does nothing.
void FakeSysTree::pull(const QString& dev) {
    const QString diskDir = sysDirs_.value(dev);
    if (diskDir.isEmpty()) return;
    QStringList gone;
    for (auto it = sysDirs_.cbegin(); it != sysDirs_.cend(); ++it)
        if (it.value() == diskDir || it.value().startsWith(diskDir + QLatin1Char('/')))
            gone.append(it.key());
    QStringList goneNumbers;
    for (const QString& name : gone) {
        mounts_.removeIf(
            [&](const Mount& m) { return m.source == QStringLiteral("/dev/") + name; });
        QFile::remove(root() + QStringLiteral("/sys/class/block/") + name);
        QFile::remove(root() + QStringLiteral("/sys/dev/block/") + numbers_.value(name));
        goneNumbers << numbers_.value(name);
        sysDirs_.remove(name);
        numbers_.remove(name);
        udev_.remove(name);
    }
    // The sysfs folder goes only after the links into it are removed.
    QDir(root() + QStringLiteral("/sys/devices/") + diskDir).removeRecursively();
    writeMountInfo();
    // devices_ hears of the removals last, once mountinfo and sysfs no longer show the disk.
    for (const QString& number : goneNumbers) devices_.removeDevice(number);
}

void FakeSysTree::setUdevProperties(const QString& deviceNumber,
                                    const QHash<QString, QString>& props) {
    devices_.setProperties(deviceNumber, props);
}

// Merges one key into the device's recorded set and republishes the whole set.
void FakeSysTree::setUdevProperty(const QString& dev, const QString& key, const QString& value) {
    udev_[dev].insert(key, value);
    writeUdev(dev, udev_[dev]);
}

void FakeSysTree::setNodeUnreadable(const QString& dev, bool unreadable) {
    devices_.setUnreadable(nodePath(dev), unreadable);
}

// Writes the value with a trailing newline, like a kernel attribute, into the device's sysfs
// folder.
void FakeSysTree::setSysAttribute(const QString& dev, const QString& name,
                                  const QByteArray& value) {
    writeAtomically(
        root() + QStringLiteral("/sys/devices/") + sysDirs_.value(dev) + QLatin1Char('/') + name,
        value + '\n');
}

// Creates the disk's sysfs folder with its dev, size and removable attributes and a queue folder,
// then links it and publishes its udev properties. The number has to be allocated before
// linkBlock, which names the dev/block link by number.
void FakeSysTree::addDisk(const QString& dev, const QString& busPath, qint64 size, bool removable,
                          const QHash<QString, QString>& udev) {
    const QString sysDir = busPath + QStringLiteral("/block/") + dev;
    const QString number = allocateNumber(dev, QString(), 0);
    const QString full = root() + QStringLiteral("/sys/devices/") + sysDir;
    QDir().mkpath(full + QStringLiteral("/queue"));
    writeAtomically(full + QStringLiteral("/dev"), number.toLatin1() + '\n');
    writeAtomically(full + QStringLiteral("/size"), QByteArray::number(size) + '\n');
    writeAtomically(full + QStringLiteral("/removable"), removable ? "1\n" : "0\n");
    sysDirs_.insert(dev, sysDir);
    linkBlock(dev, sysDir);
    writeUdev(dev, udev);
}

// For example, mmcblk0 gives mmcblk0p1 and sdb gives sdb1.
QString FakeSysTree::partitionName(const QString& disk, int number) {
    // A disk whose name ends in a digit gets a "p" before the partition number.
    return disk + (disk.back().isDigit() ? QStringLiteral("p") : QString()) +
           QString::number(number);
}

// The disk must already be added, because its sysfs folder and device number are the base for the
// partition's.
void FakeSysTree::addPartition(const QString& disk, int number, qint64 size,
                               const QHash<QString, QString>& udev) {
    const QString dev = partitionName(disk, number);
    const QString sysDir = sysDirs_.value(disk) + QLatin1Char('/') + dev;
    const QString devNumber = allocateNumber(dev, disk, number);
    const QString full = root() + QStringLiteral("/sys/devices/") + sysDir;
    QDir().mkpath(full);
    writeAtomically(full + QStringLiteral("/dev"), devNumber.toLatin1() + '\n');
    writeAtomically(full + QStringLiteral("/size"), QByteArray::number(size) + '\n');
    writeAtomically(full + QStringLiteral("/partition"), QByteArray::number(number) + '\n');
    sysDirs_.insert(dev, sysDir);
    linkBlock(dev, sysDir);
    writeUdev(dev, udev);
}

// Both links lead from two folders down into devices/<sysDir>, as the kernel's do. Old links are
// removed first so that re-adding a name replaces them, and a failed link ends the run.
void FakeSysTree::linkBlock(const QString& dev, const QString& sysDir) {
    const QByteArray target = "../../devices/" + sysDir.toUtf8();
    const QByteArray classLink = (root() + QStringLiteral("/sys/class/block/") + dev).toUtf8();
    const QByteArray numberLink =
        (root() + QStringLiteral("/sys/dev/block/") + numbers_.value(dev)).toUtf8();
    ::unlink(classLink.constData());
    ::unlink(numberLink.constData());
    if (::symlink(target.constData(), classLink.constData()) != 0 ||
        ::symlink(target.constData(), numberLink.constData()) != 0)
        qFatal("FakeSysTree: cannot link %s", classLink.constData());
}

// A partition adds its number to the disk's minor, so sdb at 8:16 gives sdb1 8:17. sd and vd disks
// step by 16 per letter (vdb is 254:16), mmcblk1 is 179:8, sr0 is 11:0 and loop0 is 7:0. Any other
// name gets 259 with the count of names already numbered.
QString FakeSysTree::allocateNumber(const QString& dev, const QString& disk, int partition) {
    QString number;
    if (!disk.isEmpty()) {
        const QString base = numbers_.value(disk);
        number = base.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') +
                 QString::number(base.section(QLatin1Char(':'), 1).toInt() + partition);
    } else if ((dev.startsWith(QLatin1String("sd")) || dev.startsWith(QLatin1String("vd"))) &&
               dev.size() == 3) {
        const int major = dev.startsWith(QLatin1String("sd")) ? 8 : 254;
        number = QStringLiteral("%1:%2").arg(major).arg((dev[2].unicode() - u'a') * 16);
    } else if (dev.startsWith(QLatin1String("mmcblk"))) {
        number = QStringLiteral("179:%1").arg(dev.mid(6).toInt() * 8);
    } else if (dev.startsWith(QLatin1String("sr"))) {
        number = QStringLiteral("11:") + dev.mid(2);
    } else if (dev.startsWith(QLatin1String("loop"))) {
        number = QStringLiteral("7:") + dev.mid(4);
    } else {
        number = QStringLiteral("259:%1").arg(numbers_.size());
    }
    numbers_.insert(dev, number);
    return number;
}

// Keeps its own copy, so setUdevProperty can later add one key, and hands the set to devices_
// under the device number.
void FakeSysTree::writeUdev(const QString& dev, const QHash<QString, QString>& props) {
    udev_[dev] = props;
    devices_.setProperties(numbers_.value(dev), props);
}

// Writes one line per mount in mountinfo's layout: id, parent id, major:minor, root, mount point,
// options, a shared tag, "-", type, source and superblock options.
void FakeSysTree::writeMountInfo() {
    QByteArray text;
    for (const Mount& m : mounts_) {
        // The mount with id 20 gets parent 1 and every other mount gets parent 20, which makes 20
        // the root of the tree.
        text += QByteArray::number(m.id) + ' ' + QByteArray::number(m.id == 20 ? 1 : 20) + ' ' +
                m.deviceNumber.toLatin1() + ' ' + escapeMountField(m.fsRoot) + ' ' +
                escapeMountField(m.mountPoint) +
                " rw,nosuid,relatime shared:" + QByteArray::number(m.id) + " - " +
                m.fsType.toUtf8() + ' ' + escapeMountField(m.source) + " rw\n";
    }
    writeAtomically(root() + QStringLiteral("/proc/self/mountinfo"), text);
}

// Writes to a ".#" sibling and renames it over the target, so a reader sees either the old file or
// the complete new one. POSIX rename replaces the target in one step. Any failure ends the run.
void FakeSysTree::writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString temp = info.path() + QStringLiteral("/.#") + info.fileName();
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("FakeSysTree: cannot write %s", qPrintable(temp));
    f.close();
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("FakeSysTree: cannot replace %s", qPrintable(path));
}

}  // namespace qzn::test
