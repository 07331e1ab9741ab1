/*
 * Drive-table logic shared by every drive system. It provides letter lookups over the one virtual
 * `drives()` table and FAT name checks. `announceChanges` diffs two tables into removal and
 * arrival signals.
 */
#include "platform/DriveSystem.h"

#include <algorithm>

#include "platform/Cp1252.h"

namespace qzn {

// Exact, case-sensitive match: "fat32" and "exFAT" give false.
bool isFatFileSystem(const QString& windowsName) {
    return windowsName == QLatin1String("FAT") || windowsName == QLatin1String("FAT32");
}

bool isValidFatLabel(const QString& label) {
    // Every character of the code page is one byte on the volume.
    if (label.size() > 11) return false;
    static const QString forbidden = QStringLiteral("\"*+,./:;<=>?[\\]|");
    // Example: "MY SONGS" passes; "A.B" fails on the point, and a character missing from the code
    // page fails by its negative encoding.
    for (const QChar c : label)
        if (cp1252::encodeChar(c) < 0 || c.category() == QChar::Other_Control ||
            forbidden.contains(c))
            return false;
    return true;
}

QChar DriveSystem::driveLetter(QChar letter) {
    // Only A to Z name drives: other letters, such as the dotless i, must not reach
    // toUpper, which would turn them into one.
    if (letter.unicode() >= 0x80 || !letter.isLetter()) return QChar();
    return letter.toUpper();
}

std::optional<DriveEntry> DriveSystem::drive(QChar letter) {
    const QChar up = driveLetter(letter);
    if (up.isNull()) return std::nullopt;
    // A linear scan that returns the first entry with the letter.
    for (const DriveEntry& d : drives())
        if (d.letter == up) return d;
    return std::nullopt;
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
    // An entry counts as unchanged only when both letter and device id match.
    auto holds = [](const QList<DriveEntry>& table, const DriveEntry& e) {
        return std::any_of(table.cbegin(), table.cend(), [&](const DriveEntry& t) {
            return t.letter == e.letter && t.deviceId == e.deviceId;
        });
    };
    // All removals are emitted before any arrival, so a letter whose device changed leaves and
    // then arrives.
    for (const DriveEntry& e : before)
        if (e.letter != u'C' && !holds(after, e))
            emit deviceRemoveComplete(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(e.letter));
    for (const DriveEntry& e : after)
        if (e.letter != u'C' && !holds(before, e))
            emit deviceArrival(DeviceBroadcast::Volume, DeviceBroadcast::unitMask(e.letter));
}

}  // namespace qzn
