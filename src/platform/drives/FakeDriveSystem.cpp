/*
 * Keeps a drive table as a list of slots, each holding a FakeDrive plus whether it is plugged in
 * and whether its folder has been moved aside. The constructor puts C: as "/" first, and every
 * lookup goes through slotOf, which sees only plugged slots; an unplugged slot waits for replug or
 * is dropped when addDrive hands its letter to a new drive. plug, replug and unplug change the
 * table and emit one device broadcast each, while the protected "Quietly" methods make the same
 * changes with no event for subclasses. A format runs formatProblem, records the call, applies any
 * injected error, then formatQuietly empties the folder and stamps new volume facts. The
 * destructor moves hidden folders back.
 */
#include "platform/drives/FakeDriveSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/files/core/PathCase.h"

namespace qzn {

namespace {

// Where a folder waits while its drive's root must not be listable.
QString asideName(const QString& folder) {
    // The hidden folder sits next to the original under a dot name, e.g. "/media/stick" becomes
    // "/media/.stick.unreachable".
    const QFileInfo info(folder);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".unreachable");
}

bool moveFolder(const QString& from, const QString& to) {
    // A rename rather than a copy: the folder's contents move as one and are not read or changed;
    // false on any failure.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

VolumeFacts fakeVolumeFacts(const FakeDrive& drive) {
    VolumeFacts facts;
    // With no medium or no file system the facts are returned as default-built, without readable
    // being set here.
    if (!drive.mediaPresent || drive.fileSystem.isEmpty()) return facts;
    facts.readable = true;
    facts.label = drive.label;
    facts.fileSystem = drive.fileSystem;
    facts.serial = drive.serial;
    facts.serialKnown = drive.serialKnown;
    return facts;
}

// Whether a drive's folder is one the system stands on, as the Linux drive system judges a
// volume: it holds "/", /boot, /efi, /usr, /var, /home or the user's home, or lies at or below
// one of /boot, /efi, /usr and /var.
bool systemFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString root = QDir::cleanPath(folder);
    // First case: the folder lies inside a system tree, e.g. "/usr/local/share" is true.
    for (const char* system : {"/boot", "/efi", "/usr", "/var"})
        if (isAtOrBelow(root, QString::fromLatin1(system))) return true;
    // Second case: the folder contains a system place, e.g. "/" or "/home" is true, while
    // "/mnt/stick" matches none of these unless the user's home lies below it.
    for (const QString& held : {QStringLiteral("/"), QStringLiteral("/boot"),
                                QStringLiteral("/efi"), QStringLiteral("/usr"),
                                QStringLiteral("/var"), QStringLiteral("/home"), QDir::homePath()})
        if (isAtOrBelow(QDir::cleanPath(held), root)) return true;
    return false;
}

DriveEntry fakeDriveEntry(const FakeDrive& drive) {
    DriveEntry entry;
    entry.letter = drive.letter;
    // An empty slot is listed but has no root path.
    entry.root = drive.mediaPresent ? drive.folder : QString();
    // The disk the system runs from is a fixed disk, however it is attached.
    entry.kind =
        drive.kind == DriveKind::Removable && drive.letter != u'C' && systemFolder(drive.folder)
            ? DriveKind::Fixed
            : drive.kind;
    entry.hasMedium = drive.mediaPresent;
    // Like a real device, the folder stands for where the medium sits, not for what it holds:
    // another folder, medium or kind in the same letter counts as another device, while
    // another volume in the same folder (a card swapped in its reader, a format) does not.
    entry.deviceId =
        QStringLiteral("fake:%1 %2 %3 %4")
            .arg(QString(drive.letter), QString::number(int(drive.kind)),
                 drive.mediaPresent ? QStringLiteral("medium") : QStringLiteral("empty"),
                 drive.folder);
    return entry;
}

bool emptyFolder(const QString& folder) {
    QDir dir(folder);
    // A missing folder gives false, but the loop still tries every entry, so some may be gone even
    // when the result is false.
    bool ok = dir.exists();
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // A symbolic link to a folder is removed as a link by QFile::remove, so its target is not
        // emptied.
        const bool removed = e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively()
                                                         : QFile::remove(e.filePath());
        ok = ok && removed;
    }
    return ok;
}

FakeDrive fakeSystemDrive() {
    // The label stays empty and mediaPresent keeps its default of true; the serial is reported as
    // unknown.
    FakeDrive c;
    c.letter = u'C';
    c.folder = QStringLiteral("/");
    c.kind = DriveKind::Fixed;
    c.fileSystem = QStringLiteral("ext4");
    c.serialKnown = false;
    return c;
}

}  // namespace

