#include "shell/EventGuard.h"

#include "platform/MessageBox.h"
#include "platform/SystemServices.h"

namespace qzn {

void reportUncaughtFailure(CodeModule& cm, const RuntimeError& e) {
    cm.MsgBox(QStringLiteral("Run-time error '%1':").arg(e.number()) + cm.CRCR + e.description(),
              MsgStyleCode::Critical, e.source());
    cm.processEnding = true;
    cm.platform().process->endNow(1);
}

}  // namespace qzn
