#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "shell/WindowLife.h"
#include "shell/frmMain.h"
#include "tools/frmPresetRename.h"

namespace qzn {

// Edit > Rename Presets: the editor on the current entry of the list clicked last, modal,
// until it closes. It changes a file in place, so while it is open it holds the program as
// a command does: the other commands and the device events wait, and none can replace the
// file under it. It is not opened while another command runs, whose event pump it would stop.
void frmMain::mnuEditRename_Click() {
    const CommandClaim editing(cm_);
    if (!editing) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuEditRename_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            frmPresetRename editor(cm_, *this);
            editor.fileSystem = presetEditorFileSystem;
            editor.Form_Load();
            // Open, the editor waits on the user: a close of the main window waits for it.
            WindowLife::Running open(*windowLife_);
            editor.exec();
        });
    });
}

}  // namespace qzn
