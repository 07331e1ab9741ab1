/*
 * Fills a DriveInfo with a drive's type, volume label and file-system name from the platform's
 * drive system, and prints every member as a text dump. Initialize passes the label and
 * file-system name through a fixed 256-character buffer, shaped as the volume call would leave it,
 * and CleanString cuts that back to the text. IsEmpty marks a removable or CD drive whose volume
 * cannot be read.
 */
#include "thumbdrive/DriveInfo.h"

#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "platform/text/core/TextUtil.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"

namespace qzn {

namespace {

constexpr int kBufferSize = 256;

// Names the numeric drive types in the order Windows GetDriveType numbers them; 0 and any number
// outside 1 to 6 print as Unknown.
QString driveTypeName(std::int32_t type) {
    switch (type) {
        case 1:
            return QStringLiteral("No root directory");
        case 2:
            return QStringLiteral("Removable");
        case 3:
            return QStringLiteral("Fixed");
        case 4:
            return QStringLiteral("Remote");
        case 5:
            return QStringLiteral("CD ROM");
        case 6:
            return QStringLiteral("Ramdisk");
        default:
            return QStringLiteral("Unknown");
    }
}

QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// What the volume call leaves in a buffer of spaces: the text, its terminating NUL, and
// the spaces behind; untouched spaces when the call failed.
QString volumeBuffer(bool filled, const QString& text) {
    // A label MUSIC becomes MUSIC, one NUL and 250 spaces. An unreadable volume gives 256 spaces,
    // which CleanString reduces to an empty string. Text longer than 255 characters is cut so that
    // the NUL always fits.
    if (!filled) return QString(kBufferSize, u' ');
    QString buffer = text.left(kBufferSize - 1) + QChar(0);
    return buffer.leftJustified(kBufferSize, u' ');
}

}  // namespace

void DriveInfo::Initialize(QString drive_name) {
    runRoutine(cm_, QStringLiteral("DriveInfo.Initialize"), [&](Routine& r) {
        r.step(QString(), [&] {
            const QChar letter = parseDriveText(drive_name).letter;
            DriveSystem& drives = *cm_.platform().drives;
            // Only the type, the two names and IsEmpty are set here; every other member keeps the
            // value it already had.
            DriveType = static_cast<std::int32_t>(drives.kindOf(letter));

            const VolumeFacts facts = drives.volumeFacts(letter);
            VolumeName = CleanString(volumeBuffer(facts.readable, facts.label));
            FileSystemName = CleanString(volumeBuffer(facts.readable, facts.fileSystem));

            const bool mediaDrive = DriveType == static_cast<std::int32_t>(DriveKind::Removable) ||
                                    DriveType == static_cast<std::int32_t>(DriveKind::CdRom);
            // A fixed or remote drive that cannot be read is never called empty; only a drive that
            // takes media can be without it.
            IsEmpty = mediaDrive && !facts.readable;
        });
    });
}

QString DriveInfo::CleanString(const QString& text) {
    QString result;
    runRoutine(cm_, QStringLiteral("DriveInfo.CleanString"), [&](Routine& r) {
        r.step(QString(), [&] {
            // Without a NUL the whole text is trimmed; with one, everything from the NUL on is
            // dropped first.
            const qsizetype nul = text.indexOf(QChar(0));
            result = trimmedSpaces(nul < 0 ? text : text.left(nul));
        });
    });
    return result;
}

QString DriveInfo::ToString() {
    QString result;
    runRoutine(cm_, QStringLiteral("DriveInfo.ToString"), [&](Routine& r) {
        r.step(QString(), [&] {
            const QString& cr = cm_.CR;
            auto line = [&](const char* label, const QString& value) {
                result += QLatin1String(label) + u'\t' + value + cr;
            };
            // The drive type prints as its name, not as its number.
            line("DriveType:", driveTypeName(DriveType));
            line("VolumeName: ", VolumeName);
            line("FileSystemName: ", FileSystemName);
            line("SerialNumber: ", QString::number(SerialNumber));
            line("MaxComponentLength: ", QString::number(MaxComponentLength));
            line("SupportsLongFileNames: ", trueFalse(SupportsLongFileNames));
            line("FileSystemFlags: ",
                 QString::number(static_cast<std::uint32_t>(FileSystemFlags), 16).toUpper());
            line("PreservesNames: ", trueFalse(PreservesNames));
            line("CaseSensitiveSearch: ", trueFalse(CaseSensitiveSearch));
            line("SupportsUnicodeOnDisk: ", trueFalse(SupportsUnicodeOnDisk));
            line("SupportsPersistentAcls: ", trueFalse(SupportsPersistentAcls));
            line("SupportsFileCompression: ", trueFalse(SupportsFileCompression));
            line("VolumeIsCompressed: ", trueFalse(VolumeIsCompressed));
            line("SupportsEncryption: ", trueFalse(SupportsEncryption));
            line("SupportsObjectIds: ", trueFalse(SupportsObjectIds));
            line("SupportsReparsePoints: ", trueFalse(SupportsReparsePoints));
            line("SupportsSparseFiles: ", trueFalse(SupportsSparseFiles));
            line("SupportsVolumeQuotas: ", trueFalse(SupportsVolumeQuotas));
            line("IsEmpty: ", trueFalse(IsEmpty));
        });
    });
    return result;
}

}  // namespace qzn
