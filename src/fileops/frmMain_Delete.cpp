#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuFileDelete_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileDelete_Click"), [](Routine&) {});
}

void frmMain::mnuFileNewFldr_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileNewFldr_Click"), [](Routine&) {});
}

void frmMain::mnuFileEmpty_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileEmpty_Click"), [](Routine&) {});
}

}  // namespace qzn
