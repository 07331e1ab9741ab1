#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>

#include "platform/FakeDriveSystem.h"
#include "platform/LinuxDriveSystem.h"
#include "support/FakeSysTree.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

const QString kStick = QStringLiteral("/media/owner/ORGAN1");

struct DeviceCase {
    const char* name;
    std::function<void(FakeSysTree&)> plug;
    DriveKind kind;
    QString mountPoint;  // the root of D:, below the tree
    bool readable;
    QString fileSystem;
    QString label;
    std::optional<std::uint32_t> serial;
};

TEST(LinuxDriveSystem, ReadsTypeAndVolumeFactsOfEachKindOfDevice) {
    const QList<DeviceCase> cases = {
        {"FAT32 stick",
         [](FakeSysTree& t) {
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
             t.addUsbStick("sdb", "ntfs", "", "WIN", "0123456789ABCDEF", kStick);
         },
         DriveKind::Removable, kStick, true, "NTFS", "WIN", 0x89ABCDEF},
        {"stick without label",
         [](FakeSysTree& t) { t.addUsbStick("sdb", "vfat", "FAT32", "", "ABCD-0001", kStick); },
         DriveKind::Removable, kStick, true, "FAT32", "", 0xABCD0001},
        {"label with a blank, in a folder with a blank",
         [](FakeSysTree& t) {
             t.addUsbStick("sdb", "vfat", "FAT32", "MY ORGAN", "ABCD-0002",
                           "/media/owner/MY ORGAN");
         },
         DriveKind::Removable, "/media/owner/MY ORGAN", true, "FAT32", "MY ORGAN", 0xABCD0002},
        {"removable medium with no file system",
         [](FakeSysTree& t) { t.addBlankMedium("sdb", "Generic_Blank_1"); }, DriveKind::Removable,
         QString(), false, "", "", std::nullopt},
        {"CD",
         [](FakeSysTree& t) {
             t.addCd("sr0", "ORGAN_CD", "2021-09-22-11-01-00-00", "/media/cdrom");
         },
         DriveKind::CdRom, "/media/cdrom", true, "CDFS", "ORGAN_CD", std::nullopt},
        {"RAM disk", [](FakeSysTree& t) { t.addMount("tmpfs", "/mnt/ram", "tmpfs"); },
         DriveKind::RamDisk, "/mnt/ram", true, "tmpfs", "", std::nullopt},
        {"NFS share", [](FakeSysTree& t) { t.addMount("nas:/export/music", "/mnt/nas", "nfs4"); },
         DriveKind::Remote, "/mnt/nas", true, "nfs4", "", std::nullopt},
        {"second internal disk",
         [](FakeSysTree& t) {
             t.addFixedDisk("sda", "ext4", "data", "0f1e2d3c-aaaa-bbbb-cccc-000000000001", "/data");
         },
         DriveKind::Fixed, "/data", true, "ext4", "data", std::nullopt},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSysTree tree;
        c.plug(tree);
        LinuxDriveSystem drives(tree.root());

        const QList<DriveEntry> table = drives.drives();
        ASSERT_EQ(table.size(), 2);
        EXPECT_EQ(table[1].letter, QLatin1Char('D'));
        EXPECT_EQ(table[1].kind, c.kind);
        EXPECT_EQ(table[1].root, c.mountPoint.isEmpty() ? QString() : tree.hostPath(c.mountPoint));

        const VolumeFacts facts = drives.volumeFacts(QLatin1Char('d'));
        EXPECT_EQ(facts.readable, c.readable);
        EXPECT_EQ(facts.fileSystem, c.fileSystem);
        EXPECT_EQ(facts.label, c.label);
        EXPECT_EQ(facts.serialKnown, c.serial.has_value());
        EXPECT_EQ(facts.serial, c.serial.value_or(0));
    }
}

TEST(LinuxDriveSystem, SystemMountsLeaveOnlyTheRootDrive) {
    FakeSysTree tree;
    LinuxDriveSystem drives(tree.root());
    const QList<DriveEntry> table = drives.drives();
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0].letter, QLatin1Char('C'));
    EXPECT_EQ(table[0].kind, DriveKind::Fixed);
    EXPECT_EQ(table[0].root, tree.hostPath("/"));
    const VolumeFacts c = drives.volumeFacts(QLatin1Char('C'));
    EXPECT_TRUE(c.readable);
    EXPECT_EQ(c.fileSystem, QStringLiteral("ext4"));
}

