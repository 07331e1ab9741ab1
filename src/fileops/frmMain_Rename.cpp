#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuFileRename_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileRename_Click"), [](Routine&) {});
}

}  // namespace qzn
