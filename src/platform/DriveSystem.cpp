#include "platform/DriveSystem.h"

namespace qzn {

std::optional<DriveEntry> DriveSystem::drive(QChar letter) {
    const QChar up = letter.toUpper();
    for (const DriveEntry& d : drives())
        if (d.letter == up) return d;
    return std::nullopt;
}

DriveKind DriveSystem::kindOf(QChar letter) {
    if (!letter.isLetter()) return DriveKind::NoRootDir;
    const auto d = drive(letter);
    return d ? d->kind : DriveKind::NoRootDir;
}

QString DriveSystem::rootOf(QChar letter) {
    const auto d = drive(letter);
    return d ? d->root : QString();
}

}  // namespace qzn
