/*
 * Decides whether Rename USB Drive or Format may touch a drive, turns a refusal into its notice,
 * and picks the rescan that follows. Each function works only on the facts passed in; the answer
 * of volumeRefusal feeds volumeRefusalText.
 */
#include "thumbdrive/core/VolumeCommands.h"

namespace qzn {

QString volumeLabelFromAnswer(const QString& answer) {
    QString label = answer.left(11);
    // Half of a character beyond the plane of ordinary characters is no character at all.
    if (!label.isEmpty() && label.back().isHighSurrogate()) label.chop(1);
    for (QChar& c : label) c = c.toUpper();
    return label;
}

VolumeRefusal volumeRefusal(const std::optional<DriveEntry>& entry,
                            const std::optional<VolumeIdentity>& found,
                            const VolumeIdentity& accepted, bool holdsProtectedData) {
    // An empty accepted device means no scan has accepted a drive; with an empty letter the notice
    // then reads that no thumbdrive has been found.
    if (!entry || accepted.device.isEmpty() || entry->deviceId != accepted.device)
        return VolumeRefusal::NotTheCheckedDrive;
    // This check comes before the identity check, so an entry without a medium reports NoMedium
    // whatever `found` holds.
    if (!entry->hasMedium) return VolumeRefusal::NoMedium;
    // The same device may hold another volume: a card swapped in its reader.
    if (!found || *found != accepted) return VolumeRefusal::NotTheCheckedDrive;
    if (entry->kind != DriveKind::Removable) return VolumeRefusal::NotRemovable;
    if (holdsProtectedData) return VolumeRefusal::HoldsProtectedData;
    return VolumeRefusal::None;
}

QString volumeRefusalText(VolumeRefusal refusal, const QString& drive) {
    // Letter "E" becomes "E:" in every notice.
    const QString name = drive + QStringLiteral(":");
    switch (refusal) {
        case VolumeRefusal::None:
            break;
        case VolumeRefusal::NotTheCheckedDrive:
            if (drive.isEmpty()) return QStringLiteral("No thumbdrive has been found yet.");
            return QStringLiteral(
                       "Drive %1 no longer holds the thumbdrive that was checked. "
                       "Nothing was changed.")
                .arg(name);
        case VolumeRefusal::NoMedium:
            return QStringLiteral("Drive %1 holds no medium. Nothing was changed.").arg(name);
        case VolumeRefusal::NotRemovable:
            return QStringLiteral("Drive %1 is not a removable drive. Nothing was changed.")
                .arg(name);
        case VolumeRefusal::HoldsProtectedData:
            return QStringLiteral("Drive %1 holds system or program folders. Nothing was changed.")
                .arg(name);
    }
    // None gives an empty notice.
    return QString();
}

std::pair<std::int32_t, std::int32_t> rescanArguments(const std::optional<DriveEntry>& entry,
                                                      const QString& acceptedDevice) {
    // Any doubt about the drive gives {0, 0}, the plain rescan.
    if (!entry || !entry->hasMedium || acceptedDevice.isEmpty() ||
        entry->deviceId != acceptedDevice)
        return {0, 0};
    return {DeviceBroadcast::Volume, 0};
}

}  // namespace qzn
