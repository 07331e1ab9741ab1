#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::btnSort_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.btnSort_Click"), [](Routine&) {});
}

void frmMain::mnuFilePrint_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFilePrint_Click"), [](Routine&) {});
}

}  // namespace qzn
