/*
 * Sets the tool tips of the backup row's buttons and runs the row's clicks. A click first claims
 * the command. Inside a routine, it then builds a command context on the window's copy file
 * system. The Restore index goes to RestoreRun, and every other index goes to
 * BackupRowCommands::body. The lists are refreshed only when that work reports completion, while
 * the epilogue always receives the series value that the prologue returned.
 */
#include "fileops/BackupRowCommands.h"
#include "fileops/CommandContext.h"
#include "fileops/RestoreRun.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

const char* const kToolTips[5] = {
    "This will copy the THUMBDRIVE's contents to the COMPUTER's corresponding folder, removing "
    "any files not on the thumbdrive",
    "This will Copy the COMPUTER's files on to the THUMBDRIVE from the corresponding folder, "
    "removing any files not on the computer",
    "This will create a new folder in the QZN Documents and copy ALL of the thumbdrive's "
    "contents",
    "This will copy all PRESET files to the Computer's Preset Pool",
    "This will copy all RECORDING files to the Computer's MUSIC RECORDINGS",
};

}  // namespace

void frmMain::prepareBackupRow() {
    // The five tips are assigned in order, so btnUSB_Docs must hold at least five buttons.
    for (int i = 0; i < 5; ++i) btnUSB_Docs[i]->setToolTip(QString::fromLatin1(kToolTips[i]));
    // The scan's first full backup of a new stick is this row's Add ALL to Computer.
    backupRowCommand = [this](std::int16_t& Index) { btnUSB_Docs_Click(Index); };
}

void frmMain::btnUSB_Docs_Click(std::int16_t Index) {
    const CommandClaim command(cm_);
    // When the claim is not granted, the click does nothing.
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.btnUSB_Docs_Click #") + QString::number(Index),
               [&](Routine& r) {
                   // Restore and the copies go through the window's file system, which
                   // tests make fail on purpose.
                   CommandContext context = commandOn(*this, r, *CopyFileSystem);
                   BackupRowCommands row(*this, context);
                   // The value read before the work is given back to the epilogue, whether or not
                   // the work completed.
                   const std::uint8_t seriesAtStart = row.prologue();
                   const bool completed = Index == BackupRowCommands::Restore
                                              ? RestoreToThumbdrive(context)
                                              : row.body(Index);
                   if (completed) row.refreshLists();
                   row.epilogue(seriesAtStart);
               });
}

bool frmMain::RestoreToThumbdrive(CommandContext& command) {
    return RestoreRun(*this, command).run();
}

}  // namespace qzn
