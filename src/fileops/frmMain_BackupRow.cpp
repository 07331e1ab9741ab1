#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::btnUSB_Docs_Click(std::int16_t) {
    runRoutine(cm_, QStringLiteral("frmMain.btnUSB_Docs_Click"), [](Routine&) {});
}

}  // namespace qzn
