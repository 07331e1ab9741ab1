#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuEditRename_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuEditRename_Click"), [](Routine&) {});
}

}  // namespace qzn
