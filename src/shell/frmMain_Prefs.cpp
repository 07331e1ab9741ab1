#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "shell/frmPreferences.h"

namespace qzn {

void frmMain::mnuEditPrefs_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuEditPrefs_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            frmPreferences window(*this);
            window.Form_Load();
            window.exec();
        });
    });
}

}  // namespace qzn
