#include "fileops/RenameCommand.h"
#include "platform/FileSystem.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuFileRename_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileRename_Click"), [&](Routine& r) {
        // Reached through a running command's event pump, the rename waits to be given again.
        if (cm_.busy()) return;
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
        // The dialogs let events in: no copy, drop or scan may change the folder meanwhile.
        const BusyGuard busy(cm_);
        FileSystem& fs = RenameFileSystem ? *RenameFileSystem : realFileSystem();
        RenameCommand(cm_, r, *list, side, fs).run();
    });
}

}  // namespace qzn
