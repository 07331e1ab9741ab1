#include "fileops/RenameCommand.h"
#include "platform/files/core/FileSystem.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuFileRename_Click() {
    // Reached through a running command's event pump, the rename waits to be given again. The
    // dialogs let events in: no copy, drop or scan may change the folder meanwhile.
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileRename_Click"), [&](Routine& r) {
        const QString& active = cm_.ActiveListName;
        RenameCommand::Side side;
        FileListBox* list = nullptr;
        if (active == QLatin1String("flbDocs")) {
            list = flbDocs;
            side = RenameCommand::Side::Computer;
        } else if (active == QLatin1String("flbUSB")) {
            list = flbUSB;
            side = RenameCommand::Side::Thumbdrive;
        } else {
            return;
        }
        RenameCommand(cm_, r, *list, side, *RenameFileSystem).run();
    });
}

}  // namespace qzn
