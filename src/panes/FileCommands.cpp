/*
 * Gives every file command and File > Open a default handler that runs an empty routine through
 * runRoutine with the code module, under the name frmMain. followed by the handler's name.
 */
#include "panes/FileCommands.h"

#include "shell/Routine.h"

namespace qzn {

void FileCommands::emptyRoutine(const char* name) {
    // The prefix makes the routine report under the main window's handler name; the lambda does
    // nothing.
    runRoutine(cm_, QLatin1String("frmMain.") + QLatin1String(name), [](Routine&) {});
}

void FileCommands::mnuFileDelete_Click() { emptyRoutine("mnuFileDelete_Click"); }
void FileCommands::mnuFileRename_Click() { emptyRoutine("mnuFileRename_Click"); }
void FileCommands::mnuFileNewFldr_Click() { emptyRoutine("mnuFileNewFldr_Click"); }
void FileCommands::mnuFileEmpty_Click() { emptyRoutine("mnuFileEmpty_Click"); }
void FileCommands::mnuEditCopy_Click() { emptyRoutine("mnuEditCopy_Click"); }
void FileCommands::mnuEditPaste_Click() { emptyRoutine("mnuEditPaste_Click"); }
void FileCommands::mnuEditRefresh_Click() { emptyRoutine("mnuEditRefresh_Click"); }
void FileCommands::flbDocs_OLEStartDrag() { emptyRoutine("flbDocs_OLEStartDrag"); }
void FileCommands::flbUSB_OLEStartDrag() { emptyRoutine("flbUSB_OLEStartDrag"); }
void FileCommands::flbDocs_OLEDragDrop() { emptyRoutine("flbDocs_OLEDragDrop"); }
void FileCommands::flbUSB_OLEDragDrop() { emptyRoutine("flbUSB_OLEDragDrop"); }

void FileViewerCommand::mnuFileOpen_Click() {
    // The name is built here because emptyRoutine belongs to FileCommands alone.
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileOpen_Click"), [](Routine&) {});
}

}  // namespace qzn
