/*
 * Checks DriveTable::update, which takes the volumes seen in one look and returns drive entries
 * with letter, root, kind and device id. Helpers build the inputs. mounted() gives a mount table
 * entry, stick() a removable vfat mount, medium() a removable device with no mount, and rootFs()
 * the root file system. Table-driven cases check which volumes get letters and of which kind, and
 * that letters stop at Z. Through run(), they check that one DriveTable keeps letters tied to
 * devices across a sequence of updates.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/drives/core/DriveTable.h"

namespace qzn::test {
namespace {

// The device key is the number, a space, then the source, for example "254:1 /dev/vda1" for
// rootFs(). An fsRoot of "/" marks a mount of the whole volume, and any other path marks a folder
// of it bound elsewhere.
ObservedVolume mounted(const QString& identity, const QString& source, const QString& number,
                       const QString& mountPoint, const QString& fsType,
                       const QString& fsRoot = QStringLiteral("/")) {
    ObservedVolume v;
    v.device = number + QLatin1Char(' ') + source;
    v.identity = identity;
    v.source = source;
    v.deviceNumber = number;
    v.mountRoot = fsRoot;
    v.mountPoint = mountPoint;
    v.fsType = fsType;
    v.size = 1000;
    return v;
}

ObservedVolume stick(const QString& identity, const QString& node, const QString& number,
                     const QString& mountPoint) {
    ObservedVolume v = mounted(identity, node, number, mountPoint, QStringLiteral("vfat"));
    v.removable = true;
    return v;
}

// No mount point is set. The key "medium " plus identity differs per identity even though every
// medium shares the source /dev/sdx.
ObservedVolume medium(const QString& identity, qint64 size, bool mountableFs = false) {
    ObservedVolume v;
    v.device = QStringLiteral("medium ") + identity;
    v.identity = identity;
    v.source = QStringLiteral("/dev/sdx");
    v.removable = true;
    v.size = size;
    v.mountableFs = mountableFs;
    return v;
}

ObservedVolume rootFs() {
    return mounted(QStringLiteral("uuid:root"), QStringLiteral("/dev/vda1"),
                   QStringLiteral("254:1"), QStringLiteral("/"), QStringLiteral("ext4"));
}

// "C:/ D:/media/a" — letter, colon, root; kinds are checked apart.
QString lettersOf(const QList<DriveEntry>& table) {
    // Unmounted media render as a bare "D:", with an empty root.
    QStringList parts;
    for (const DriveEntry& e : table) parts << QString(e.letter) + QLatin1Char(':') + e.root;
    return parts.join(QLatin1Char(' '));
}

// letters is written as lettersOf renders it, and kinds lists one entry per drive in the same
// order.
struct KindCase {
    const char* name;
    QList<ObservedVolume> seen;
    QString letters;
    QList<DriveKind> kinds;
};

TEST(DriveTable, GivesLettersAndKindsToVolumesOnly) {
    ObservedVolume cd =
        mounted(QStringLiteral("uuid:cd"), QStringLiteral("/dev/sr0"), QStringLiteral("11:0"),
                QStringLiteral("/media/cd"), QStringLiteral("iso9660"));
    cd.cdrom = true;
    cd.removable = true;
    // A blank CD is a removable medium with a nonzero size and no mount.
    ObservedVolume blankCd = medium(QStringLiteral("serial:cd"), 500);
    blankCd.cdrom = true;
    ObservedVolume fixedBlank = medium(QStringLiteral("serial:hd"), 500);
    // Same as a blank medium, but not removable.
    fixedBlank.removable = false;
    ObservedVolume overlayRoot =
        mounted(QStringLiteral("mount:overlay /"), QStringLiteral("overlay"),
                QStringLiteral("0:52"), QStringLiteral("/"), QStringLiteral("overlay"));
    const auto Fixed = DriveKind::Fixed;
    // Pseudo, container, snap and system-tmpfs mounts and extra mounts of the root device get no
    // letter, while ramfs at /mnt/ram gets D: as a RAM disk. For the unmounted media, the blank
    // stick gets D: and the blank CD gets E:. The empty slot of size 0, the medium with a
    // mountable file system and the fixed blank get nothing.
    const QList<KindCase> cases = {
        {"root alone", {rootFs()}, "C:/", {Fixed}},
        {"pseudo file systems",
         {rootFs(), mounted("a", "proc", "0:20", "/proc", "proc"),
          mounted("b", "sysfs", "0:21", "/sys", "sysfs"),
          mounted("c", "udev", "0:5", "/dev", "devtmpfs"),
          mounted("d", "devpts", "0:24", "/dev/pts", "devpts"),
          mounted("e", "cgroup2", "0:26", "/sys/fs/cgroup", "cgroup2"),
          mounted("f", "overlay", "0:60", "/var/lib/docker/overlay2/x/merged", "overlay"),
          mounted("g", "portal", "0:61", "/run/user/1000/doc", "fuse.portal")},
         "C:/",
         {Fixed}},
        {"container root on overlay", {overlayRoot}, "C:/", {Fixed}},
        {"system RAM folders are no RAM disk",
         {rootFs(), mounted("a", "tmpfs", "0:30", "/run", "tmpfs"),
          mounted("b", "tmpfs", "0:31", "/dev/shm", "tmpfs"),
          mounted("c", "tmpfs", "0:32", "/tmp", "tmpfs"),
          mounted("d", "tmpfs", "0:33", "/run/user/1000", "tmpfs"),
          mounted("e", "ramfs", "0:34", "/mnt/ram", "ramfs")},
         "C:/ D:/mnt/ram",
         {Fixed, DriveKind::RamDisk}},
        {"network shares",
         {rootFs(), mounted("a", "nas:/export", "0:40", "/mnt/nas", "nfs4"),
          mounted("b", "//nas/music", "0:41", "/mnt/music", "cifs"),
          mounted("c", "me@host:", "0:42", "/mnt/ssh", "fuse.sshfs")},
         "C:/ D:/mnt/nas E:/mnt/music F:/mnt/ssh",
         {Fixed, DriveKind::Remote, DriveKind::Remote, DriveKind::Remote}},
        {"snap images",
         {rootFs(), mounted("a", "/dev/loop3", "7:3", "/snap/core22/1380", "squashfs")},
         "C:/",
         {Fixed}},
        {"other mounts of the root device",
         {rootFs(),
          mounted("uuid:root", "/dev/vda1", "254:1", "/etc/hosts", "ext4",
                  "/var/lib/docker/containers/1/hosts"),
          mounted("uuid:root", "/dev/vda1", "254:1", "/srv/all", "ext4")},
         "C:/",
         {Fixed}},
        {"bind mounts of a stick count once, at the mount of the whole volume",
         {rootFs(), stick("uuid:s", "/dev/sdb1", "8:17", "/srv/presets"),
          stick("uuid:s", "/dev/sdb1", "8:17", "/media/owner/ORGAN1")},
         "C:/ D:/srv/presets",
         {Fixed, DriveKind::Removable}},
        {"a bind mount of a folder of a stick is no drive",
         {rootFs(),
          [] {
              // The bind roots at a folder of the stick, so it is no drive, and the later
              // whole-volume mount takes D:.
              ObservedVolume v = stick("uuid:s", "/dev/sdb1", "8:17", "/srv/quorin");
              v.mountRoot = "/QUORIN";
              return v;
          }(),
          stick("uuid:s", "/dev/sdb1", "8:17", "/media/owner/ORGAN1")},
         "C:/ D:/media/owner/ORGAN1",
         {Fixed, DriveKind::Removable}},
        {"disk kinds in mount order",
         {rootFs(), mounted("uuid:d", "/dev/sda1", "8:1", "/data", "ext4"), cd,
          stick("uuid:s", "/dev/sdb1", "8:17", "/media/s")},
         "C:/ D:/data E:/media/cd F:/media/s",
         {Fixed, Fixed, DriveKind::CdRom, DriveKind::Removable}},
        {"media that are not mounted",
         {rootFs(), medium("serial:blank", 7831552), medium("serial:slot", 0),
          medium("serial:fs", 7831552, true), fixedBlank, blankCd},
         "C:/ D: E:",
         {Fixed, DriveKind::Removable, DriveKind::CdRom}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh table, so no letter carries over between cases.
        DriveTable table;
        const QList<DriveEntry> drives = table.update(c.seen);
        EXPECT_EQ(lettersOf(drives), c.letters);
        QList<DriveKind> kinds;
        for (const DriveEntry& e : drives) kinds << e.kind;
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(DriveTable, RootDriveCarriesTheRootDevice) {
    DriveTable table;
    const QList<DriveEntry> drives = table.update({rootFs()});
    ASSERT_EQ(drives.size(), 1);
    // C: carries the root file system's device key.
    EXPECT_EQ(drives[0].deviceId, QStringLiteral("254:1 /dev/vda1"));
}

TEST(DriveTable, StopsAtZ) {
    QList<ObservedVolume> seen = {rootFs()};
    // The root plus 25 sticks gives 26 volumes against the 24 letters C to Z. Sticks 0 to 22 take
    // D: to Z:, and sticks 23 and 24 get none. The last one, i = 22, has number 8:352 (22 × 16) on
    // /dev/sd22.
    for (int i = 0; i < 25; ++i)
        seen << stick(QStringLiteral("uuid:%1").arg(i), QStringLiteral("/dev/sd%1").arg(i),
                      QStringLiteral("8:%1").arg(i * 16), QStringLiteral("/media/%1").arg(i));
    DriveTable table;
    const QList<DriveEntry> drives = table.update(seen);
    ASSERT_EQ(drives.size(), 24);  // C and D to Z
    EXPECT_EQ(drives.back().letter, QLatin1Char('Z'));
    EXPECT_EQ(drives.back().deviceId, QStringLiteral("8:352 /dev/sd22"));
}

// The letters of a run of changes, one update each: "D=A" for the volume of identity A at
// D:, "D=A@/dev/sdb1" where two volumes share that identity.
QStringList run(const QList<QList<ObservedVolume>>& steps) {
    // One table serves every step, so letters carry from update to update.
    DriveTable table;
    QStringList out;
    for (const auto& step : steps) {
        QStringList parts;
        for (const DriveEntry& e : table.update(step)) {
            if (e.letter == QLatin1Char('C')) continue;
            for (const ObservedVolume& v : step) {
                // Matching the device key recovers the identity behind each letter.
                if (v.device != e.deviceId) continue;
                // When more than one volume in the step has this identity, the source is appended,
                // as in "D=A@/dev/sdb1".
                const bool shared = std::count_if(step.cbegin(), step.cend(), [&](const auto& o) {
                                        return o.identity == v.identity;
                                    }) > 1;
                parts << QString(e.letter) + QLatin1Char('=') + v.identity +
                             (shared ? QLatin1Char('@') + v.source : QString());
            }
        }
        // A step with only the root renders as an empty string.
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

TEST(DriveTable, LettersFollowDevicesThroughTheRun) {
    const ObservedVolume a = stick("A", "/dev/sdb1", "8:17", "/media/a");
    const ObservedVolume aOtherPort = stick("A", "/dev/sdd1", "8:49", "/media/a");
    const ObservedVolume b = stick("B", "/dev/sdc1", "8:33", "/media/b");
    const ObservedVolume c = stick("C3", "/dev/sde1", "8:65", "/media/c");
    const ObservedVolume r = rootFs();
    // The clone shares A's identity but has its own node, number and mount point.
    ObservedVolume clone = aOtherPort;  // a copy of stick A, plugged in beside it
    clone.mountPoint = "/media/a1";
    // This reuses c's node and number, but c is never in the same step.
    ObservedVolume aThirdPort = stick("A", "/dev/sde1", "8:65", "/media/a");
    ObservedVolume aFormatted = a;
    aFormatted.identity = "A2";
    ObservedVolume bInPlaceOfA = stick("B", "/dev/sdb1", "8:17", "/media/b");
    // Number and node match a's, but the device key differs, so the table treats it as another
    // device.
    bInPlaceOfA.device = "8:17 /dev/sdb1 another place";
    struct RunCase {
        const char* name;
        QList<QList<ObservedVolume>> steps;
        QStringList letters;
    };
    // In "a device back while its letter is taken", A returns to E: after C3 took D:, and later
    // returns to E: again when alone. In "keeps its letter free only while nobody else needs it",
    // C3 takes A's freed D:, so A returns to F:. After a clone's partner leaves, the remaining
    // volume is shown without "@".
    const QList<RunCase> cases = {
        {"pulled and put back in another port", {{r, a}, {r}, {r, aOtherPort}}, {"D=A", "", "D=A"}},
        {"second stick while the first is in; a new one takes the lowest free letter",
         {{r, a}, {r, a, b}, {r, b}, {r, b, c}},
         {"D=A", "D=A E=B", "E=B", "D=C3 E=B"}},
        {"a device back while its letter is taken gets the lowest free one and keeps it",
         {{r, a}, {r}, {r, c}, {r, c, a}, {r}, {r, a}},
         {"D=A", "", "D=C3", "D=C3 E=A", "", "E=A"}},
        {"a drive that stays keeps its letter whatever the order of the mounts",
         {{r, a}, {r, b, a}},
         {"D=A", "D=A E=B"}},
        {"an unplugged device keeps its letter free only while nobody else needs it",
         {{r, a, b}, {r, b}, {r, b, c}, {r, b, c, a}},
         {"D=A E=B", "E=B", "D=C3 E=B", "D=C3 E=B F=A"}},
        {"two volumes with the same identity (cloned sticks) both get letters",
         {{r, a, clone}},
         {"D=A@/dev/sdb1 E=A@/dev/sdd1"}},
        {"each of two cloned sticks keeps its letter while the other comes and goes",
         {{r, a, clone}, {r, clone}, {r, aThirdPort, clone}, {r, aThirdPort}},
         {"D=A@/dev/sdb1 E=A@/dev/sdd1", "E=A", "D=A@/dev/sde1 E=A@/dev/sdd1", "D=A"}},
        {"a letter stays with its device when the volume gets another identity (a format)",
         {{r, a, b}, {r, aFormatted, b}},
         {"D=A E=B", "D=A2 E=B"}},
        {"another device under the same number is another drive",
         {{r, a}, {r, bInPlaceOfA}},
         {"D=A", "D=B"}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.steps), c.letters);
    }
}

}  // namespace
}  // namespace qzn::test
