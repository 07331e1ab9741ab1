/*
 * Shared, platform-independent parts of DriveSystem: the FAT label rules and decoding, the errno
 * for a label problem, lookups of one letter, the refusals a format checks first, and the events
 * raised when the table changes. drive(), kindOf(), rootOf() and identity() each read drives()
 * afresh. announceChanges() skips any letter held in lettersAtWork_, which a LetterAtWork guard
 * fills while it lives.
 */
#include "platform/drives/core/DriveSystem.h"

#include <algorithm>
#include <cerrno>

#include "platform/drives/core/DriveText.h"
#include "platform/files/core/PathCase.h"
#include "platform/text/core/Cp850.h"

namespace qzn {

bool isFatFileSystem(const QString& windowsName) {
    return windowsName == QLatin1String("FAT") || windowsName == QLatin1String("FAT32");
}

int labelProblemErrno(LabelProblem problem) {
    switch (problem) {
        case LabelProblem::None:
            return 0;
        case LabelProblem::NoDrive:
            return ENODEV;
        case LabelProblem::NoMedium:
            return ENOMEDIUM;
        case LabelProblem::NotSupported:
            return ENOTSUP;
        case LabelProblem::TooLong:
        case LabelProblem::ForbiddenCharacter:
        case LabelProblem::NotInCodePage:
        case LabelProblem::NotAscii:
            break;
    }
    // The four label-content problems, and any value outside the enum, reach this EINVAL.
    return EINVAL;
}

// A forbidden character returns at once; otherwise code page, then ASCII, then length decide, e.g.
// "AB*" gives ForbiddenCharacter, "ÄB" with Ascii gives NotAscii, and twelve ASCII letters give
// TooLong.
LabelProblem fatLabelProblem(const QString& label, LabelCharset charset) {
    static const QString forbidden = QStringLiteral("\"*+,./:;<=>?[\\]|");
    bool beyondAscii = false;
    bool outsideCodePage = false;
    for (const QChar c : label) {
        // Below 0x20 covers the C0 controls; the Other_Control category adds DEL and the C1 range.
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Control || forbidden.contains(c))
            return LabelProblem::ForbiddenCharacter;
        beyondAscii = beyondAscii || c.unicode() >= 0x80;
        outsideCodePage = outsideCodePage || cp850::encodeChar(c) < 0;
    }
    if (outsideCodePage) return LabelProblem::NotInCodePage;
    if (beyondAscii && charset == LabelCharset::Ascii) return LabelProblem::NotAscii;
    // Every character of the code page is one byte on the volume.
    if (label.size() > 11) return LabelProblem::TooLong;
    return LabelProblem::None;
}

QString decodeFatLabel(const QByteArray& raw) {
    QByteArray bytes = raw;
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.chop(1);
    // A first byte E5 marks a deleted entry, so FAT keeps that byte as 05.
    if (!bytes.isEmpty() && bytes[0] == '\x05') bytes[0] = '\xE5';
    return cp850::decode(bytes);
}

QChar DriveSystem::driveLetter(QChar letter) { return driveLetterOf(letter); }

int DriveSystem::formatRefusal(const std::optional<DriveEntry>& entry, const QString& fileSystem,
                               const QString& label, LabelCharset charset,
                               const std::function<bool()>& holdsProtected) {
    if (!entry) return ENODEV;
    if (!entry->hasMedium) return ENOMEDIUM;
    // The || short-circuits, so holdsProtected() runs only for a removable drive with a medium.
    if (entry->kind != DriveKind::Removable || holdsProtected()) return ENOTSUP;
    if (!isFatFileSystem(fileSystem) || fatLabelProblem(label, charset) != LabelProblem::None)
        return EINVAL;
    return 0;
}

std::optional<DriveEntry> DriveSystem::drive(QChar letter) {
    const QChar up = driveLetter(letter);
    if (up.isNull()) return std::nullopt;
    // The first entry with the letter wins; drives() is read on each call.
    for (const DriveEntry& d : drives())
        if (d.letter == up) return d;
    return std::nullopt;
}

std::optional<VolumeIdentity> DriveSystem::identity(QChar letter) {
    const auto entry = drive(letter);
    if (!entry) return std::nullopt;
    const VolumeFacts facts = volumeFacts(letter);
    VolumeIdentity id;
    id.device = entry->deviceId;
    // An unreadable volume leaves serial 0 and an empty label, so identities then differ only by
    // device.
    if (facts.readable) {
        id.serial = facts.serialKnown ? facts.serial : 0;
        id.label = facts.label;
    }
    return id;
}

DriveKind DriveSystem::kindOf(QChar letter) {
    const auto d = drive(letter);
    return d ? d->kind : DriveKind::NoRootDir;
}

QString DriveSystem::rootOf(QChar letter) {
    const auto d = drive(letter);
    return d ? d->root : QString();
}

void DriveSystem::announceChanges(const QList<DriveEntry>& before, const QList<DriveEntry>& after) {
    auto holds = [](const QList<DriveEntry>& table, const DriveEntry& e) {
        return std::any_of(table.cbegin(), table.cend(), [&](const DriveEntry& t) {
            // Both letter and device must match, so E: moving from one device to another raises a
            // removal of E: and then an arrival, each with unit mask 1 << 4 = 16.
            return t.letter == e.letter && t.deviceId == e.deviceId;
        });
    };
    for (const DriveEntry& e : before)
        if (e.letter != u'C' && !atWork(e.letter) && !holds(after, e))
            emit deviceRemoveComplete(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(e.letter));
    for (const DriveEntry& e : after)
        if (e.letter != u'C' && !atWork(e.letter) && !holds(before, e))
            emit deviceArrival(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(e.letter));
}

DriveSystem::LetterAtWork::LetterAtWork(DriveSystem& system, QChar letter)
    : system_(system), letter_(driveLetter(letter)) {
    // The letter is normalised so atWork() compares upper case; duplicates are kept, and
    // removeOne() drops one, so nested guards on a letter mute it until the last ends.
    system_.lettersAtWork_.append(letter_);
}

DriveSystem::LetterAtWork::~LetterAtWork() { system_.lettersAtWork_.removeOne(letter_); }

std::optional<DriveEntry> driveOfPath(const QList<DriveEntry>& table, const QString& path) {
    std::optional<DriveEntry> best;
    for (const DriveEntry& d : table) {
        if (d.root.isEmpty() || !isAtOrBelow(path, d.root)) continue;
        // The strictly longer root wins, so "/media/usb/x" with roots "/" and "/media/usb" lies on
        // the latter; on equal lengths the earlier entry stays.
        if (!best || d.root.size() > best->root.size()) best = d;
    }
    return best;
}

}  // namespace qzn
