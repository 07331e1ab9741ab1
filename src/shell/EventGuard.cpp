#include "shell/EventGuard.h"

#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SystemServices.h"

namespace qzn {

namespace {

void reportUncaughtFailure(CodeModule& cm, const RuntimeError& e) {
    cm.MsgBox(QStringLiteral("Run-time error '%1':").arg(e.number()) + cm.CRCR + e.description(),
              MsgStyleCode::Critical, e.source());
    cm.processEnding = true;
    cm.platform().process->endNow(1);
}

}  // namespace

void endAtHandlerEdge(CodeModule& cm, const RuntimeError& e) noexcept {
    try {
        reportUncaughtFailure(cm, e);
    } catch (...) {
        // A test's process double unwinds from here; a box that failed itself has nothing
        // left to report to.
    }
    // A process double that returned, or a box that failed: the program must still end.
    if (!cm.processEnding) {
        cm.processEnding = true;
        try {
            cm.platform().process->endNow(1);
        } catch (...) {
        }
    }
}

}  // namespace qzn
