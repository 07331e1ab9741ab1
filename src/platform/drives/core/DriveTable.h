#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// One volume as the system shows it: a line of the mount table, or a removable medium
// that holds no file system the system could mount.
struct ObservedVolume {
    // The device as it is attached now ("8:17 Kingston_DT_1234#1"): the same for as long as
    // it stays, and distinct for two devices attached at once, even when one is a copy of
    // the other. A letter follows it.
    QString device;
    // The volume across unplug and plug (file-system UUID, serial, ...); copies share it. It
    // only brings a returning volume back to its old letter.
    QString identity;
    QString source;        // mount source: "/dev/sdb1", "server:/export", "tmpfs"
    QString deviceNumber;  // "major:minor" of the file system; bind mounts share it
    QString mountRoot;     // the folder of the file system the mount shows; "/" for all of it
    QString mountPoint;    // empty for a medium that is not mounted
    QString fsType;        // the type as mounted: "vfat", "nfs4", "tmpfs", ...
    bool removable = false;
    bool cdrom = false;
    bool mountableFs = false;  // a medium that is not mounted: it holds a file system
    qint64 size = -1;          // block devices: size in 512-byte sectors
};

// Gives drive letters to volumes as Windows would: C: is the root file system, A: and B:
// stay unused, and D: to Z: go, lowest free first, to mounted disk volumes, RAM disks,
// network shares and removable media without a mountable file system. A letter stays with
// its device for as long as the device stays; a volume seen again during the run gets its
// old letter back when that letter is free.
class DriveTable {
public:
    // The table for what is seen now, sorted by letter. Volumes that held a letter in the
    // previous table keep it.
    QList<DriveEntry> update(const QList<ObservedVolume>& seen);

    // The type a volume has as a drive; Unknown for mounts that are no drive (proc,
    // sysfs, system RAM folders, squashfs images, ...).
    static DriveKind kindOf(const ObservedVolume& volume);

private:
    QList<DriveEntry> previous_;
    // The letters each volume identity held, latest first.
    QHash<QString, QList<QChar>> remembered_;
};

}  // namespace qzn