LabelProblem labelProblemOn(const QString& fileSystem, const QString& label) {
    // Without a file system no label can be written.
    if (fileSystem.isEmpty()) return LabelProblem::NotSupported;
    if (isFatFileSystem(fileSystem)) return fatLabelProblem(label);
    // Only length is checked for non-FAT systems, and "exFAT" must match in that exact case: a
    // 12-character label is TooLong on exFAT but fine on "ext4", where 33 characters are TooLong.
    const qsizetype longest = fileSystem == QLatin1String("exFAT") ? 11 : 32;
    return label.size() > longest ? LabelProblem::TooLong : LabelProblem::None;
}

FakeDriveSystem::FakeDriveSystem(QObject* parent) : DriveSystem(parent) {
    // C: is the first slot; unplugQuietly and setRootListingFails both refuse it, so it stays
    // plugged for the table's whole life.
    entries_.append(Slot{fakeSystemDrive()});
}

FakeDriveSystem::~FakeDriveSystem() {
    // Folders hidden by setRootListingFails are renamed back to their own place when the fake
    // ends.
    for (Slot& s : entries_)
        if (s.rootHidden) moveFolder(asideName(s.drive.folder), s.drive.folder);
}

FakeDriveSystem::Slot* FakeDriveSystem::slotOf(QChar letter) {
    // A null result from driveLetter matches no slot; the match is on the normalised letter, so
    // 'e' finds E:.
    const QChar up = driveLetter(letter);
    if (up.isNull()) return nullptr;
    for (Slot& s : entries_)
        if (s.plugged && s.drive.letter == up) return &s;
    return nullptr;
}

const FakeDriveSystem::Slot* FakeDriveSystem::slotOf(QChar letter) const {
    // The const overload reuses the non-const search; nothing is modified through it.
    return const_cast<FakeDriveSystem*>(this)->slotOf(letter);
}

QChar FakeDriveSystem::freeLetter() const {
    // A letter held only by an unplugged slot counts as free here; a null character means D: to Z:
    // are all taken.
    for (char16_t l = u'D'; l <= u'Z'; ++l)
        if (!slotOf(QChar(l))) return QChar(l);
    return QChar();
}

