#include "fileops/core/RetiredNames.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "widgets/FileListBox.h"

namespace qzn {

namespace {

QString conversionQuestion(const CodeModule& cm, const QString& folder) {
    return QStringLiteral(
               "This process will convert ALL Presetname files from the old format "
               "of...") +
           cm.CRCR + cm.QUOTE + QStringLiteral("Preset Name_#123.EPG") + cm.QUOTE + cm.CR +
           QStringLiteral(" TO") + cm.CR + cm.QUOTE + QStringLiteral("Preset Name.EPG") + cm.QUOTE +
           cm.CRCR + QStringLiteral("in the ") + cm.QUOTE + folder + cm.QUOTE +
           QStringLiteral(" folder.") + cm.CRCR + QStringLiteral("Do you want to continue?");
}

}  // namespace

// File > Convert: the computer list's entries in the retired name form get their current
// names. The entries are those listed at the start; a name taken already (in any letter
// case) gets " (k)" and counts as a copy.
void frmMain::mnuFileConvert_Click() {
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileConvert_Click"), [&](Routine& r) {
        const QString folder = flbDocs->Path();
        cm_.MsgTitle = QStringLiteral("CONVERT FILENAMES");
        cm_.MsgStyle = MsgStyleCode::YesNo | MsgStyleCode::Information;
        cm_.MsgText = conversionQuestion(cm_, folder);
        if (cm_.MsgBox(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle) != MsgAnswerCode::Yes) return;

        QStringList entries;
        for (int i = 0; i < flbDocs->ListCount(); ++i) entries << flbDocs->List(i);
        int copies = 0;
        for (const QString& entry : entries) convertRetiredName(r, folder, entry, copies);
        r.step(QString(), [&] { flbDocs->Refresh(); });
        if (copies > 0) cm_.MsgBox(QStringLiteral("There are %1 copies of files.").arg(copies));
    });
}

// One entry: the first free name of the current form, then a rename that never replaces.
// Any entry of the folder takes a name, a sub-folder as well as a file: the rename could not
// go there, and Retry would try the same name for ever. A failure goes to the error box;
// Retry looks for a free name again.
void frmMain::convertRetiredName(Routine& r, const QString& folder, const QString& entry,
                                 int& copies) {
    const std::optional<organnames::RetiredName> parts = organnames::splitRetiredName(entry);
    if (!parts) return;
    FileSystem& fs = *CopyFileSystem;
    r.step(QString(), [&] {
        int k = 0;
        while (nameTaken(folder, organnames::convertedName(*parts, k), *cm_.platform().files)) ++k;
        renameNoReplace(folder, entry, organnames::convertedName(*parts, k), fs);
        if (k > 0) ++copies;
    });
}

}  // namespace qzn
