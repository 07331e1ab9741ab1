#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "platform/files/core/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/core/OrganFolder.h"
#include "thumbdrive/core/ThumbdriveRules.h"

namespace qzn {

namespace {

// The plain files of a drive's organ folder. A drive without that folder holds none; a
// drive that is gone, or whose root cannot be read, is a failure to report.
QStringList organFolderFiles(DriveSystem& drives, const QString& drive) {
    const QString root = drives.rootOf(DriveLetter::ofText(drive).letter());
    if (root.isEmpty()) throw RuntimeError(Err::DeviceUnavailable);
    requireReadable(root);
    const QString folder = findOrganFolder(root);
    if (folder.isEmpty()) return {};
    return listMatchingAny(folder, {QStringLiteral("*")}, ListKind::PlainFiles);
}

}  // namespace

void frmMain::AnalyzeContent(QString NewUSBDrive) {
    runRoutine(cm_, QStringLiteral("frmMain.AnalyzeContent"), [&](Routine& r) {
        r.step(QString(), [&] {
            PresetCount = 0;
            RecordingCount = 0;
            Mp3Count = 0;
            MidiCount = 0;
            OtherFileCount = 0;
        });
        QStringList files;
        r.step(QString(), [&] { files = organFolderFiles(*cm_.platform().drives, NewUSBDrive); });
        ContentCounts counts;
        r.step(QString(), [&] {
            counts = countContent(files);
            PresetCount = counts.presets;
            RecordingCount = counts.recordings;
            Mp3Count = counts.mp3;
            MidiCount = counts.midi;
            OtherFileCount = counts.other;
            // Also 0 for a folder without files: a count kept from another drive would
            // mislead the backup that reads it.
            TotalFileCount = counts.total;
        });
        r.step(QString(), [&] { cm_.MsgText = driveInfoText(UsbFileSystem, counts, cm_.CRLF); });
        r.step(QString(), [&] { lblDriveInfoDisplay->setText(cm_.MsgText); });
        r.step(QString(), [&] { sbarPanels[1]->clear(); });
        r.step(QString(), [&] { sbarPanels[2]->clear(); });
    });
}

}  // namespace qzn
