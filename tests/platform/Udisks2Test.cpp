/*
 * Drives the Linux drive backend against a fake UDisks2 service on a private D-Bus, with a fake
 * system tree that holds a fixed disk and a USB stick whose device node is a real FAT image. SetUp
 * builds the tree, formats the image and connects the backend to the bus, while startService,
 * called by most tests, registers the service's block objects. Tests then compare the recorded
 * service calls and their options, and read the image's label to prove that only the service could
 * have changed it. Without startService the backend uses dosfstools and the NoMounts log instead.
 */
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <cerrno>
#include <functional>
#include <optional>

#include "platform/drives/LinuxDriveSystem.h"
#include "platform/drives/Udisks2Client.h"
#include "support/FakeSysTree.h"
#include "support/FakeUdisks2.h"

namespace qzn::test {
namespace {

// The stick's mount point and its UDisks2 object path, as given to the fake tree and the fake
// service.
const QString kStick = "/media/owner/ORGAN1";
const QString kStickObject = "/org/freedesktop/UDisks2/block_devices/sdb1";

// Records each mount point passed to it in place of mounting or unmounting anything, and runs
// whileUnmounted, when set, in the middle of an unmount.
class NoMounts : public MountControl {
public:
    int unmount(const QString& mountPoint) override {
        log << mountPoint;
        if (whileUnmounted) whileUnmounted();
        return 0;
    }
    int mount(const QString&, const QString& mountPoint, const QString&) override {
        log << mountPoint;
        return 0;
    }
    QStringList log;
    std::function<void()> whileUnmounted;
};

// The Linux backend with UDisks2 on a private bus, over a fake system tree whose stick holds
// a FAT image: what reaches the service, and that nothing else touches the image.
class Udisks2 : public ::testing::Test {
protected:
    void SetUp() override {
        // A private bus needs the dbus-daemon program, so its absence skips the test rather than
        // failing it.
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.started());
        QString mkfs = QStandardPaths::findExecutable("mkfs.fat", {"/usr/sbin", "/sbin"});
        ASSERT_FALSE(mkfs.isEmpty());
        // The fixed disk is added first, so that the stick is not simply the only or the first
        // device.
        tree.addFixedDisk("sdc", "vfat", "OTHER", "0000-0001", "/data");
        tree.addUsbStick("sdb", "vfat", "FAT32", "ORGAN1", "1A2B-3C4D", kStick);
        QProcess p;
        // Writes a FAT32 image at the stick's device node, with the volume id and label that the
        // tree gives the stick, so probes of the node agree with the tree.
        p.start(mkfs, {"-C", "-F", "32", "-i", "1a2b3c4d", "-n", "ORGAN1", image(), "40000"});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0);
        drives = std::make_unique<LinuxDriveSystem>(tree.root(), tree.devices());
        drives->setMountControl(&mounts);
        // The client gets its own connection on the private bus, apart from the service's.
        drives->setUdisks(std::make_unique<Udisks2Client>(bus.connect("client")));
    }
    void startService() {
        service = std::make_unique<FakeUdisks2>(bus.connect("service"));
        // The other disk first: the stick's object is found by its number, not by order.
        const QStringList other = tree.deviceNumber("sdc1").split(':');
        const QStringList stick = tree.deviceNumber("sdb1").split(':');
        service->addBlock("sdc1", other[0].toUInt(), other[1].toUInt());
        service->addBlock("sdb1", stick[0].toUInt(), stick[1].toUInt());
    }
    QString image() { return tree.nodePath("sdb1"); }
    QString labelOnImage() { return QString::fromUtf8(probeWithBlkid(image())->label); }
    // The calls after the look-up of the device, as "interface.member object".
    QStringList calls() const {
        QStringList out;
        for (const FakeUdisks2::Call& c : service->calls)
            if (c.member != "GetManagedObjects")
                out << c.interface.section('.', -1) + "." + c.member + " " + c.object;
        return out;
    }
    QVariantMap options(int call, int index) const {
        // Options arrive as a D-Bus argument that has to be cast to a map before it can be read.
        return qdbus_cast<QVariantMap>(
            service->calls[call].arguments[index].value<QDBusArgument>());
    }

