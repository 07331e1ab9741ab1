#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::mnuFileConvert_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileConvert_Click"), [](Routine&) {});
}

}  // namespace qzn
