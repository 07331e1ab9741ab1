#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// The filter bar's patterns per series and button are applied here once the filter bar
// is complete; until then a click keeps the lists' patterns as they are.
void frmMain::btnButtonBar_Click(std::int16_t Index) {
    runRoutine(cm_, QStringLiteral("frmMain.btnButtonBar_Click #") + QString::number(Index),
               [](Routine&) {});
}

}  // namespace qzn
