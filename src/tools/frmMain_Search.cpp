#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuEditFind_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuEditFind_Click"), [](Routine&) {});
}

void frmMain::mnuMakeFiles_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuMakeFiles_Click"), [](Routine&) {});
}

}  // namespace qzn