    PrivateBus bus;
    FakeSysTree tree;
    NoMounts mounts;
    std::unique_ptr<LinuxDriveSystem> drives;
    std::unique_ptr<FakeUdisks2> service;
};

TEST_F(Udisks2, FormatUnmountsFormatsAndMountsTheStickItself) {
    startService();
    struct Case {
        bool quick;
        bool erase;
    };
    // A full format must ask the service to erase with zeros, while a quick one must send no erase
    // at all.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.quick ? "quick" : "full");
        service->calls.clear();
        ASSERT_EQ(drives->format(u'E', "FAT32", "ORGAN2", c.quick), 0);

        EXPECT_EQ(calls(),
                  (QStringList{"Filesystem.Unmount " + kStickObject, "Block.Format " + kStickObject,
                               "Filesystem.Mount " + kStickObject}));
        // Format is the second of the three calls, so it sits two from the end of the list.
        const int format = int(service->calls.size()) - 2;
        EXPECT_EQ(service->calls[format].arguments[0].toString(), "vfat");
        const QVariantMap formatOptions = options(format, 1);
        EXPECT_EQ(formatOptions.value("label").toString(), "ORGAN2");
        EXPECT_EQ(formatOptions.value("erase").toString(), c.erase ? "zero" : "");
        // The mkfs arguments ask for FAT32.
        EXPECT_EQ(formatOptions.value("mkfs-args").toStringList(), (QStringList{"-F", "32"}));
        // The service did the work: nothing else wrote the image or mounted anything.
        EXPECT_EQ(labelOnImage(), "ORGAN1");
        EXPECT_TRUE(mounts.log.isEmpty());
        // After the format the stick is still known as drive E.
        EXPECT_TRUE(drives->drive(u'E').has_value());
    }
}

TEST_F(Udisks2, RelabelSendsTheLabelAsOneString) {
    startService();
    ASSERT_EQ(drives->setLabel(u'E', "MY ORGAN'S"), 0);
    EXPECT_EQ(calls(), QStringList{"Filesystem.SetLabel " + kStickObject});
    EXPECT_EQ(service->calls.back().arguments[0].toString(), "MY ORGAN'S");
    // The label's options allow the service to ask the user for authorisation.
    EXPECT_EQ(options(int(service->calls.size()) - 1, 1),
              (QVariantMap{{"auth.no_user_interaction", false}}));
    EXPECT_EQ(labelOnImage(), "ORGAN1");
}