TEST(LinuxDriveSystem, NoLetterForSlotsAndForVolumesWaitingToBeMounted) {
    FakeSysTree tree;
    tree.addCardReaderSlot("sdb", "Generic_SD_MMC_1");
    tree.addUsbStick("sdc", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", QString());
    LinuxDriveSystem drives(tree.root());
    EXPECT_EQ(drives.drives().size(), 1);
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::NoRootDir);
    EXPECT_FALSE(drives.volumeFacts(QLatin1Char('D')).readable);
}

TEST(LinuxDriveSystem, UsbFlashDiskThatDoesNotCallItselfRemovableIsRemovableByItsUdevFlag) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    tree.setSysAttribute("sdb", "removable", "0");
    {
        LinuxDriveSystem drives(tree.root());
        EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Fixed);
    }
    tree.setUdevProperty("sdb", "ID_DRIVE_THUMB", "1");
    LinuxDriveSystem drives(tree.root());
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Removable);
}

TEST(LinuxDriveSystem, StickPulledAndPutBackInAnotherPortKeepsItsLetter) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    LinuxDriveSystem drives(tree.root());
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    drives.rescan();
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/TWO"));

    tree.pull("sdb");
    drives.rescan();
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::NoRootDir);
    tree.addUsbStick("sdd", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    drives.rescan();
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/ONE"));
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ONE"));
}

TEST(LinuxDriveSystem, NewDeviceTakesTheLowestFreeLetter) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    LinuxDriveSystem drives(tree.root());
    tree.pull("sdb");
    tree.addUsbStick("sdd", "exfat", "1.0", "THREE", "3333-3333", "/media/owner/THREE");
    drives.rescan();
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/THREE"));
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/TWO"));
}

TEST(LinuxDriveSystem, FactsAreReadAtTheTimeTheyAreAsked) {
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    LinuxDriveSystem drives(tree.root());
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "ORGAN2");
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ORGAN2"));
    // Pulled before the table was read again: the letter is still listed, but unreadable.
    tree.pull("sdb");
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::Removable);
    EXPECT_FALSE(drives.volumeFacts(QLatin1Char('D')).readable);
}

// ---- FAT volumes read from their device node -------------------------------------------

QString mkfsFat() {
    QString tool = QStandardPaths::findExecutable("mkfs.fat");
    if (tool.isEmpty()) tool = QStandardPaths::findExecutable("mkfs.fat", {"/usr/sbin", "/sbin"});
    return tool;
}

// Makes a FAT image in place of a device node of the tree.
bool makeFatImage(const QString& path, const QString& fatBits, const QString& label,
                  const QString& serial, int kib) {
    QFile::remove(path);
    QStringList args = {"-C", "-F", fatBits, "-i", serial};
    if (!label.isEmpty()) args << "-n" << label;
    args << path << QString::number(kib);
    QProcess p;
    p.start(mkfsFat(), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class FatImage : public ::testing::Test {
protected:
    void SetUp() override {
        if (mkfsFat().isEmpty()) GTEST_SKIP() << "mkfs.fat is not installed";
    }
    FakeSysTree tree;
};

TEST_F(FatImage, WithoutUdevTheBootSectorAndRootFolderTellTheFacts) {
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
        t.addUsbStick("sdb", QString(), QString(), QString(), QString(), QString());
        t.mount("/dev/sdb1", kStick, "vfat");
        ASSERT_TRUE(makeFatImage(t.nodePath("sdb1"), c.bits, c.label, "1a2b3c4d", c.kib));
        LinuxDriveSystem drives(t.root());
        const VolumeFacts facts = drives.volumeFacts(QLatin1Char('D'));
        EXPECT_TRUE(facts.readable);
        EXPECT_EQ(facts.fileSystem, QString::fromLatin1(c.fileSystem));
        EXPECT_EQ(facts.label, QString::fromLatin1(c.label));
        EXPECT_TRUE(facts.serialKnown);
        EXPECT_EQ(facts.serial, 0x1A2B3C4Du);
    }
}

TEST_F(FatImage, ReadFatVolumeRejectsWhatIsNoFat) {
    const QString path = tree.nodePath("junk");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x55'));
    f.close();
    EXPECT_FALSE(readFatVolume(path).has_value());
    EXPECT_FALSE(readFatVolume(tree.nodePath("missing")).has_value());
}

TEST_F(FatImage, SetLabelWritesTheVolumeAndShowsTheNewLabelAtOnce) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    LinuxDriveSystem drives(tree.root());

    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), "MY ORGAN DR"), 0);
    EXPECT_EQ(readFatVolume(tree.nodePath("sdb1"))->label, QStringLiteral("MY ORGAN DR"));
    // udev has not looked at the device yet, and its entry still holds the old label.
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("MY ORGAN DR"));
    // Once udev has written the entry again, it is what counts.
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "MY\\x20ORGAN\\x20DR");
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("MY ORGAN DR"));
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "ELSEWHERE");
    EXPECT_EQ(drives.volumeFacts(QLatin1Char('D')).label, QStringLiteral("ELSEWHERE"));

    ASSERT_EQ(drives.setLabel(QLatin1Char('D'), QString()), 0);
    EXPECT_EQ(readFatVolume(tree.nodePath("sdb1"))->label, QString());
}

