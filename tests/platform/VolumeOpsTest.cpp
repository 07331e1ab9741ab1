#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/drives/FileFakeDriveSystem.h"
#include "platform/drives/LinuxDriveSystem.h"
#include "platform/drives/core/VolumeTools.h"
#include "support/FakeSysTree.h"
#include "support/TestPlatform.h"

namespace qzn::test::volume_ops {
namespace {

TEST(VolumeTools, ToolArgumentsKeepTheLabelOneArgument) {
    const qint64 MiB = 1024 * 1024;
    struct Case {
        const char* name;
        QStringList args;
        QStringList expected;
    };
    const Case cases[] = {
        {"FAT32",
         mkfsFatArguments("FAT32", "ORGAN1", "/dev/sdb1", 8000 * MiB),
         {"-F", "32", "-n", "ORGAN1", "--", "/dev/sdb1"}},
        {"FAT on a stick",
         mkfsFatArguments("FAT", "MY ORGAN", "/dev/sdb1", 2000 * MiB),
         {"-F", "16", "-n", "MY ORGAN", "--", "/dev/sdb1"}},
        {"FAT on a small card",
         mkfsFatArguments("FAT", "-C X", "/dev/sdb1", 8 * MiB),
         {"-F", "12", "-n", "-C X", "--", "/dev/sdb1"}},
        {"no label",
         mkfsFatArguments("FAT32", "", "/dev/sdb1", 8000 * MiB),
         {"-F", "32", "--", "/dev/sdb1"}},
        {"fatlabel", fatlabelArguments("/dev/sdb1", "-R"), {"--", "/dev/sdb1", "-R"}},
        {"fatlabel removes", fatlabelArguments("/dev/sdb1", ""), {"-r", "--", "/dev/sdb1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.args, c.expected) << c.name;

    const QVariantMap full = udisksFormatOptions("FAT32", "ORGAN1", false, 8000 * MiB);
    EXPECT_EQ(full.value("label").toString(), "ORGAN1");
    EXPECT_EQ(full.value("erase").toString(), "zero");
    EXPECT_FALSE(udisksFormatOptions("FAT32", "ORGAN1", true, 8000 * MiB).contains("erase"));
}

// ---- The fakes ---------------------------------------------------------------------------

class FakeFormat : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeDriveSystem drives;
    QString folder() const { return dir.path() + "/stick"; }
    QChar addStick(DriveKind kind = DriveKind::Removable, bool media = true) {
        QDir().mkpath(folder());
        return drives.addDrive(
            FakeDrive{u'E', folder(), kind, "NTFS", "WIN", 0x12345678, true, media});
    }
};

TEST_F(FakeFormat, EmptiesTheFolderAndGivesNewFactsOnTheSameDevice) {
    const QChar e = addStick();
    writeFile(folder() + "/QUORIN/PRESET1.SPG", "QORIN");
    writeFile(folder() + "/.Trash-0/x", "x");
    const QString device = drives.drive(e)->deviceId;
    QSignalSpy arrivals(&drives, &DriveSystem::deviceArrival);
    QSignalSpy removals(&drives, &DriveSystem::deviceRemoveComplete);

    ASSERT_EQ(drives.format(e, "FAT32", "ORGAN2", true), 0);

    EXPECT_TRUE(QDir(folder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const VolumeFacts facts = drives.volumeFacts(e);
    EXPECT_EQ(facts.fileSystem, "FAT32");
    EXPECT_EQ(facts.label, "ORGAN2");
    EXPECT_NE(facts.serial, 0x12345678u);
    EXPECT_EQ(drives.drive(e)->deviceId, device);
    EXPECT_EQ(arrivals.count() + removals.count(), 0);
}

TEST_F(FakeFormat, Refusals) {
    struct Case {
        const char* name;
        DriveKind kind;
        bool media;
        QString fileSystem;
        QString label;
        int error;
    };
    const Case cases[] = {
        {"fixed disk", DriveKind::Fixed, true, "FAT32", "A", ENOTSUP},
        {"no medium", DriveKind::Removable, false, "FAT32", "A", ENOMEDIUM},
        {"NTFS asked for", DriveKind::Removable, true, "NTFS", "A", EINVAL},
        {"label FAT forbids", DriveKind::Removable, true, "FAT", "A*B", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.unplug(u'E');
        const QChar e = addStick(c.kind, c.media);
        writeFile(folder() + "/keep.txt", "x");
        EXPECT_EQ(drives.format(e, c.fileSystem, c.label, true), c.error);
        EXPECT_TRUE(QFile::exists(folder() + "/keep.txt"));
    }
    EXPECT_EQ(drives.format(u'Q', "FAT32", "A", true), ENODEV);
    EXPECT_TRUE(drives.formatCalls().isEmpty());
}

TEST_F(FakeFormat, ProtectedDataIsTheSystemOrAFolderBelowTheRoot) {
    const QChar e = addStick();
    EXPECT_FALSE(drives.holdsProtectedData(e, {dir.path() + "/documents"}));
    EXPECT_TRUE(drives.holdsProtectedData(e, {folder() + "/documents"}));
    EXPECT_TRUE(drives.holdsProtectedData(u'C', {}));
}

TEST(FileFakeFormat, RewritesTheLineWithoutEventsAndKeepsTheDevice) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/organ1");
    writeFile(dir.path() + "/organ1/QUORIN/PRESET1.SPG", "QORIN");
    const QString path = dir.path() + "/drives.txt";
    writeFile(path,
              "# sticks\nE: removable NTFS \"WIN\" 12345678 organ1\nF: removable - \"\" - - "
              "nomedia\n");
    FileFakeDriveSystem drives(path);
    const QString device = drives.drive(u'E')->deviceId;
    QSignalSpy arrivals(&drives, &DriveSystem::deviceArrival);
    QSignalSpy removals(&drives, &DriveSystem::deviceRemoveComplete);

    ASSERT_EQ(drives.format(u'E', "FAT32", "ORGAN2", false), 0);

    const VolumeFacts facts = drives.volumeFacts(u'E');
    const QString serial = QString::number(facts.serial, 16).toUpper();
    EXPECT_EQ(QString::fromUtf8(readFile(path)), "# sticks\nE: removable FAT32 \"ORGAN2\" " +
                                                     serial +
                                                     " organ1\nF: removable - \"\" - - nomedia\n");
    EXPECT_TRUE(QDir(dir.path() + "/organ1").isEmpty());
    drives.reload();
    EXPECT_EQ(drives.drive(u'E')->deviceId, device);
    EXPECT_EQ(drives.volumeFacts(u'E').label, "ORGAN2");
    EXPECT_EQ(arrivals.count() + removals.count(), 0);
    // A label the line cannot hold is refused before anything is touched.
    EXPECT_EQ(drives.format(u'E', "FAT32", "A\"B", true), EINVAL);
}

// ---- The Linux backend on FAT images in a fake system tree ---------------------------------

QString tool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
    return path;
}

bool run(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output) *output = p.readAll();
    return ok;
}

// Unmounts and mounts in the tree, and keeps the order of both.
class TreeMounts : public MountControl {
public:
    explicit TreeMounts(FakeSysTree& tree) : tree_(tree) {}
    int unmount(const QString& mountPoint) override {
        log << "unmount " + mountPoint;
        tree_.unmount(mountPoint);
        return 0;
    }
    int mount(const QString& node, const QString& mountPoint, const QString& fsType) override {
        log << "mount " + node + " " + mountPoint + " " + fsType;
        tree_.mount(node, mountPoint, fsType);
        return 0;
    }
    QStringList log;

private:
    FakeSysTree& tree_;
};

const QString kStick = "/media/owner/ORGAN1";
const QByteArray kMarker = "ORGAN-DATA-THAT-A-FULL-FORMAT-ERASES";

class LinuxFormat : public ::testing::Test {
protected:
    void SetUp() override {
        if (tool("mkfs.fat").isEmpty() || tool("fsck.fat").isEmpty())
            GTEST_SKIP() << "dosfstools are not installed";
        tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
        ASSERT_TRUE(run(tool("mkfs.fat"),
                        {"-C", "-F", "32", "-i", "1a2b3c4d", "-n", "ORGAN1", image(), "40000"}));
        // Data near the end of the volume, where no new file system writes.
        QFile f(image());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() - 4096);
        f.write(kMarker);
    }
    QString image() { return tree.nodePath("sdb1"); }
    bool markerStays() {
        QFile f(image());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(kMarker);
    }

    FakeSysTree tree;
    TreeMounts mounts{tree};
};

TEST_F(LinuxFormat, FormatsTheImageUnmountedAndKeepsTheLetter) {
    struct Case {
        const char* name;
        QString fileSystem;
        bool quick;
        QByteArray version;  // as libblkid reads it back
        bool markerStays;
    };
    const Case cases[] = {
        {"quick FAT32", "FAT32", true, "FAT32", true},
        {"full FAT", "FAT", false, "FAT16", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinuxDriveSystem drives(tree.root(), tree.devices());
        drives.setMountControl(&mounts);
        mounts.log.clear();
        const DriveEntry before = *drives.drive(u'D');
        QSignalSpy arrivals(&drives, &DriveSystem::deviceArrival);
        QSignalSpy removals(&drives, &DriveSystem::deviceRemoveComplete);

        ASSERT_EQ(drives.format(u'D', c.fileSystem, "ORGAN2", c.quick), 0);

        EXPECT_EQ(mounts.log,
                  (QStringList{"unmount " + kStick, "mount /dev/sdb1 " + kStick + " vfat"}));
        const auto volume = probeWithBlkid(image());
        ASSERT_TRUE(volume.has_value());
        EXPECT_EQ(volume->type, "vfat");
        EXPECT_EQ(volume->version, c.version);
        EXPECT_EQ(volume->label, "ORGAN2");
        EXPECT_NE(volume->uuid, "1A2B-3C4D");
        QByteArray check;
        EXPECT_TRUE(run(tool("fsck.fat"), {"-n", image()}, &check)) << check.toStdString();
        EXPECT_EQ(markerStays(), c.markerStays);
        const auto after = drives.drive(u'D');
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->deviceId, before.deviceId);
        EXPECT_EQ(after->root, before.root);
        EXPECT_EQ(arrivals.count() + removals.count(), 0);
    }
}

TEST_F(LinuxFormat, RelabelsTheImageUnmounted) {
    LinuxDriveSystem drives(tree.root(), tree.devices());
    drives.setMountControl(&mounts);
    ASSERT_EQ(drives.setLabel(u'D', "-N X"), 0);
    EXPECT_EQ(mounts.log,
              (QStringList{"unmount " + kStick, "mount /dev/sdb1 " + kStick + " vfat"}));
    EXPECT_EQ(probeWithBlkid(image())->label, "-N X");
    EXPECT_TRUE(drives.drive(u'D').has_value());
}

TEST_F(LinuxFormat, NeverTouchesAVolumeThatHoldsTheSystemOrTheUsersFolders) {
    LinuxDriveSystem drives(tree.root(), tree.devices());
    drives.setMountControl(&mounts);
    const QString documents = tree.hostPath(kStick) + "/Documents";
    QDir().mkpath(documents);
    EXPECT_TRUE(drives.holdsProtectedData(u'D', {documents}));
    EXPECT_FALSE(drives.holdsProtectedData(u'D', {tree.root() + "/home/owner"}));
    EXPECT_TRUE(drives.holdsProtectedData(u'C', {}));

    writeFile(tree.root() + "/proc/swaps",
              "Filename Type Size Used Priority\n/dev/sdb1 partition 40000 0 -2\n");
    EXPECT_TRUE(drives.holdsProtectedData(u'D', {}));
    EXPECT_EQ(drives.format(u'D', "FAT32", "ORGAN2", true), ENOTSUP);
    EXPECT_TRUE(mounts.log.isEmpty());
    EXPECT_TRUE(markerStays());
    EXPECT_EQ(probeWithBlkid(image())->label, "ORGAN1");
}

}  // namespace
}  // namespace qzn::test::volume_ops
