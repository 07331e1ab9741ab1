#include <QAction>

#include "platform/desktop/DesktopOpener.h"
#include "shell/Routine.h"
#include "shell/WindowLife.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"

namespace qzn {

// Edit > Preferences and the Help menu reach their handlers here, each behind the event guard.
void frmMain::connectShellDialogs() {
    connect(mnuEditPrefs, &QAction::triggered, this, guarded(&frmMain::mnuEditPrefs_Click));
    connect(mnuHelpAbout, &QAction::triggered, this, guarded(&frmMain::mnuHelpAbout_Click));
    connect(mnuHelpManual, &QAction::triggered, this, guarded(&frmMain::mnuHelpManual_Click));
}

void frmMain::mnuHelpAbout_Click() {
    // Held while a command runs: opened from its event pump, the box would stop it.
    if (cm_.busy()) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuHelpAbout_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            frmAbout box(this);
            box.Form_Load();
            // Open, the box waits on the user: a close waits until it is closed.
            WindowLife::Running open(*windowLife_);
            box.exec();
        });
    });
}

// The desktop's own handler for PDF files shows the manual. A missing manual, or no
// program for PDF files, is the desktop's to report: the program says nothing and goes on.
void frmMain::mnuHelpManual_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuHelpManual_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            cm_.platform().desktop->openFile(cm_.ProgramFolder +
                                             QStringLiteral("/User's Manual.pdf"));
        });
    });
}

}  // namespace qzn