TEST_F(FatImage, SetLabelRefusals) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    tree.addUsbStick("sdc", "ntfs", "", "WIN", "0123456789ABCDEF", "/media/owner/WIN");
    tree.addBlankMedium("sdd", "Blank_1");
    LinuxDriveSystem drives(tree.root());
    struct Case {
        const char* name;
        QChar letter;
        QString label;
        int error;
    };
    const QList<Case> cases = {
        {"no such drive", QLatin1Char('Q'), "X", ENOENT},
        {"NTFS", QLatin1Char('E'), "X", ENOTSUP},
        {"medium without file system", QLatin1Char('F'), "X", ENOTSUP},
        {"longer than 11 bytes", QLatin1Char('D'), "TWELVE CHARS", EINVAL},
        {"character FAT forbids", QLatin1Char('D'), "A*B", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drives.setLabel(c.letter, c.label), c.error);
    }
    EXPECT_EQ(readFatVolume(tree.nodePath("sdb1"))->label, QStringLiteral("ORGAN1"));
}

TEST_F(FatImage, SetLabelOnADeviceTheUserMayNotWrite) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    ASSERT_TRUE(makeFatImage(tree.nodePath("sdb1"), "32", "ORGAN1", "1a2b3c4d", 40000));
    QFile::setPermissions(tree.nodePath("sdb1"), QFile::ReadOwner);
    LinuxDriveSystem drives(tree.root());
    handToUnprivileged(tree.root());
    runUnprivileged([&] { EXPECT_EQ(drives.setLabel(QLatin1Char('D'), "NEW"), EACCES); });
}

TEST(FatLabelRule, BothBackendsRefuseTheSameLabels) {
    struct Case {
        const char* name;
        QString label;
        bool valid;
    };
    const QList<Case> cases = {
        {"plain", "ORGAN1", true},
        {"none", "", true},
        {"eleven bytes", "MY ORGAN DR", true},
        {"twelve bytes", "TWELVE CHARS", false},
        {"code page letters, one byte each", QString::fromUtf8("ÄÖÜ€ÉTÉ ÆØÅ"), true},
        {"twelve code page letters", QString::fromUtf8("ÄÖÜ€ÉTÉ ÆØÅß"), false},
        {"a letter the code page lacks", QString::fromUtf8("ORGAN Ω"), false},
        {"a character beyond 16 bits", QString::fromUtf8("ORGAN 🎹"), false},
        {"a hole of the code page", QStringLiteral("A") + QChar(0x81), false},
        {"a tab", "A\tB", false},
        {"a line break", "A\nB", false},
        {"a star", "A*B", false},
        {"a dot", "A.B", false},
        {"a bracket", "A[B", false},
    };

    FakeDriveSystem fake;
    FakeDrive stick;
    stick.folder = QStringLiteral("/tmp");
    const QChar fakeLetter = fake.addDrive(stick);

    // No image behind the node: a label that passes fails later, at the writing.
    FakeSysTree tree;
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
    LinuxDriveSystem system(tree.root());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidFatLabel(c.label), c.valid);
        EXPECT_EQ(fake.setLabel(fakeLetter, c.label) != EINVAL, c.valid);
        EXPECT_EQ(system.setLabel(QLatin1Char('D'), c.label) != EINVAL, c.valid);
    }
}

// ---- Helpers ---------------------------------------------------------------------------

TEST(MountInfo, ParsesFieldsAcrossOptionalTagsAndEscapes) {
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

TEST(VolumeNames, DecodesUdevValues) {
    struct Case {
        const char* encoded;
        QString text;
    };
    for (const Case& c :
         {Case{"MY\\x20ORGAN", "MY ORGAN"}, Case{"CAF\\xc3\\xa9", QStringLiteral("CAF\u00e9")},
          Case{"CAF\\xe9", QStringLiteral("CAF\u00e9")},  // not UTF-8: Windows-1252
          Case{"A\\x2", "A\\x2"}, Case{"A\\xZZ", "A\\xZZ"}, Case{"PLAIN", "PLAIN"}}) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(decodeUdevValue(QString::fromLatin1(c.encoded)), c.text);
    }
}

}  // namespace
}  // namespace qzn::test
