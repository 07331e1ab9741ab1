#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// Stands in for the thumbdrive scan until it is built: it takes its place on the routine
// stack and looks at nothing.
void frmMain::ScanForUSBs(std::int32_t, std::int32_t) {
    runRoutine(cm_, QStringLiteral("frmMain.ScanForUSBs"), [](Routine&) {});
}

}  // namespace qzn
