#include "shell/Routine.h"
#include "shell/WindowLife.h"
#include "shell/frmMain.h"
#include "tools/frmMakeFiles.h"
#include "tools/frmSearch.h"

namespace qzn {

void frmMain::mnuEditFind_Click() {
    // Held while a command runs: opened from its event pump, the window would stop it.
    if (cm_.busy()) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuEditFind_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            frmSearch dialog(*this);
            dialog.Form_Load();
            WindowLife::Running open(*windowLife_);
            dialog.exec();
        });
    });
}

void frmMain::mnuMakeFiles_Click() {
    // Held while a command runs: opened from its event pump, the window would stop it.
    if (cm_.busy()) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuMakeFiles_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            frmMakeFiles dialog(cm_, {makeFilesRandom, makeFilesBeep, MakeFilesFileSystem});
            WindowLife::Running open(*windowLife_);
            dialog.exec();
        });
    });
}

}  // namespace qzn
