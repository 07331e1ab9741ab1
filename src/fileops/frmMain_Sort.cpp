/*
 * Handlers on the main form that sort files, offer an interrupted sort again, read preset and
 * recording names, and write a list of the Preset Pool. Every handler runs its work inside a named
 * routine whose steps carry the single actions. The sort and print handlers first take a command
 * claim and return at once when it does not hold. The two sort handlers also keep the default
 * pointer on exit and hand SortCommand a context over the sort file system.
 */
#include "fileops/CommandContext.h"
#include "fileops/SortCommand.h"
#include "fileops/core/NameLists.h"
#include "fileops/core/PresetPoolList.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/ScreenPointer.h"

namespace qzn {

void frmMain::btnSort_Click() {
    // Nothing else may start on the files while they are renamed.
    const CommandClaim command(cm_);
    if (!command) return;
    DefaultPointerOnExit pointer;
    runRoutine(cm_, QStringLiteral("frmMain.btnSort_Click"), [&](Routine& r) {
        CommandContext context = commandOn(*this, r, *SortFileSystem);
        SortCommand(*this, context).run();
    });
}

void frmMain::offerInterruptedSort(const QString& organFolder) {
    // An empty folder means there is no earlier sort to offer, and nothing is claimed.
    if (organFolder.isEmpty()) return;
    const CommandClaim command(cm_);
    if (!command) return;
    DefaultPointerOnExit pointer;
    runRoutine(cm_, QStringLiteral("frmMain.offerInterruptedSort"), [&](Routine& r) {
        CommandContext context = commandOn(*this, r, *SortFileSystem);
        SortCommand(*this, context, organFolder).offerEarlierRun();
    });
}

void frmMain::ReadPresetNames(const QString& PathFilename) {
    runRoutine(cm_, QStringLiteral("frmMain.ReadPresetNames"), [&](Routine& r) {
        r.step(QString(), [&] {
            PresetFileList = namelists::folderNameList(PathFilename, namelists::presetExtensions());
        });
    });
}

void frmMain::ReadRecordingsNames(const QString& PathFilename) {
    runRoutine(cm_, QStringLiteral("frmMain.ReadRecordingsNames"), [&](Routine& r) {
        r.step(QString(), [&] {
            RecordingFileList =
                namelists::folderNameList(PathFilename, namelists::recordingExtensions());
        });
    });
}

void frmMain::mnuFilePrint_Click() {
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFilePrint_Click"), [&](Routine& r) {
        const QString pool =
            cm_.DocumentsFolder + u'/' + QChar(0x00A0) + QStringLiteral("Preset Pool");
        QStringList names;
        r.step(QStringLiteral("List the Preset Pool"), [&] {
            // The names come from the pool's plain files matching *.*.
            names = presetpool::listedNames(
                listMatching(pool + QStringLiteral("/*.*"), ListKind::PlainFiles));
        });
        // Written whole through a temporary: a failure leaves the earlier list as it was.
        if (!r.step(QStringLiteral("Write ") + pool + u'/' + presetpool::kListFileName, [&] {
                replaceFileAtomically(pool + u'/' + presetpool::kListFileName,
                                      presetpool::listFileBytes(names), true,
                                      *cm_.platform().files);
            }))
            return;
        // Reached only when the write step succeeded; a failed write ends the routine above
        // without this message.
        cm_.MsgBox(QStringLiteral("List of Presets Complete") + cm_.CRCR +
                       QStringLiteral("The file \"ListOfPresets.txt\" is in the Preset Pool "
                                      "folder."),
                   MsgStyleCode::OkOnly | MsgStyleCode::Information,
                   QStringLiteral("PRINT PRESETS"));
    });
}

}  // namespace qzn
