/*
 * Checks how the Linux drive layer turns device and mount changes into drive arrival and removal
 * events. Most cases fill a FakeSysTree and hand its root and device source to a LinuxDriveSystem.
 * They then either call rescan() by hand or let the DeviceMonitor notice the change and signal. A
 * DriveEventLog on the drive system records "+X" and "-X" entries, and take() hands them back. One
 * case re-runs this binary under unshare so it can mount for real, and the LiveDriveSystem cases
 * read the running machine instead of a fake tree.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/drives/DeviceMonitor.h"
#include "platform/drives/DeviceSource.h"
#include "platform/drives/LinuxDriveSystem.h"
#include "support/DriveEventLog.h"
#include "support/FakeSysTree.h"

namespace qzn::test {
namespace {

constexpr int D = 1 << 3;

// Each case gets a fresh fake tree. Whether a case fills it before or after building the drive
// system decides if a volume counts as already present or as an arrival.
class DeviceEvents : public ::testing::Test {
protected:
    FakeSysTree tree;
};

TEST_F(DeviceEvents, OneArrivalAndOneRemovalPerVolume) {
    LinuxDriveSystem drives(tree.root(), tree.devices());
    DriveEventLog log(drives);

    // A stick with a mount point is a volume at once, so the first rescan reports it at D:, the
    // lowest letter after C:. The unchanged second rescan reports nothing, which shows take()
    // yields only what came since its last call.
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"+D"});
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{});

    // D: is held, so the second stick gets E:.
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"+E"});

    // Each pull reports only its own stick's letter.
    tree.pull("sdb");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-D"});
    tree.pull("sdc");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-E"});
}

TEST_F(DeviceEvents, ArrivalComesWhenTheVolumeIsMountedNotWhenTheDeviceAppears) {
    LinuxDriveSystem drives(tree.root(), tree.devices());
    DriveEventLog log(drives);
    // An empty mount point leaves the device present but unmounted, and that alone raises no
    // event.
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
    // The stick is in place before the drive system is built, so it holds D: from the start with
    // no logged arrival.
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    DriveEventLog log(drives);
    // Swapped between two looks at the system.
    tree.pull("sdb");
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", "/media/owner/TWO");
    // One rescan sees the old volume gone and a new one present. The removal comes first, which
    // frees D: for the new stick.
    drives.rescan();
    EXPECT_EQ(log.take(), (QStringList{"-D", "+D"}));
}

TEST_F(DeviceEvents, PullingOneOfTwoClonedSticksTakesOnlyItsOwnLetter) {
    // The second stick is a copy of the first: same volume serial, same label.
    tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", "/media/owner/ORGAN1");
    // Only the mount point tells the two clones apart.
    tree.addUsbStick("sdc", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", "/media/owner/ORGAN11");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    DriveEventLog log(drives);
    // Asserted, so the later checks can rely on D: and E: having been given in device order.
    ASSERT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/ORGAN1"));
    ASSERT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/ORGAN11"));

    tree.pull("sdb");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-D"});
    // The emptied letter reads as having no root dir, while E: keeps its root.
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::NoRootDir);
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/ORGAN11"));

    // Back again: its serial finds its old letter free.
    tree.addUsbStick("sdd", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", "/media/owner/ORGAN1");
    drives.rescan();
    // A new node with the old serial returns to D: because that letter is free, and E: is left as
    // it was.
    EXPECT_EQ(log.take(), QStringList{"+D"});
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/ORGAN1"));
    EXPECT_EQ(drives.rootOf(QLatin1Char('E')), tree.hostPath("/media/owner/ORGAN11"));

    // The other copy leaves: E: alone goes.
    tree.pull("sdc");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{"-E"});
    EXPECT_EQ(drives.rootOf(QLatin1Char('D')), tree.hostPath("/media/owner/ORGAN1"));
}

TEST_F(DeviceEvents, NothingForChangesThatAreNoVolume) {
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    LinuxDriveSystem drives(tree.root(), tree.devices());
    DriveEventLog log(drives);
    // None of these adds or drops a whole volume: udev data of devices that are no volume, a tmpfs
    // under /run, a bind of the stick's /QUORIN folder, an empty card reader slot and a new label
    // on a mounted stick.
    tree.setUdevProperties("189:3", {{"ID_VENDOR", "Roland"}, {"ID_BUS", "usb"}});
    tree.setUdevProperties("0:0", {{"ID_NET_NAME", "wlp2s0"}});
    tree.addMount("tmpfs", "/run/lock", "tmpfs");
    // The bind carries the stick's own device number, so only its folder root sets it apart.
    tree.addMount("/dev/sdb1", "/srv/presets", "vfat", "/QUORIN", tree.deviceNumber("sdb1"));
    tree.addCardReaderSlot("sdd", "Generic_SD_1");
    tree.setUdevProperty("sdb1", "ID_FS_LABEL_ENC", "RENAMED");
    drives.rescan();
    EXPECT_EQ(log.take(), QStringList{});
}

TEST_F(DeviceEvents, MonitorRaisesEachEventOnceWithoutBeingAsked) {
    LinuxDriveSystem drives(tree.root(), tree.devices());
    // With a settle delay set, the monitor rescans on its own once changes stop, so no rescan()
    // call appears in this case.
    drives.monitor().setSettleDelay(300);
    DriveEventLog log(drives);
    QSignalSpy arrivals(&drives, &DriveSystem::deviceArrival);
    QSignalSpy removals(&drives, &DriveSystem::deviceRemoveComplete);

    // udev's news of the new devices wakes the monitor; it waits for the burst to settle.
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", "/media/owner/ONE");
    ASSERT_TRUE(arrivals.wait(5000));
    // This keeps the event loop running past the first arrival, so a duplicate from the rest of
    // the udev burst would still reach the log before take().
    QTest::qWait(800);
    EXPECT_EQ(log.take(), QStringList{"+D"});

    tree.pull("sdb");
    ASSERT_TRUE(removals.wait(5000));
    QTest::qWait(800);
    EXPECT_EQ(log.take(), QStringList{"-D"});
    // The arrival count is still one after the removal.
    EXPECT_EQ(arrivals.size(), 1);
}

TEST_F(DeviceEvents, NothingIsReadAgainWithoutNotice) {
    // No periodic look: a change nobody announces is not found.
    LinuxDriveSystem drives(tree.root(), tree.devices());
    // The delay is short, so any wake-up would show well inside the 2.5 second wait below.
    drives.monitor().setSettleDelay(10);
    QSignalSpy changed(&drives.monitor(), &DeviceMonitor::changed);
    // The fake mount table is a plain file, which raises no priority event.
    tree.addMount("tmpfs", "/mnt/ram", "tmpfs");
    // With no signal, D: stays unclaimed. This proves the monitor does no periodic re-read.
    EXPECT_FALSE(changed.wait(2500));
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::NoRootDir);
    // The next notice finds it.
    tree.setUdevProperties("189:3", {{"ID_VENDOR", "Roland"}});
    // A udev change on an unrelated device wakes the monitor. Its rescan then picks up the earlier
    // tmpfs mount as a RAM disk at D:.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(drives.kindOf(QLatin1Char('D')), DriveKind::RamDisk);
}

TEST(DeviceMonitor, BurstOfUdevChangesGivesOneSignal) {
    FakeSysTree tree;
    // The monitor runs alone here, with no drive system; devices() is dereferenced to pass the
    // source by reference.
    DeviceMonitor monitor(tree.root(), *tree.devices());
    monitor.setSettleDelay(300);
    QSignalSpy changed(&monitor, &DeviceMonitor::changed);
    tree.addUsbStick("sdb", "vfat", "FAT32", "ONE", "1111-1111", QString());
    tree.addUsbStick("sdc", "vfat", "FAT32", "TWO", "2222-2222", QString());
    // Both sticks land inside one settle window. The extra wait lets a second signal show if the
    // burst were split.
    ASSERT_TRUE(changed.wait(5000));
    QTest::qWait(600);
    EXPECT_EQ(changed.size(), 1);
}

// The test runs itself again in a mount namespace of its own, where it may mount without
// touching the machine's mounts.
constexpr const char* kInNamespace = "QZN_TEST_IN_MOUNT_NAMESPACE";

TEST(DeviceMonitor, AMountAloneWakesItThroughTheKernelsMountTable) {
    // In the outer run the variable is unset, so the test spawns itself under unshare and reports
    // the child's result instead of mounting.
    if (!qEnvironmentVariableIsSet(kInNamespace)) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // For example
        // "--gtest_filter=DeviceMonitor.AMountAloneWakesItThroughTheKernelsMountTable", so the
        // child runs only this case.
        const QString filter =
            QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
        const QString self = QCoreApplication::applicationFilePath();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Setting the variable sends the child to the mounting branch and keeps it from spawning
        // again.
        env.insert(QString::fromLatin1(kInNamespace), QStringLiteral("1"));
        // The child runs the one case named; this process's share of the cases would leave it
        // out of every share but the first.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        // As root a mount namespace alone; else one inside a user namespace of our own.
        const QList<QStringList> ways = {
            {"--mount", "--propagation", "private"},
            {"--user", "--map-root-user", "--mount", "--propagation", "private"},
        };
        QString output;
        // The ways are tried in order. The first one whose output does not start with "unshare:"
        // decides the result.
        for (const QStringList& way : ways) {
            QProcess child;
            child.setProcessEnvironment(env);
            // Channels are merged so unshare's own complaint and gtest's summary arrive in one
            // stream.
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QStringLiteral("unshare"), way + QStringList{self, filter});
            ASSERT_TRUE(child.waitForFinished(60000));
            output = QString::fromLocal8Bit(child.readAll());
            // unshare itself says why it could not: try the next way.
            if (output.startsWith(QLatin1String("unshare:"))) continue;
            EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
            // A filter that matched nothing would still exit 0, so the summary must also show
            // exactly one passed test.
            EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test")))
                << output.toStdString();
            return;
        }
        // Reached only when unshare itself refused every way.
        GTEST_SKIP() << "no mount namespace can be made here: " << output.toStdString();
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The device source is an empty table, so only the kernel's mount table is left to wake the
    // monitor.
    TableDeviceSource devices;
    // With "/" as its root, the monitor reads the machine's real mount table.
    DeviceMonitor monitor(QStringLiteral("/"), devices);
    monitor.setSettleDelay(10);
    QSignalSpy changed(&monitor, &DeviceMonitor::changed);
    const QByteArray target = QFile::encodeName(dir.path());
    // A small real tmpfs goes on the temporary directory. On failure, errno is printed.
    ASSERT_EQ(::mount("ram", target.constData(), "tmpfs", 0, "size=1m"), 0) << errno;
    EXPECT_TRUE(changed.wait(5000));
    ASSERT_EQ(::umount(target.constData()), 0) << errno;
    // Unmounting must wake the monitor as well as mounting.
    EXPECT_TRUE(changed.wait(5000));
}

TEST(LiveDriveSystem, RootIsDriveC) {
    // The default constructor reads the running machine.
    LinuxDriveSystem drives;
    const QList<DriveEntry> table = drives.drives();
    ASSERT_FALSE(table.isEmpty());
    // The first entry is always the root at C:.
    EXPECT_EQ(table[0].letter, QLatin1Char('C'));
    EXPECT_EQ(table[0].root, QStringLiteral("/"));
    EXPECT_TRUE(drives.volumeFacts(QLatin1Char('C')).readable);
    for (const DriveEntry& e : table) {
        EXPECT_GE(e.letter, QLatin1Char('C'));
        EXPECT_LE(e.letter, QLatin1Char('Z'));
    }
}

TEST(LiveDriveSystem, UdevKnowsTheBlockDevicesOfTheMachine) {
    const std::unique_ptr<DeviceSource> devices = makeSystemDeviceSource();
    // Each block device sysfs lists: libudev names its node even where no udev daemon runs.
    const QDir block(QStringLiteral("/sys/class/block"));
    const QStringList names = block.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        // Each block device's dev file holds its number as text. trimmed() drops the newline.
        QFile dev(block.filePath(name + QStringLiteral("/dev")));
        ASSERT_TRUE(dev.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString number = QString::fromLatin1(dev.readAll().trimmed());
        // Looked up by number, each device's DEVNAME must be /dev/ plus its sysfs name.
        EXPECT_EQ(devices->properties(number).value(QStringLiteral("DEVNAME")),
                  QStringLiteral("/dev/") + name);
    }
    // An unknown number or a bare name in place of a number yields no properties, and probing a
    // missing node yields no value.
    EXPECT_TRUE(devices->properties(QStringLiteral("259:999999")).isEmpty());
    EXPECT_TRUE(devices->properties(QStringLiteral("sda")).isEmpty());
    EXPECT_FALSE(devices->probe(QStringLiteral("/nonexistent/node")).has_value());
}

}  // namespace
}  // namespace qzn::test
