/*
 * Tests LinuxDriveSystem, which turns the block devices, udev properties and mounts of a
 * FakeSysTree into Windows-style drive letters and volume facts. Each test builds a tree,
 * constructs LinuxDriveSystem on tree.root() and tree.devices(), and queries drives(), kindOf,
 * rootOf and volumeFacts. After a device is added or pulled, rescan() is needed before the letter
 * table changes. Facts are read again on every query. The FatImage fixture puts real FAT images
 * made with mkfs.fat behind the device nodes, so that probing, reading and writing labels run
 * against actual volumes. The last tests cover the helpers that parse mountinfo, name file
 * systems, derive serial numbers and decode labels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/drives/LinuxDriveSystem.h"
#include "support/FakeSysTree.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

// Mount point used by most single-stick cases; tree.hostPath maps it to where it lies inside the
// tree.
const QString kStick = QStringLiteral("/media/owner/ORGAN1");

// One row per kind of device: plug adds the device to an empty tree, and the other fields give the
// entry expected for D and the facts expected from volumeFacts('d').
struct DeviceCase {
    const char* name;
    std::function<void(FakeSysTree&)> plug;
    DriveKind kind;
    QString mountPoint;  // the root of D:, below the tree
    bool readable;
    QString fileSystem;
    QString label;
    // nullopt means the serial is expected unknown, so serialKnown is false and serial is 0.
    std::optional<std::uint32_t> serial;
};

TEST(LinuxDriveSystem, ReadsTypeAndVolumeFactsOfEachKindOfDevice) {
    const QList<DeviceCase> cases = {
        {"FAT32 stick",
         [](FakeSysTree& t) {
             // The UUID "1A2B-3C4D" is expected to give the serial 0x1A2B3C4D: the dash is dropped
             // and the eight hex digits are read as one number.
             t.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
         },
         DriveKind::Removable, kStick, true, "FAT32", "ORGAN1", 0x1A2B3C4D},
        {"FAT16 stick",
         [](FakeSysTree& t) { t.addUsbStick("sdb", "vfat", "FAT16", "OLD", "0a0b-0c0d", kStick); },
         DriveKind::Removable, kStick, true, "FAT", "OLD", 0x0A0B0C0D},
        {"FAT12 stick",
         [](FakeSysTree& t) { t.addUsbStick("sdb", "vfat", "FAT12", "TINY", "1234-5678", kStick); },
         DriveKind::Removable, kStick, true, "FAT", "TINY", 0x12345678},
        {"exFAT stick",
         [](FakeSysTree& t) { t.addUsbStick("sdb", "exfat", "1.0", "BIG", "64E1-9F30", kStick); },
         DriveKind::Removable, kStick, true, "exFAT", "BIG", 0x64E19F30},
        {"NTFS stick mounted through FUSE",
         [](FakeSysTree& t) {
             // The NTFS UUID has sixteen hex digits; the expected serial 0x89ABCDEF is its last
             // eight.
             t.addUsbStick("sdb", "ntfs", "", "WIN", "0123456789ABCDEF", kStick);
         },
         DriveKind::Removable, kStick, true, "NTFS", "WIN", 0x89ABCDEF},
        {"stick without label",
         [](FakeSysTree& t) { t.addUsbStick("sdb", "vfat", "FAT32", "", "ABCD-0001", kStick); },
         DriveKind::Removable, kStick, true, "FAT32", "", 0xABCD0001},
        {"label with a blank, in a folder with a blank",
         [](FakeSysTree& t) {
             // The blank in both the label and the mount path must survive the trip from the
             // mountinfo row to the drive entry.
             t.addUsbStick("sdb", "vfat", "FAT32", "MY ORGAN", "ABCD-0002",
                           "/media/owner/MY ORGAN");
         },
         DriveKind::Removable, "/media/owner/MY ORGAN", true, "FAT32", "MY ORGAN", 0xABCD0002},
        {"removable medium with no file system",
         [](FakeSysTree& t) { t.addBlankMedium("sdb", "Generic_Blank_1"); }, DriveKind::Removable,
         QString(), false, "", "", std::nullopt},
        {"CD",
         [](FakeSysTree& t) {
             // This UUID is not a FAT-style serial, so the CD is expected to have none.
             t.addCd("sr0", "ORGAN_CD", "2021-09-22-11-01-00-00", "/media/cdrom");
         },
         DriveKind::CdRom, "/media/cdrom", true, "CDFS", "ORGAN_CD", std::nullopt},
        {"RAM disk", [](FakeSysTree& t) { t.addMount("tmpfs", "/mnt/ram", "tmpfs"); },
         DriveKind::RamDisk, "/mnt/ram", true, "tmpfs", "", std::nullopt},
        {"NFS share", [](FakeSysTree& t) { t.addMount("nas:/export/music", "/mnt/nas", "nfs4"); },
         DriveKind::Remote, "/mnt/nas", true, "nfs4", "", std::nullopt},
        {"second internal disk",
         [](FakeSysTree& t) {
             // An ext4 UUID gives no serial, and a non-removable disk mounted outside the system
             // paths becomes a Fixed drive.
             t.addFixedDisk("sda", "ext4", "data", "0f1e2d3c-aaaa-bbbb-cccc-000000000001", "/data");
         },
         DriveKind::Fixed, "/data", true, "ext4", "data", std::nullopt},
    };
    // Each case gets a fresh tree, so the root drive C and the plugged device are the only entries
    // and the device always lands on D.
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysTree tree;
        c.plug(tree);
        // The letter table is built when the object is constructed from the tree as it stands at
        // that moment.
        LinuxDriveSystem drives(tree.root(), tree.devices());

        const QList<DriveEntry> table = drives.drives();
        ASSERT_EQ(table.size(), 2);
        EXPECT_EQ(table[1].letter, QLatin1Char('D'));
        EXPECT_EQ(table[1].kind, c.kind);
        // A device with no mount point still gets a letter but its root is an empty QString, not a
        // path inside the tree.
        EXPECT_EQ(table[1].root, c.mountPoint.isEmpty() ? QString() : tree.hostPath(c.mountPoint));

        // The lower-case letter is looked up the same as 'D'.
        const VolumeFacts facts = drives.volumeFacts(QLatin1Char('d'));
        EXPECT_EQ(facts.readable, c.readable);
        EXPECT_EQ(facts.fileSystem, c.fileSystem);
        EXPECT_EQ(facts.label, c.label);
        EXPECT_EQ(facts.serialKnown, c.serial.has_value());
        EXPECT_EQ(facts.serial, c.serial.value_or(0));
    }
}

using Properties = QHash<QString, QString>;

// What udev says of a disk and its partition, and what the volume is in Windows terms.
TEST(LinuxDriveSystem, MapsTablesOfUdevPropertiesToVolumeFacts) {
    // usb holds the disk-level properties of a USB stick; fat32 holds the partition-level
    // file-system properties. The cases below copy and vary both.
    const Properties usb = {{"ID_BUS", "usb"}, {"ID_SERIAL", "Generic_Flash_Disk_1-0:0"}};
    const Properties fat32 = {{"ID_FS_TYPE", "vfat"},
                              {"ID_FS_VERSION", "FAT32"},
                              {"ID_FS_USAGE", "filesystem"},
                              {"ID_FS_UUID", "1A2B-3C4D"},
                              {"ID_FS_LABEL_ENC", "ORGAN1"}};
    // Takes p by value, so the shared tables stay untouched. QHash::insert of another hash
    // replaces values for keys present in both, which lets a case override, for example,
    // ID_FS_VERSION.
    auto with = [](Properties p, const Properties& more) {
        p.insert(more);
        return p;
    };
    // sysfsRemovable is the sysfs removable attribute of the disk, disk and partition are the udev
    // tables of each, and mountType is the type in the mount row.
    struct Case {
        const char* name;
        bool sysfsRemovable;
        Properties disk;
        Properties partition;
        const char* mountType;
        DriveKind kind;
        QString fileSystem;
        QString label;
        std::optional<std::uint32_t> serial;
    };
    // The cases show that a USB disk is Removable when sysfs says so or udev sets a thumb or SD
    // flash flag. Without either it is Fixed, and a flash flag off the USB bus changes nothing.
    // With no udev data at all, the name falls back to the vfat mount type ("FAT"), with no label
    // and no serial.
    const QList<Case> cases = {
        {"USB stick", true, usb, fat32, "vfat", DriveKind::Removable, "FAT32", "ORGAN1",
         0x1A2B3C4D},
        {"USB stick that does not call itself removable, with udisks' thumb flag", false,
         with(usb, {{"ID_DRIVE_THUMB", "1"}}), fat32, "vfat", DriveKind::Removable, "FAT32",
         "ORGAN1", 0x1A2B3C4D},
        {"... or its card reader flag", false, with(usb, {{"ID_DRIVE_FLASH_SD", "1"}}), fat32,
         "vfat", DriveKind::Removable, "FAT32", "ORGAN1", 0x1A2B3C4D},
        {"USB hard disk", false, usb, fat32, "vfat", DriveKind::Fixed, "FAT32", "ORGAN1",
         0x1A2B3C4D},
        {"flash flag off the USB bus",
         false,
         {{"ID_BUS", "ata"}, {"ID_DRIVE_FLASH_SD", "1"}},
         fat32,
         "vfat",
         DriveKind::Fixed,
         "FAT32",
         "ORGAN1",
         0x1A2B3C4D},
        {"FAT16 label in code page 850", true, usb,
         with(fat32, {{"ID_FS_VERSION", "FAT16"}, {"ID_FS_LABEL_ENC", "\\x8eRGER"}}), "vfat",
         DriveKind::Removable, "FAT", QString::fromUtf8("ÄRGER"), 0x1A2B3C4D},
        {"FAT12", true, usb, with(fat32, {{"ID_FS_VERSION", "FAT12"}}), "vfat",
         DriveKind::Removable, "FAT", "ORGAN1", 0x1A2B3C4D},
        {"only the plain label", true, usb,
         [&] {
             // Drops the escaped label so that only the plain ID_FS_LABEL is left for the label to
             // come from.
             Properties p = fat32;
             p.remove("ID_FS_LABEL_ENC");
             p.insert("ID_FS_LABEL", "MY_ORGAN");
             return p;
         }(),
         "vfat", DriveKind::Removable, "FAT32", "MY_ORGAN", 0x1A2B3C4D},
        {"exFAT label in UTF-8",
         true,
         usb,
         {{"ID_FS_TYPE", "exfat"},
          {"ID_FS_VERSION", "1.0"},
          {"ID_FS_UUID", "64E1-9F30"},
          {"ID_FS_LABEL_ENC", QString::fromUtf8("\\xc3\\x84rger\\x20\\x2f\\x20Ö")}},
         "exfat",
         DriveKind::Removable,
         "exFAT",
         QString::fromUtf8("Ärger / Ö"),
         0x64E19F30},
        {"NTFS through FUSE",
         true,
         usb,
         {{"ID_FS_TYPE", "ntfs"}, {"ID_FS_UUID", "0123456789ABCDEF"}, {"ID_FS_LABEL_ENC", "WIN"}},
         "fuseblk",
         DriveKind::Removable,
         "NTFS",
         "WIN",
         0x89ABCDEF},
        {"udev knows nothing", true, {}, {}, "vfat", DriveKind::Removable, "FAT", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysTree tree;
        // Builds disk sdb with one partition, mounted at kStick with the case's mount type, and
        // the given sysfs flag and udev tables.
        tree.addDiskWithProperties("sdb", c.sysfsRemovable, c.disk, c.partition, kStick,
                                   c.mountType);
        LinuxDriveSystem drives(tree.root(), tree.devices());
        EXPECT_EQ(drives.kindOf(QLatin1Char('D')), c.kind);
        const VolumeFacts facts = drives.volumeFacts(QLatin1Char('D'));
        EXPECT_TRUE(facts.readable);
        EXPECT_EQ(facts.fileSystem, c.fileSystem);
        EXPECT_EQ(facts.label, c.label);
        EXPECT_EQ(facts.serialKnown, c.serial.has_value());
        EXPECT_EQ(facts.serial, c.serial.value_or(0));
    }
}

// An empty tree holds only system mounts, and of those only the root file system becomes a drive:
// C, Fixed, ext4.
TEST(LinuxDriveSystem, SystemMountsLeaveOnlyTheRootDrive) {
    FakeSysTree tree;
    LinuxDriveSystem drives(tree.root(), tree.devices());
    const QList<DriveEntry> table = drives.drives();
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0].letter, QLatin1Char('C'));
    EXPECT_EQ(table[0].kind, DriveKind::Fixed);
    EXPECT_EQ(table[0].root, tree.hostPath("/"));
    const VolumeFacts c = drives.volumeFacts(QLatin1Char('C'));
    EXPECT_TRUE(c.readable);
    EXPECT_EQ(c.fileSystem, QStringLiteral("ext4"));
}

// A removable disk that the system runs from is no thumbdrive: it is neither offered, nor
// formatted, nor relabelled.
TEST(LinuxDriveSystem, ARemovableDiskHoldingASystemMountIsAFixedDiskLeftAlone) {
    struct Case {
        const char* mountPoint;
        bool system;
    };
    // Whether a mount point counts as a system mount depends on its whole path: /usr is one, but
    // /mnt/usr and /media/owner/boot, which only share a last part or a word, are not.
    const Case cases[] = {
        {"/boot/efi", true},     {"/efi", true},
        {"/boot", true},         {"/usr", true},
        {"/var/lib/data", true}, {"/media/owner/ORGAN1", false},
        {"/mnt/usr", false},     {"/media/owner/boot", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountPoint);
        FakeSysTree tree;
        tree.addUsbStick("sdb", "vfat", "FAT32", "ESP", "1A2B-3C4D", c.mountPoint);
        LinuxDriveSystem drives(tree.root(), tree.devices());
        // rootOf gives the mount point in every case; only the kind and the protection depend on
        // the path.
        ASSERT_EQ(drives.rootOf(u'D'), tree.hostPath(c.mountPoint));
        EXPECT_EQ(drives.kindOf(u'D'), c.system ? DriveKind::Fixed : DriveKind::Removable);
        // The second argument is left empty here.
        EXPECT_EQ(drives.holdsProtectedData(u'D', {}), c.system);
        if (c.system) {
            // Both calls return an errno value, 0 on success, and refuse a disk holding a system
            // mount with ENOTSUP.
            EXPECT_EQ(drives.format(u'D', "FAT32", "ORGAN", true), ENOTSUP);
            EXPECT_EQ(drives.setLabel(u'D', "ORGAN"), ENOTSUP);
        }
    }
}

// A card-reader slot with no card and a stick not yet mounted (empty mount point) both get no
// letter, so only C is listed and D reads as NoRootDir and unreadable.
TEST(LinuxDriveSystem, NoLetterForSlotsAndForVolumesWaitingToBeMounted) {
    FakeSysTree tree;
    tree.addCardReaderSlot("sdb", "Generic_SD_MMC_1");
    tree.addUsbStick("sdc", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", QString());
    LinuxDriveSystem drives(tree.root(), tree.devices());
    EXPECT_EQ(drives.drives().size(), 1);
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::NoRootDir);
    EXPECT_FALSE(drives.volumeFacts(QLatin1Char('D')).readable);
}

TEST(LinuxDriveSystem, UsbFlashDiskThatDoesNotCallItselfRemovableIsRemovableByItsUdevFlag) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    // With sysfs reporting not removable and no udev flag yet, the first instance classes the
    // stick as Fixed.
    tree.setSysAttribute("sdb", "removable", "0");
    {
        // The inner scope ends this instance before the next one reads the changed tree, since the
        // table is only built at construction.
        LinuxDriveSystem drives(tree.root(), tree.devices());
        EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Fixed);
    }
    tree.setUdevProperty("sdb", "ID_DRIVE_THUMB", "1");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Removable);
}

// Letters go D then E in the order the cards were added. The SD card is Removable and the MMC
// device is Fixed, and the serial 0x5D1C0A2E comes from the UUID "5D1C-0A2E".
TEST(LinuxDriveSystem, MemoryCardInABuiltInReaderIsRemovableAndSolderedMemoryIsFixed) {
    FakeSysTree tree;
    tree.addMemoryCard("mmcblk0", "SD", "vfat", "FAT32", "CARD", "5D1C-0A2E", "/media/owner/CARD");
    tree.addMemoryCard("mmcblk1", "MMC", "ext4", "1.0", "data",
                       "0f1e2d3c-aaaa-bbbb-cccc-000000000002", "/data");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/CARD"));
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Removable);
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).fileSystem, QStringLiteral("FAT32"));
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).serial, 0x5D1C0A2Eu);
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/data"));
    EXPECT_EQ(drives.kindOf(QLatin1Char('E')), DriveKind::Fixed);
}

TEST(LinuxDriveSystem, FatLabelsFromUdevAreDecodedFromCodePage850) {
    struct Case {
        const char* encoded;  // ID_FS_LABEL_ENC as udev writes it
        QString label;
    };
    const QList<Case> cases = {
        // "ÄRGER" as fatlabel and Windows store it: 8E is Ä in code page 850.
        {"\\x8eRGER", QString::fromUtf8("ÄRGER")},
        {"\\x99L\\x20\\x9aBER", QString::fromUtf8("ÖL ÜBER")},
        {"STRA\\xe1E", QString::fromUtf8("STRAßE")},
        // Bytes that happen to be UTF-8 are still code page 850 on FAT, as Windows shows them.
        {"\xc3\x84", QString::fromUtf8("├ä")},
        {"ORGAN1", "ORGAN1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        FakeSysTree tree;
        tree.addUsbStick("sdb", "vfat", "FAT32", "X", "1A2B-3C4D", kStick);
        // The label is set on the partition sdb1, not on the disk, replacing the "X" the stick was
        // made with.
        tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", QString::fromUtf8(c.encoded));
        LinuxDriveSystem drives(tree.root(), tree.devices());
        EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, c.label);
    }
}

// A letter stays with its volume. After sdb is pulled and rescanned, D is NoRootDir rather than
// reused. When the same label and UUID come back as sdd, they get D again rather than the next
// free letter.
TEST(LinuxDriveSystem, StickPulledAndPutBackInAnotherPortKeepsItsLetter) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    drives.rescan();
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/TWO"));

    // pull removes the device from the tree; the drive table only follows at the next rescan.
    tree.pull("sdb");
    drives.rescan();
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::NoRootDir);
    tree.addUsbStick("sdd", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    drives.rescan();
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/ONE"));
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ONE"));
}

// Here the pull and the new stick reach the same rescan, and the new volume, a different one,
// takes D, the lowest free letter; TWO keeps E.
TEST(LinuxDriveSystem, NewDeviceTakesTheLowestFreeLetter) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    tree.pull("sdb");
    tree.addUsbStick("sdd", "exfat", "1.0", "THREE", "3333-3333", "/media/owner/THREE");
    drives.rescan();
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/THREE"));
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/TWO"));
}

TEST(LinuxDriveSystem, FactsAreReadAtTheTimeTheyAreAsked) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    LinuxDriveSystem drives(tree.root(), tree.devices());
    // Changed in udev after construction and with no rescan, yet the next query already shows it.
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "ORGAN2");
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ORGAN2"));
    // Pulled before the table was read again: the letter is still listed, but unreadable.
    tree.pull("sdb");
    // The table still lists D with its old kind until a rescan.
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Removable);
    EXPECT_FALSE(drives.volumeFacts(QLatin1Char('D')).readable);
}

// ---- FAT volumes read from their device node -------------------------------------------

QString mkfsFat() {
    // Searches PATH first, then /usr/sbin and /sbin, which a user's PATH may lack.
    QString tool = QStandardPaths::findExecutable("mkfs.fat");
    if (tool.isEmpty()) tool = QStandardPaths::findExecutable("mkfs.fat", {"/usr/sbin", "/sbin"});
    return tool;
}

// Makes a FAT image in place of a device node of the tree.
bool makeFatImage(const QString& path, const QString& fatBits, const QString& label,
                  const QString& serial, int kib) {
    // -C makes mkfs.fat create the file itself, so any file already at the path is removed first.
    QFile::remove(path);
    // -F gives the FAT size in bits and -i the volume ID in hex. The label is passed only when not
    // empty, and the last argument is the size in KiB.
    QStringList args = {"-C", "-F", fatBits, "-i", serial};
    if (!label.isEmpty()) args << "-n" << label;
    args << path << QString::number(kib);
    QProcess p;
    p.start(mkfsFat(), args);
    // Success needs all three: finished within 30 seconds, a normal exit, and exit code 0.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class FatImage : public ::testing::Test {
protected:
    void SetUp() override {
        // Every FatImage test depends on mkfs.fat, so without it they are skipped rather than
        // failed.
        if (mkfsFat().isEmpty()) GTEST_SKIP() << "mkfs.fat is not installed";
    }
    FakeSysTree tree;
};

// With no file-system facts in udev, every fact must come from probing the image. The serial
// 1a2b3c4d is expected as 0x1A2B3C4D for all three FAT sizes, and FAT16 and FAT12 both read as
// "FAT".
TEST_F(FatImage, WithoutUdevLibblkidTellsTheFacts) {
    struct Case {
        const char* bits;
        const char* label;
        const char* fileSystem;
        int kib;
    };
    for (const Case& c : {Case{"32", "PRESETS", "FAT32", 40000},
                          Case{"16", "OLD ONE", "FAT", 16000}, Case{"12", "", "FAT", 1440}}) {
        SCOPED_TRACE(c.bits);
        // A stick whose udev entry holds no file-system facts.
        FakeSysTree t;
        // All udev facts and the mount point are left empty, so the mount is registered separately
        // on the next line.
        t.addUsbStick("sdb", QString(), QString(), QString(), QString(), QString());
        t.mount("/dev/sdb1", kStick, "vfat");
        ASSERT_TRUE(makeFatImage(t.nodePath("sdb1"), c.bits, c.label, "1a2b3c4d", c.kib));
        LinuxDriveSystem drives(t.root(), t.devices());
        const VolumeFacts facts = drives.volumeFacts(QLatin1Char('D'));
        EXPECT_TRUE(facts.readable);
        EXPECT_EQ(facts.fileSystem, QString::fromLatin1(c.fileSystem));
        EXPECT_EQ(facts.label, QString::fromLatin1(c.label));
        EXPECT_TRUE(facts.serialKnown);
        EXPECT_EQ(facts.serial, 0x1A2B3C4Du);
    }
}

// udev says OLD, FAT16, 0000-0001; the image says NEW, FAT32, 1a2b3c4d. A readable node wins. Once
// it is unreadable, udev's values are used, with FAT16 reported as "FAT" and the serial as
// 0x00000001.
TEST_F(FatImage, TheVolumeItselfCountsOverUdevWhereItCanBeReadAndUdevWhereNot) {
    // udev's copy is out of date: the volume was relabelled and given another serial.
    tree.addUsbStick("sdb", "vfat", "FAT16", "OLD", "0000-0001", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "NEW", "1a2b3c4d", 40000));
    LinuxDriveSystem drives(tree.root(), tree.devices());
    VolumeFacts facts = drives.volumeFacts(QLatin1Char('D'));
    EXPECT_EQ(facts.label, QStringLiteral("NEW"));
    EXPECT_EQ(facts.fileSystem, QStringLiteral("FAT32"));
    EXPECT_EQ(facts.serial, 0x1A2B3C4Du);
    // A user who may not read the device gets udev's.
    tree.setNodeUnreadable("sdb1");
    facts = drives.volumeFacts(QLatin1Char('D'));
    EXPECT_EQ(facts.label, QStringLiteral("OLD"));
    EXPECT_EQ(facts.fileSystem, QStringLiteral("FAT"));
    EXPECT_EQ(facts.serial, 0x00000001u);
}

// Writes the label bytes `raw` (11 bytes, blank-padded) over every copy of the label
// `placeholder` in an image: the boot sector's and the root folder's entry.
bool patchLabel(const QString& image, const QByteArray& placeholder, const QByteArray& raw) {
    // Reads the whole image and pads both placeholder and replacement with blanks to 11 bytes, so
    // each copy is overwritten in place and the image keeps its size. Fewer than two copies of the
    // placeholder returns false before anything is written.
    QFile f(image);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const QByteArray from = placeholder.leftJustified(11, ' ');
    const QByteArray to = raw.leftJustified(11, ' ');
    if (bytes.count(from) < 2) return false;
    bytes.replace(from, to);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

// mkfs.fat is given an ASCII placeholder, which patchLabel then overwrites with the 11 raw bytes
// that the reading must decode.
TEST_F(FatImage, LabelsAreReadInCodePage850) {
    // Stored by fatlabel or Windows: 8E is Ä and E1 is ß in code page 850.
    tree.addUsbStick("sdb", QString(), QString(), QString(), QString(), QString());
    tree.mount("/dev/sdb1", kStick, "vfat");
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "XRGER", "1a2b3c4d", 40000));
    ASSERT_TRUE(patchLabel(tree.nodePath("sdb1"), "XRGER", "\x8eRGER STRA\xe1"));
    LinuxDriveSystem drives(tree.root(), tree.devices());
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QString::fromUtf8("ÄRGER STRAß"));
}

// probeWithBlkid returns no value for a file holding no volume and for a path that does not exist.
// For a FAT16 image it reports type, version, label, and the UUID as upper-case hex with a dash.
TEST_F(FatImage, ProbeFindsNothingWhereThereIsNoVolume) {
    const QString path = tree.nodePath("junk");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x55'));
    f.close();
    EXPECT_FALSE(probeWithBlkid(path).has_value());
    EXPECT_FALSE(probeWithBlkid(tree.nodePath("missing")).has_value());
    ASSERT_TRUE(makeFatImage(tree.nodePath("fat"), "16", "ORGAN1", "0a0b0c0d", 16000));
    const auto fat = probeWithBlkid(tree.nodePath("fat"));
    ASSERT_TRUE(fat.has_value());
    EXPECT_EQ(fat->type, "vfat");
    EXPECT_EQ(fat->version, "FAT16");
    EXPECT_EQ(fat->uuid, "0A0B-0C0D");
    EXPECT_EQ(fat->label, "ORGAN1");
}

// The label stored on an image, as libblkid reads it.
QString labelOn(const QString& image) {
    const auto volume = probeWithBlkid(image);
    return volume ? decodeFatLabel(volume->label) : QStringLiteral("<no volume>");
}

TEST_F(FatImage, SetLabelWritesTheVolumeAndShowsTheNewLabelAtOnce) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    LinuxDriveSystem drives(tree.root(), tree.devices());

    // setLabel returns 0 on success, and the new label is on the volume and in volumeFacts at
    // once.
    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), "MY ORGAN DR"), 0);
    EXPECT_EQ(labelOn(tree.nodePath("sdb1")), QStringLiteral("MY ORGAN DR"));
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("MY ORGAN DR"));
    // A label starting with a dash is no option to the tool.
    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), "-R"), 0);
    EXPECT_EQ(labelOn(tree.nodePath("sdb1")), QStringLiteral("-R"));

    // An empty label clears the label on the volume as well as in the facts.
    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), QString()), 0);
    EXPECT_EQ(labelOn(tree.nodePath("sdb1")), QString());
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QString());
}

TEST_F(FatImage, ALabelJustWrittenStandsUntilUdevHasSeenTheDeviceAgain) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    // The user reaches the label through udev alone.
    tree.setNodeUnreadable("sdb1");
    LinuxDriveSystem drives(tree.root(), tree.devices());

    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), "MY ORGAN DR"), 0);
    EXPECT_EQ(labelOn(tree.nodePath("sdb1")), QStringLiteral("MY ORGAN DR"));
    // udev has not dealt with the device yet, and still holds the old label.
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("MY ORGAN DR"));
    // Once udev has, its label is what counts.
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "MY\\x20ORGAN\\x20DR");
    // Once udev reports the label that was written, the pending one is dropped, and a later change
    // seen in udev, such as ELSEWHERE, is shown.
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("MY ORGAN DR"));
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "ELSEWHERE");
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ELSEWHERE"));

    // udev's news of another device leaves the label alone.
    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), "ORGAN2"), 0);
    // Properties arriving for another device number do not end the pending label of D.
    tree.setUdevProperties("189:3", {{"ID_VENDOR", "Roland"}});
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ORGAN2"));
}

TEST_F(FatImage, SetLabelRefusals) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    tree.addUsbStick("sdc", "ntfs", "", "WIN", "0123456789ABCDEF", "/media/owner/WIN");
    tree.addBlankMedium("sdd", "Blank_1");
    // Letters follow the order of adding: sdb is D, sdc is E, sdd is F.
    LinuxDriveSystem drives(tree.root(), tree.devices());
    struct Case {
        const char* name;
        QChar letter;
        QString label;
        int error;
    };
    const QList<Case> cases = {
        {"no such drive", QLatin1Char('Q'), "X", ENODEV},
        {"NTFS", QLatin1Char('E'), "X", ENOTSUP},
        {"medium without file system", QLatin1Char('F'), "X", ENOTSUP},
        {"longer than 11 bytes", QLatin1Char('D'), "TWELVE CHARS", EINVAL},
        {"character FAT forbids", QLatin1Char('D'), "A*B", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drives.setLabel(c.letter, c.label), c.error);
    }
    // None of the refusals reached the volume: the label written by mkfs.fat is still there.
    EXPECT_EQ(labelOn(tree.nodePath("sdb1")), QStringLiteral("ORGAN1"));
}

TEST_F(FatImage, ALabelTheWritingToolCannotTakeIsRefusedBeforeItRuns) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    LinuxDriveSystem drives(tree.root(), tree.devices());
    // fatlabel (also behind UDisks2) takes ASCII only: the label is refused as a label.
    const QString label = QString::fromUtf8("ÄRGER");
    // The label is refused before the tool runs, so setLabel returns EINVAL and the old label
    // stays.
    EXPECT_EQ(drives.labelProblem(QLatin1Char('D'), label), LabelProblem::NotAscii);
    EXPECT_EQ(drives.setLabel(QLatin1Char('D'), label), EINVAL);
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ORGAN1"));
    EXPECT_EQ(drives.labelProblem(QLatin1Char('D'), QStringLiteral("ARGER")), LabelProblem::None);
}

TEST_F(FatImage, SetLabelOnADeviceTheUserMayNotWrite) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    // Owner read only: the unprivileged user who runs setLabel below may not write the node.
    QFile::setPermissions(tree.nodePath("sdb1"), QFile::ReadOwner);
    LinuxDriveSystem drives(tree.root(), tree.devices());
    // Hands the tree to the unprivileged user before the call runs as that user, which gets
    // EACCES.
    handToUnprivileged(tree.root());
    runUnprivileged([&] { EXPECT_EQ(drives.setLabel(QLatin1Char('D'), "NEW"), EACCES); });
}

TEST(FatLabelRule, EachBackendRefusesWhatItsWritingCannotTake) {
    const auto None = LabelProblem::None;
    const auto Forbidden = LabelProblem::ForbiddenCharacter;
    const auto NotInCodePage = LabelProblem::NotInCodePage;
    const auto NotAscii = LabelProblem::NotAscii;
    const auto TooLong = LabelProblem::TooLong;
    struct Case {
        const char* name;
        QString label;
        LabelProblem cp850;  // the rule for what FAT (and Windows) can store
        LabelProblem ascii;  // the rule for what fatlabel can write
    };
    const QList<Case> cases = {
        {"plain", "ORGAN1", None, None},
        {"none", "", None, None},
        {"eleven bytes", "MY ORGAN DR", None, None},
        {"twelve bytes", "TWELVE CHARS", TooLong, TooLong},
        {"code page letters, one byte each", QString::fromUtf8("ÄÖÜÉTÉ ÆØÅß"), None, NotAscii},
        {"twelve code page letters", QString::fromUtf8("ÄÖÜÉTÉ ÆØÅßÑ"), TooLong, NotAscii},
        {"the euro sign, which code page 850 lacks", QString::fromUtf8("ORGAN €"), NotInCodePage,
         NotInCodePage},
        {"a letter the code page lacks", QString::fromUtf8("ORGAN Ω"), NotInCodePage,
         NotInCodePage},
        {"a character beyond 16 bits", QString::fromUtf8("ORGAN 🎹"), NotInCodePage, NotInCodePage},
        {"a control character of the upper half", QStringLiteral("A") + QChar(0x81), Forbidden,
         Forbidden},
        {"a tab", "A\tB", Forbidden, Forbidden},
        {"a line break", "A\nB", Forbidden, Forbidden},
        {"a star", "A*B", Forbidden, Forbidden},
        {"a dot", "A.B", Forbidden, Forbidden},
        {"a bracket", "A[B", Forbidden, Forbidden},
    };

    // The in-process fake stands for a volume Windows writes: code page 850.
    FakeDriveSystem fake;
    FakeDrive stick;
    const QTemporaryDir stickFolder;
    stick.folder = stickFolder.path();
    // addDrive returns the letter the fake gave the stick, which is used for every case below.
    const QChar fakeLetter = fake.addDrive(stick);

    // No image behind the node: a label that passes fails later, at the writing.
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    // The node behind sdb holds no image, so a label that passes the rule fails only when written,
    // with an error other than EINVAL.
    LinuxDriveSystem system(tree.root(), tree.devices());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fatLabelProblem(c.label), c.cp850);
        EXPECT_EQ(fatLabelProblem(c.label, LabelCharset::Ascii), c.ascii);
        EXPECT_EQ(fake.labelProblem(fakeLetter, c.label), c.cp850);
        // setLabel returns EINVAL exactly when the rule finds a problem, so the checks compare
        // against EINVAL alone.
        EXPECT_EQ(fake.setLabel(fakeLetter, c.label) != EINVAL, c.cp850 == None);
        // LinuxDriveSystem follows the ASCII rule of its writing tool, while FakeDriveSystem
        // follows the code page 850 rule.
        EXPECT_EQ(system.labelProblem(QLatin1Char('D'), c.label), c.ascii);
        EXPECT_EQ(system.setLabel(QLatin1Char('D'), c.label) != EINVAL, c.ascii == None);
    }
}

TEST(FatLabelRule, DriveProblemsComeBeforeLabelProblems) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "ntfs", "", "WIN", "0123456789ABCDEF", "/media/owner/WIN");
    tree.addBlankMedium("sdc", "Blank_1");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    const QString bad = QStringLiteral("A*B");
    // The bad label is never examined: the drive problem is returned first. Q has no drive, and D
    // (NTFS) and E (no file system) are NotSupported.
    EXPECT_EQ(drives.labelProblem(QLatin1Char('Q'), bad), LabelProblem::NoDrive);
    EXPECT_EQ(drives.labelProblem(QLatin1Char('D'), bad), LabelProblem::NotSupported);
    EXPECT_EQ(drives.labelProblem(QLatin1Char('E'), bad), LabelProblem::NotSupported);
    // Pulled since the table was read.
    tree.pull("sdb");
    // The table still lists D after the pull, so the answer is NoMedium, not NoDrive.
    EXPECT_EQ(drives.labelProblem(QLatin1Char('D'), bad), LabelProblem::NoMedium);

    struct Case {
        LabelProblem problem;
        int error;
    };
    // labelProblemErrno maps drive problems to distinct codes and all four label problems to
    // EINVAL.
    for (const Case& c :
         {Case{LabelProblem::None, 0}, Case{LabelProblem::NoDrive, ENODEV},
          Case{LabelProblem::NoMedium, ENOMEDIUM}, Case{LabelProblem::NotSupported, ENOTSUP},
          Case{LabelProblem::TooLong, EINVAL}, Case{LabelProblem::ForbiddenCharacter, EINVAL},
          Case{LabelProblem::NotInCodePage, EINVAL}, Case{LabelProblem::NotAscii, EINVAL}})
        EXPECT_EQ(labelProblemErrno(c.problem), c.error) << int(c.problem);
}

// ---- Helpers ---------------------------------------------------------------------------

TEST(MountInfo, ParsesFieldsAcrossOptionalTagsAndEscapes) {
    // Rows in mountinfo format: a varying number of optional tags (none, one, two) precede the " -
    // " separator, and octal escapes stand for a blank (\040) and a backslash (\134). The line
    // with too few fields and the empty line are skipped, leaving three rows.
    const QByteArray text =
        "27 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
        "90 27 8:17 / /media/owner/MY\\040ORGAN rw,nosuid shared:50 master:3 - vfat /dev/sdb1 rw\n"
        "91 27 0:44 /sub\\134dir /srv/x rw - nfs4 nas:/export\\040music rw\n"
        "broken line\n"
        "\n";
    const QList<MountRow> rows = parseMountInfo(text);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].deviceNumber, QStringLiteral("8:17"));
    EXPECT_EQ(rows[1].mountPoint, QStringLiteral("/media/owner/MY ORGAN"));
    EXPECT_EQ(rows[1].fsType, QStringLiteral("vfat"));
    EXPECT_EQ(rows[1].source, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(rows[2].root, QStringLiteral("/sub\\dir"));
    EXPECT_EQ(rows[2].source, QStringLiteral("nas:/export music"));
}

TEST(VolumeNames, WindowsFileSystemNames) {
    struct Case {
        const char* udevType;
        const char* version;
        const char* mountType;
        const char* windows;
    };
    // FAT32 keeps its name, while FAT16, FAT12 and msdos all become FAT. NTFS is recognised from
    // the udev type under fuseblk or from the ntfs3 mount type. iso9660 becomes CDFS, udf UDF, and
    // other types keep their mount type name.
    for (const Case& c :
         {Case{"vfat", "FAT32", "vfat", "FAT32"}, Case{"vfat", "FAT16", "vfat", "FAT"},
          Case{"vfat", "FAT12", "vfat", "FAT"}, Case{"", "", "msdos", "FAT"},
          Case{"exfat", "1.0", "exfat", "exFAT"}, Case{"ntfs", "", "fuseblk", "NTFS"},
          Case{"", "", "ntfs3", "NTFS"}, Case{"iso9660", "Joliet Extension", "iso9660", "CDFS"},
          Case{"udf", "2.01", "udf", "UDF"}, Case{"ext4", "1.0", "ext4", "ext4"},
          Case{"", "", "nfs4", "nfs4"}}) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(windowsFileSystemName(c.udevType, c.version, c.mountType),
                  QString::fromLatin1(c.windows));
    }
}

TEST(VolumeNames, SerialNumbersFromUuids) {
    struct Case {
        const char* fs;
        const char* uuid;
        std::optional<std::uint32_t> serial;
    };
    // FAT and exFAT need the XXXX-XXXX form in either case; NTFS needs sixteen hex digits and
    // takes the last eight. The wrong form for the file system, an empty UUID, or CDFS and ext4
    // give no serial.
    for (const Case& c :
         {Case{"FAT32", "1A2B-3C4D", 0x1A2B3C4D}, Case{"FAT", "f00d-beef", 0xF00DBEEF},
          Case{"exFAT", "64E1-9F30", 0x64E19F30}, Case{"NTFS", "0123456789ABCDEF", 0x89ABCDEF},
          Case{"FAT32", "1A2B3C4D", std::nullopt}, Case{"FAT32", "", std::nullopt},
          Case{"NTFS", "1A2B-3C4D", std::nullopt},
          Case{"CDFS", "2021-09-22-11-01-00-00", std::nullopt},
          Case{"ext4", "5b0c7d1e-8f3a-4a58-9e1d-2c3b4a5d6e7f", std::nullopt}}) {
        SCOPED_TRACE(c.uuid);
        EXPECT_EQ(serialFromUuid(c.fs, c.uuid), c.serial);
    }
}

TEST(VolumeNames, DecodesUdevValuesToTheStoredBytes) {
    struct Case {
        const char* encoded;
        QByteArray bytes;
    };
    // \xHH escapes become the byte they name. A short escape ("\x2") or a non-hex one ("\xZZ") is
    // kept literally, and text that is already UTF-8 is kept as its bytes.
    for (const Case& c :
         {Case{"MY\\x20ORGAN", "MY ORGAN"}, Case{"CAF\\xc3\\xa9", "CAF\xc3\xa9"},
          Case{"\\x8eRGER", "\x8eRGER"}, Case{"\xc3\x84", "\xc3\x84"},  // UTF-8 left as it is
          Case{"A\\x2", "A\\x2"}, Case{"A\\xZZ", "A\\xZZ"}, Case{"PLAIN", "PLAIN"}}) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(decodeUdevValue(QString::fromUtf8(c.encoded)), c.bytes);
    }
}

TEST(VolumeNames, LabelTextsByFileSystem) {
    struct Case {
        const char* fileSystem;
        QByteArray stored;
        QString text;
    };
    // FAT labels are read in code page 850 with trailing blanks dropped, even when the bytes would
    // be valid UTF-8. exFAT and NTFS labels are read as UTF-8.
    for (const Case& c : {
             Case{"FAT32", "\x8eRGER", QString::fromUtf8("ÄRGER")},
             Case{"FAT",
                  "STRA\xe1"
                  "E   ",
                  QString::fromUtf8("STRAßE")},
             Case{"FAT32", "\x05NDE", QString::fromUtf8("ÕNDE")},  // E5 is kept as 05
             Case{"FAT32", "\xc3\x84", QString::fromUtf8("├ä")},   // as Windows shows it
             Case{"exFAT", "\xc3\x84RGER", QString::fromUtf8("ÄRGER")},
             Case{"NTFS", "CAF\xc3\xa9", QString::fromUtf8("CAFé")},
             Case{"CDFS", "CAF\xe9", QString::fromUtf8("CAFé")},  // no UTF-8: Windows-1252
         }) {
        SCOPED_TRACE(c.fileSystem);
        EXPECT_EQ(volumeLabelText(QString::fromLatin1(c.fileSystem), c.stored), c.text);
    }
}

}  // namespace
}  // namespace qzn::test
