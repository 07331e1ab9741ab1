#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/DeviceMonitor.h"
#include "platform/LinuxDriveSystem.h"
#include "support/DriveEventLog.h"
#include "support/FakeSysTree.h"

namespace qzn::test {
namespace {

constexpr int D = 1 << 3;

class DeviceEvents : public ::testing::Test {
protected:
    FakeSysTree tree;
};

TEST_F(DeviceEvents, OneArrivalAndOneRemovalPerVolume) {
    LinuxDriveSystem drives(tree.root());
    DriveEventLog log(drives);

    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"+D"});
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{});

    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"+E"});

    tree.pull("sdb");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-D"});
    tree.pull("sdc");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-E"});
}

TEST_F(DeviceEvents, ArrivalComesWhenTheVolumeIsMountedNotWhenTheDeviceAppears) {
    LinuxDriveSystem drives(tree.root());
    DriveEventLog log(drives);
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", QString());
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{});
    tree.mount("/dev/sdb1", "/media/owner/ONE", "vfat");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"+D"});
    tree.unmount("/media/owner/ONE");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-D"});
}

TEST_F(DeviceEvents, AnotherVolumeUnderTheSameLetterLeavesAndArrives) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    LinuxDriveSystem drives(tree.root());
    DriveEventLog log(drives);
    // Swapped between two looks at the system.
    tree.pull("sdb");
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    drives.rescan();
    EXPECT_EQ(log.take(), (QStringList{"-D", "+D"}));
}

TEST_F(DeviceEvents, NothingForChangesThatAreNoVolume) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    LinuxDriveSystem drives(tree.root());
    DriveEventLog log(drives);
    tree.writeUdevEntry("c189:3", "E:ID_VENDOR=Roland\nE:ID_BUS=usb\n");
    tree.writeUdevEntry("n3", "E:ID_NET_NAME=wlp2s0\n");
    tree.addMount("tmpfs", "/run/lock", "tmpfs");
    tree.addMount("/dev/sdb1", "/srv/presets", "vfat", "/QUORIN", tree.deviceNumber("sdb1"));
    tree.addCardReaderSlot("sdd", "Generic_SD_1");
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "RENAMED");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{});
}

TEST_F(DeviceEvents, MonitorRaisesEachEventOnceWithoutBeingAsked) {
    LinuxDriveSystem drives(tree.root());
    drives.monitor().setDelays(300, 600000);  // no periodic look: udev's folder must wake it
    DriveEventLog log(drives);
    QSignalSpy arrivals(&drives, &DriveSystem::deviceArrival);
    QSignalSpy removals(&drives, &DriveSystem::deviceRemoveComplete);

    // udev's new entries wake the monitor; it waits for the burst to settle.
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    ASSERT_TRUE(arrivals.wait(5000));
    QTest::qWait(800);
    EXPECT_EQ(log.take(), QStringList{"+D"});

    tree.pull("sdb");
    ASSERT_TRUE(removals.wait(5000));
    QTest::qWait(800);
    EXPECT_EQ(log.take(), QStringList{"-D"});
    EXPECT_EQ(arrivals.size(), 1);
}

TEST_F(DeviceEvents, PeriodicLookFindsChangesNothingAnnounced) {
    LinuxDriveSystem drives(tree.root());
    drives.monitor().setDelays(300, 200);
    QSignalSpy arrivals(&drives, &DriveSystem::deviceArrival);
    // A mount alone: the fake mount table is a plain file, which raises no poll event.
    tree.addMount("tmpfs", "/mnt/ram", "tmpfs");
    ASSERT_TRUE(arrivals.wait(5000));
    EXPECT_EQ(arrivals.takeFirst(), (QList<QVariant>{DeviceBroadcast::Volume, D}));
}

TEST(DeviceMonitor, BurstOfUdevChangesGivesOneSignal) {
    FakeSysTree tree;
    DeviceMonitor monitor(tree.root());
    monitor.setDelays(300, 600000);
    QSignalSpy changed(&monitor, &DeviceMonitor::changed);
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", QString());
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", QString());
    ASSERT_TRUE(changed.wait(5000));
    QTest::qWait(600);
    EXPECT_EQ(changed.size(), 1);
}

TEST(LiveDriveSystem, RootIsDriveC) {
    LinuxDriveSystem drives;
    const QList<DriveEntry> table = drives.drives();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(table[0].letter, QLatin1Char('C'));
    EXPECT_EQ(table[0].root, QStringLiteral("/"));
    EXPECT_TRUE(drives.volumeFacts(QLatin1Char('C')).readable);
    for (const DriveEntry& e : table) {
        EXPECT_GE(e.letter, QLatin1Char('C'));
        EXPECT_LE(e.letter, QLatin1Char('Z'));
    }
}

}  // namespace
}  // namespace qzn::test
