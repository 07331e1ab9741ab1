#include "shell/Routine.h"
#include "shell/WindowLife.h"
#include "shell/frmMain.h"
#include "shell/frmPreferences.h"

namespace qzn {

void frmMain::mnuEditPrefs_Click() {
    // Held while a command runs: opened from its event pump, the window would stop it.
    if (cm_.busy()) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuEditPrefs_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            frmPreferences window(*this);
            window.Form_Load();
            // Open, the window waits on the user: a close waits until it is closed.
            WindowLife::Running open(*windowLife_);
            window.exec();
        });
    });
}

}  // namespace qzn
