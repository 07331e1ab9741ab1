#include "platform/drives/core/DriveTable.h"

#include <QSet>
#include <algorithm>

#include "platform/files/core/PathCase.h"

namespace qzn {

namespace {

const QString kSlash = QStringLiteral("/");

bool isNetworkFs(const QString& type) {
    static const QSet<QString> types = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),  QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"), QStringLiteral("sshfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("afs"),   QStringLiteral("ncpfs"),
    };
    return types.contains(type);
}

bool isRamFs(const QString& type) {
    return type == QLatin1String("tmpfs") || type == QLatin1String("ramfs");
}

// RAM folders the system keeps for itself are no RAM disk of the user's.
bool isSystemFolder(const QString& path) {
    static const QStringList folders = {
        QStringLiteral("/dev"), QStringLiteral("/proc"), QStringLiteral("/sys"),
        QStringLiteral("/run"), QStringLiteral("/tmp"),
    };
    for (const QString& f : folders)
        if (isAtOrBelow(path, f)) return true;
    return false;
}

// The file system mounted last on "/" is the one in view.
const ObservedVolume* rootVolumeOf(const QList<ObservedVolume>& seen) {
    const ObservedVolume* rootVolume = nullptr;
    for (const ObservedVolume& v : seen)
        if (v.mountPoint == kSlash) rootVolume = &v;
    return rootVolume;
}

struct Candidate {
    const ObservedVolume* volume;
    DriveKind kind;
};

// One drive per file system, at its first mount that shows all of it: further mounts
// of the same device (bind mounts, the root device's files in a container) are folders
// of that drive. Btrfs volumes show only subvolumes, so any of their mounts counts.
QList<Candidate> drivesOf(const QList<ObservedVolume>& seen, const ObservedVolume* rootVolume) {
    QList<Candidate> candidates;
    QSet<QString> devicesSeen;
    if (rootVolume && !rootVolume->deviceNumber.isEmpty())
        devicesSeen.insert(rootVolume->deviceNumber);
    for (const ObservedVolume& v : seen) {
        const DriveKind kind = v.mountPoint == kSlash ? DriveKind::Unknown : DriveTable::kindOf(v);
        if (kind == DriveKind::Unknown) continue;
        if (!v.mountPoint.isEmpty()) {
            if (v.mountRoot != kSlash && v.fsType != QLatin1String("btrfs")) continue;
            if (!v.deviceNumber.isEmpty()) {
                if (devicesSeen.contains(v.deviceNumber)) continue;
                devicesSeen.insert(v.deviceNumber);
            }
        }
        candidates.append({&v, kind});
    }
    return candidates;
}

// Each candidate's letter, a null one for a volume that gets none.
QList<QChar> lettersFor(const QList<Candidate>& candidates, const QList<DriveEntry>& previous,
                        const QHash<QString, QList<QChar>>& remembered) {
    QList<QChar> letters(candidates.size());
    QSet<QChar> taken = {QLatin1Char('C')};
    auto give = [&](qsizetype i, QChar letter) {
        letters[i] = letter;
        taken.insert(letter);
    };

    // A device that is still there keeps its letter. Its volume's identity plays no part:
    // a copy of a stick has the same one.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        for (const DriveEntry& before : previous) {
            if (before.deviceId != candidates[i].volume->device || taken.contains(before.letter))
                continue;
            give(i, before.letter);
            break;
        }
    }
    // A volume seen earlier in the run gets one of its old letters back when nobody holds
    // it, the one it held last first.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!letters[i].isNull()) continue;
        for (const QChar old : remembered.value(candidates[i].volume->identity)) {
            if (taken.contains(old)) continue;
            give(i, old);
            break;
        }
    }
    // Everything else takes the lowest free letter; past Z a volume gets none.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!letters[i].isNull()) continue;
        for (char16_t l = u'D'; l <= u'Z'; ++l) {
            if (taken.contains(QChar(l))) continue;
            give(i, QChar(l));
            break;
        }
    }
    return letters;
}

}  // namespace

DriveKind DriveTable::kindOf(const ObservedVolume& v) {
    if (v.mountPoint.isEmpty()) {
        // A medium that is not mounted is a drive only while it holds no file system
        // (one with a file system becomes a drive when it is mounted), and never an empty slot.
        if (v.size <= 0 || v.mountableFs) return DriveKind::Unknown;
        if (v.cdrom) return DriveKind::CdRom;
        return v.removable ? DriveKind::Removable : DriveKind::Unknown;
    }
    if (isNetworkFs(v.fsType)) return DriveKind::Remote;
    if (isRamFs(v.fsType))
        return isSystemFolder(v.mountPoint) ? DriveKind::Unknown : DriveKind::RamDisk;
    // Snap packages and similar images are read-only squashfs loops, not volumes.
    if (!v.source.startsWith(QLatin1String("/dev/")) || v.fsType == QLatin1String("squashfs"))
        return DriveKind::Unknown;
    if (v.cdrom) return DriveKind::CdRom;
    return v.removable ? DriveKind::Removable : DriveKind::Fixed;
}

QList<DriveEntry> DriveTable::update(const QList<ObservedVolume>& seen) {
    const ObservedVolume* rootVolume = rootVolumeOf(seen);
    const QList<Candidate> candidates = drivesOf(seen, rootVolume);
    const QList<QChar> letters = lettersFor(candidates, previous_, remembered_);

    QList<DriveEntry> table;
    table.append(
        {QLatin1Char('C'), kSlash, DriveKind::Fixed, rootVolume ? rootVolume->device : kSlash});
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (letters[i].isNull()) continue;
        const ObservedVolume& v = *candidates[i].volume;
        table.append({letters[i], v.mountPoint, candidates[i].kind, v.device});
        QList<QChar>& held = remembered_[v.identity];
        held.removeAll(letters[i]);
        held.prepend(letters[i]);
    }
    std::sort(table.begin(), table.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
    previous_ = table;
    return table;
}

}  // namespace qzn