QList<DriveEntry> FakeDriveSystem::drives() {
    QList<DriveEntry> out;
    for (const Slot& s : entries_)
        if (s.plugged) out << fakeDriveEntry(s.drive);
    // entries_ keep insertion order, so the list is sorted to put C: first and the rest by letter.
    std::sort(out.begin(), out.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
    return out;
}

VolumeFacts FakeDriveSystem::volumeFacts(QChar letter) {
    const Slot* s = slotOf(letter);
    if (!s) return VolumeFacts{};
    return fakeVolumeFacts(s->drive);
}

LabelProblem FakeDriveSystem::labelProblem(QChar letter, const QString& label) {
    const Slot* s = slotOf(letter);
    // Checks run in this order: NoDrive, then NoMedium, then the file system's own label rule.
    if (!s) return LabelProblem::NoDrive;
    if (!s->drive.mediaPresent) return LabelProblem::NoMedium;
    return labelProblemOn(s->drive.fileSystem, label);
}

int FakeDriveSystem::setLabel(QChar letter, const QString& label) {
    // A drive the system stands on is refused as NotSupported before any label check; with an
    // empty folder list only the systemFolder rule decides.
    if (holdsProtectedData(letter, {})) return labelProblemErrno(LabelProblem::NotSupported);
    if (const LabelProblem problem = labelProblem(letter, label); problem != LabelProblem::None)
        return labelProblemErrno(problem);
    // slotOf cannot be null here, since labelProblem returns None only for a plugged drive.
    slotOf(letter)->drive.label = label;
    return 0;
}

QChar FakeDriveSystem::addDrive(FakeDrive drive) {
    // Example: 'e' becomes 'E'; a null letter takes freeLetter, and a null result then fails the
    // range check below.
    drive.letter = drive.letter.isNull() ? freeLetter() : driveLetter(drive.letter);
    // Rejects A:, B:, C:, anything out of range and a letter already held by a plugged drive.
    if (drive.letter < u'D' || drive.letter > u'Z' || slotOf(drive.letter)) return QChar();
    // An unplugged drive that waited for this letter gives it up.
    entries_.removeIf([&](const Slot& s) { return !s.plugged && s.drive.letter == drive.letter; });
    entries_.append(Slot{drive});
    return drive.letter;
}

bool FakeDriveSystem::updateQuietly(const FakeDrive& drive) {
    Slot* s = slotOf(drive.letter);
    if (!s) return false;
    // A folder moved aside comes back before the drive stands for another folder.
    if (s->rootHidden && s->drive.folder != drive.folder &&
        moveFolder(asideName(s->drive.folder), s->drive.folder))
        s->rootHidden = false;
    s->drive = drive;
    // The letter is stored in upper case so slotOf, which compares normalised letters, finds it
    // again.
    s->drive.letter = drive.letter.toUpper();
    return true;
}

int FakeDriveSystem::formatProblem(QChar letter, const QString& fileSystem, const QString& label) {
    // The protected-data check is handed over as a callable rather than a computed value; labels
    // are judged in code page 850.
    return formatRefusal(drive(letter), fileSystem, label, LabelCharset::Cp850,
                         [&] { return holdsProtectedData(letter, {}); });
}

int FakeDriveSystem::format(QChar letter, const QString& fileSystem, const QString& label,
                            bool quick) {
    if (const int problem = formatProblem(letter, fileSystem, label); problem != 0) return problem;
    // Recorded only once the checks pass and before the injected error, so formatCalls includes
    // formats made to fail by failFormats.
    formatCalls_.append({driveLetter(letter), fileSystem, label, quick});
    if (formatError_ != 0) return formatError_;
    return formatQuietly(letter, fileSystem, label, newSerial());
}

int FakeDriveSystem::formatQuietly(QChar letter, const QString& fileSystem, const QString& label,
                                   std::uint32_t serial) {
    Slot* s = slotOf(letter);
    // No slot, or a folder moved aside and not there to empty, gives EIO.
    if (!s || s->rootHidden) return EIO;
    // If emptying fails, the volume facts keep their old values.
    if (!emptyFolder(s->drive.folder)) return EIO;
    s->drive.fileSystem = fileSystem;
    s->drive.label = label;
    s->drive.serial = serial;
    s->drive.serialKnown = true;
    return 0;
}

std::uint32_t FakeDriveSystem::newSerial() const {
    std::uint32_t serial = 0;
    const auto taken = [&](std::uint32_t candidate) {
        return std::any_of(entries_.cbegin(), entries_.cend(),
                           [&](const Slot& s) { return s.drive.serial == candidate; });
    };
    // 0 is excluded because it is the FakeDrive default, and the loop repeats until no slot,
    // plugged or not, holds the number.
    do {
        serial = QRandomGenerator::global()->generate();
    } while (serial == 0 || taken(serial));
    return serial;
}

bool FakeDriveSystem::holdsProtectedData(QChar letter, const QStringList& folders) {
    const Slot* s = slotOf(letter);
    // An unknown letter, or a slot without a folder, holds nothing to protect.
    if (!s || s->drive.folder.isEmpty()) return false;
    if (systemFolder(s->drive.folder)) return true;
    const QString root = QDir::cleanPath(s->drive.folder);
    // Example: root "/media/stick" with folders {"/media/stick/docs"} gives true.
    auto inside = [&](const QString& path) { return isAtOrBelow(QDir::cleanPath(path), root); };
    return std::any_of(folders.cbegin(), folders.cend(), inside);
}

QChar FakeDriveSystem::plug(const FakeDrive& drive) {
    const QChar letter = addDrive(drive);
    // When addDrive refuses the drive, no event is sent and the null letter is returned.
    if (!letter.isNull())
        emit deviceArrival(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(letter));
    return letter;
}

bool FakeDriveSystem::replug(QChar letter) {
    const QChar up = driveLetter(letter);
    // A replug is refused while a plugged drive holds the letter.
    if (slotOf(up)) return false;
    for (Slot& s : entries_) {
        if (!s.plugged && s.drive.letter == up) {
            s.plugged = true;
            emit deviceArrival(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(up));
            return true;
        }
    }
    return false;
}

bool FakeDriveSystem::unplugQuietly(QChar letter) {
    Slot* s = slotOf(letter);
    // Unknown letters and C: are refused; the slot stays in entries_ so replug can bring it back.
    if (!s || s->drive.letter == u'C') return false;
    s->plugged = false;
    return true;
}

bool FakeDriveSystem::unplug(QChar letter) {
    if (!unplugQuietly(letter)) return false;
    // The removal is announced only after the quiet unplug succeeded.
    emit deviceRemoveComplete(DeviceBroadcast::Volume,
                              DeviceBroadcast::unitMask(driveLetter(letter)));
    return true;
}

bool FakeDriveSystem::setRootListingFails(QChar letter, bool fails) {
    Slot* s = slotOf(letter);
    // C:, unknown letters and drives with no folder cannot have their root hidden.
    if (!s || s->drive.letter == u'C' || s->drive.folder.isEmpty()) return false;
    // Asking for the state already in place succeeds with no rename.
    if (s->rootHidden == fails) return true;
    const QString aside = asideName(s->drive.folder);
    const bool moved =
        fails ? moveFolder(s->drive.folder, aside) : moveFolder(aside, s->drive.folder);
    // When the rename fails, rootHidden keeps its earlier value.
    if (moved) s->rootHidden = fails;
    return moved;
}

std::optional<FakeDrive> FakeDriveSystem::fakeDrive(QChar letter) const {
    const Slot* s = slotOf(letter);
    if (!s) return std::nullopt;
    // Only plugged drives are found; the copy carries the stored upper-case letter.
    return s->drive;
}

}  // namespace qzn