TEST_F(Udisks2, ARefusalOfTheServiceStandsAndNothingElseIsTried) {
    startService();
    service->failNext("SetLabel", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain");
    // A refusal of authorisation maps to EACCES, and a general failure of the service maps to EIO.
    EXPECT_EQ(drives->setLabel(u'E', "NEW"), EACCES);
    service->failNext("Format", "org.freedesktop.UDisks2.Error.Failed");
    EXPECT_EQ(drives->format(u'E', "FAT32", "NEW", true), EIO);
    // A failed format still mounts the volume again.
    EXPECT_EQ(calls().last(), "Filesystem.Mount " + kStickObject);
    EXPECT_EQ(labelOnImage(), "ORGAN1");
    EXPECT_TRUE(mounts.log.isEmpty());
}

TEST_F(Udisks2, WithoutTheServiceDosfstoolsDoTheWork) {
    // With no service started, the backend relabels the image itself, and the log shows the stick
    // unmounted and mounted again.
    ASSERT_EQ(drives->setLabel(u'E', "NEW"), 0);
    EXPECT_EQ(labelOnImage(), "NEW");
    EXPECT_EQ(mounts.log, (QStringList{kStick, kStick}));
}

// The service wants authorisation for each change under the desktop's rules; the program
// lets it ask the user, by the option the service reads and by the message's flag.
TEST_F(Udisks2, EveryChangeLetsTheServiceAskTheUserForAuthorisation) {
    startService();
    ASSERT_EQ(drives->setLabel(u'E', "NEW"), 0);
    ASSERT_EQ(drives->format(u'E', "FAT32", "NEW", true), 0);

    QStringList members;
    for (const FakeUdisks2::Call& c : service->calls) {
        if (c.member == "GetManagedObjects") continue;
        members << c.member;
        SCOPED_TRACE(c.member.toStdString());
        const QVariantMap callOptions = qdbus_cast<QVariantMap>(
            c.arguments[c.member == "SetLabel" || c.member == "Format" ? 1 : 0]
                .value<QDBusArgument>());
        ASSERT_TRUE(callOptions.contains("auth.no_user_interaction"));
        EXPECT_FALSE(callOptions.value("auth.no_user_interaction").toBool());
        // Besides the option, the message itself must allow interactive authorisation.
        EXPECT_TRUE(c.interactiveAuthorisationAllowed);
    }
    // Relabel needs a single call, while format is unmount, format and mount in that order.
    EXPECT_EQ(members, (QStringList{"SetLabel", "Unmount", "Format", "Mount"}));
}

// What the stand-in refuses, as the real service does: a change whose options forbid asking
// the user, while authorisation is needed.
TEST_F(Udisks2, TheServiceRefusesAChangeThatMayNotAskForAuthorisation) {
    startService();
    struct Case {
        const char* name;
        std::optional<bool> noUserInteraction;
        bool needed;
        QString error;  // empty: done
    };
    const QString refused = "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain";
    const Case cases[] = {
        {"may ask", false, true, ""},
        {"says nothing, so may ask", std::nullopt, true, ""},
        {"may not ask", true, true, refused},
        {"may not ask, nothing to ask", true, false, ""},
    };
    // A separate connection that calls the service directly, bypassing the backend.
    QDBusConnection caller = bus.connect("caller");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->setAuthorisationNeeded(c.needed);
        for (const QString member : {"SetLabel", "Format", "Mount", "Unmount"}) {
            SCOPED_TRACE(member.toStdString());
            const bool block = member == "Format";
            // Format belongs to the Block interface; the other three members belong to Filesystem.
            QDBusMessage call = QDBusMessage::createMethodCall(
                "org.freedesktop.UDisks2", kStickObject,
                block ? "org.freedesktop.UDisks2.Block" : "org.freedesktop.UDisks2.Filesystem",
                member);
            call.setInteractiveAuthorizationAllowed(true);
            QVariantMap callOptions;
            // With no value, the option is left out entirely, which the service treats as allowing
            // it to ask.
            if (c.noUserInteraction)
                callOptions.insert("auth.no_user_interaction", *c.noUserInteraction);
            if (member == "SetLabel") call << QString("NEW");
            if (member == "Format") call << QString("vfat");
            call << callOptions;
            // errorName is empty for a reply that is not an error, which matches the cases that
            // should succeed.
            const QDBusMessage reply = caller.call(call, QDBus::BlockWithGui, 30000);
            EXPECT_EQ(reply.errorName(), c.error);
        }
    }
}

TEST_F(Udisks2, AStickPulledDuringAFormatIsAnnouncedGoneOnceTheFormatEnds) {
    QSignalSpy removals(drives.get(), &DriveSystem::deviceRemoveComplete);
    QSignalSpy arrivals(drives.get(), &DriveSystem::deviceArrival);
    // Pulling the stick in the middle of the unmount simulates its removal while the format is
    // running.
    mounts.whileUnmounted = [&] { tree.pull("sdb"); };

    // Whatever the format made of the device node, the stick has gone.
    drives->format(u'E', "FAT32", "ORGAN2", true);

    ASSERT_EQ(removals.size(), 1);
    // The second argument of the removal signal is compared with the unit mask of drive E.
    EXPECT_EQ(removals[0][1].toInt(), DeviceBroadcast::unitMask(u'E'));
    // The stick is not announced again once the format ends.
    EXPECT_TRUE(arrivals.isEmpty());
    EXPECT_FALSE(drives->drive(u'E').has_value());
}

}  // namespace
}  // namespace qzn::test
