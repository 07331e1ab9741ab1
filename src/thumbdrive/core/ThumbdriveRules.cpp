/*
 * Turns drive facts into the texts and names the thumbdrive screens use: device events into drive
 * text, serials into hexadecimal, volume labels into backup folder names, and file names into the
 * counts behind the drive-information text. The label path runs through
 * withoutForbiddenCharacters, safeVolumeLabel, backupFolderName and backupFolderPath, each step
 * passing a none on unchanged. Nothing here reads the disk or keeps state.
 */
#include "thumbdrive/core/ThumbdriveRules.h"

#include "thumbdrive/core/OrganFile.h"

namespace qzn {

QString driveTextOfDevice(std::int32_t deviceType, std::int32_t deviceId) {
    switch (deviceType) {
        case 0:
        case 1:
        case 3:
        case 4:
            return QString::number(deviceId);
        case DeviceBroadcast::Volume:
            // Only a mask that is exactly one power of two below 2^26 names a letter: 4 (bit 2)
            // gives "C", while 5 (bits 0 and 2) or 0 falls through to an empty text.
            for (int bit = 0; bit < 26; ++bit)
                if (static_cast<std::uint32_t>(deviceId) == (1u << bit))
                    return QString(QChar(u'A' + bit));
            return QString();
        default:
            return QString();
    }
}

QString serialNumberText(std::int32_t serial) {
    // The cast reads a negative value as its unsigned bit pattern, so -1 gives "FFFFFFFF" and 6699
    // gives "1A2B".
    return QString::number(static_cast<std::uint32_t>(serial), 16).toUpper();
}

namespace {

QString withoutForbiddenCharacters(const QString& text) {
    // On top of the fileSafeName mapping, every code below 0x20 and 0x7F ends up as "_".
    QString name = organfile::fileSafeName(text);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
    return name;
}

}  // namespace

std::optional<QString> safeVolumeLabel(const QString& label) {
    const QString safe = withoutForbiddenCharacters(label);
    bool allPoints = true;
    for (QChar c : safe)
        if (c != u'.') allPoints = false;
    // ".." gives none, while ".A" or "A." keep their points and are returned as they are.
    if (allPoints) return std::nullopt;  // empty as well
    return safe;
}

std::optional<QString> backupFolderName(const QString& label, const QString& serial) {
    const std::optional<QString> safe = safeVolumeLabel(label);
    if (!safe) return std::nullopt;
    // A label "MUSIC" with an empty serial gives "MUSIC - 0"; with serial "1A2B" it gives "MUSIC -
    // 1A2B".
    const QString serialText =
        serial.isEmpty() ? QStringLiteral("0") : withoutForbiddenCharacters(serial);
    return *safe + QStringLiteral(" - ") + serialText;
}

std::optional<QString> backupFolderPath(const QString& documents, const QString& label,
                                        const QString& serial) {
    const std::optional<QString> name = backupFolderName(label, serial);
    if (!name) return std::nullopt;
    return documents + u'/' + *name;
}

QChar driveOfNativePath(const QList<DriveEntry>& drives, const QString& path) {
    const std::optional<DriveEntry> drive = driveOfPath(drives, path);
    return drive ? drive->letter : QChar();
}

ContentKind contentKindOf(const QString& fileName) {
    // right(3) of a shorter name is the whole name, and no point is looked for: "SONG.LMR" and
    // "XLMR" are both recordings, and "MID" alone is MIDI.
    const QString last = fileName.toUpper().right(3);
    if (last == QLatin1String("EMR") || last == QLatin1String("LMR")) return ContentKind::Recording;
    if (last == QLatin1String("EPG") || last == QLatin1String("LPG")) return ContentKind::Preset;
    if (last == QLatin1String("MP3")) return ContentKind::Mp3;
    if (last == QLatin1String("MID")) return ContentKind::Midi;
    return ContentKind::Other;
}

ContentCounts countContent(const QStringList& fileNames) {
    ContentCounts c;
    for (const QString& name : fileNames) {
        // total counts every name, Other included, so it equals the list's size.
        ++c.total;
        switch (contentKindOf(name)) {
            case ContentKind::Preset:
                ++c.presets;
                break;
            case ContentKind::Recording:
                ++c.recordings;
                break;
            case ContentKind::Mp3:
                ++c.mp3;
                break;
            case ContentKind::Midi:
                ++c.midi;
                break;
            case ContentKind::Other:
                ++c.other;
                break;
        }
    }
    return c;
}

QString driveInfoText(const QString& fileSystem, const ContentCounts& counts,
                      const QString& lineBreak) {
    // The MUSIC FILES line shows the recording count; total is not shown.
    return QStringList{QStringLiteral("FILESYS: ") + fileSystem,
                       QStringLiteral("PRESET FILES: ") + QString::number(counts.presets),
                       QStringLiteral("MUSIC FILES: ") + QString::number(counts.recordings),
                       QStringLiteral("MP3 FILES: ") + QString::number(counts.mp3),
                       QStringLiteral("MIDI FILES: ") + QString::number(counts.midi),
                       QStringLiteral("OTHER FILES: ") + QString::number(counts.other)}
        .join(lineBreak);
}

}  // namespace qzn
