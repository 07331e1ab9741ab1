/*
 * Wires the main window's quit and close paths and decides when a close may go through.
 * connectShell makes the WindowLife object that tracks whether a dialog or command is running,
 * then routes File > Quit and an outside close request to close(). closeEvent holds a close while
 * WindowLife says the window is busy. Otherwise it runs Form_Unload, which closes the context
 * window and stores window and settings, marks the window unloaded and accepts.
 */
#include <QAction>
#include <QCloseEvent>

#include "platform/desktop/SystemServices.h"
#include "platform/desktop/VersionPageFetcher.h"
#include "shell/Routine.h"
#include "shell/WindowLife.h"
#include "shell/frmMain.h"

namespace qzn {

// Must run before any close, since closeEvent reads windowLife_.
void frmMain::connectShell() {
    windowLife_ = new WindowLife(*this, cm_);
    connect(mnuFileQuit, &QAction::triggered, this, guarded(&frmMain::mnuFileQuit_Click));
    // Another program (the installer) asks the running copy to close: as File > Quit.
    connect(cm_.platform().instance, &InstanceGuard::closeRequested, this,
            guarded([this] { close(); }));
    // A finished version-page download is handed to WindowLife rather than to the window.
    connect(cm_.platform().versionPage, &VersionPageFetcher::downloadComplete, windowLife_,
            &WindowLife::pageFetched);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Once unloaded, a later close goes straight through without unloading again.
    if (windowLife_->unloaded()) {
        event->accept();
        return;
    }
    // While a Running guard is held, for example by the preferences dialog, the close is refused
    // and handed to holdClose.
    if (!windowLife_->windowFree()) {
        event->ignore();
        windowLife_->holdClose();
        return;
    }
    {
        // The unload itself counts as running, so a close arriving from its event pump is held
        // too.
        WindowLife::Running running(*windowLife_);
        guardedHandler(cm_, [this] { Form_Unload(); });
    }
    // The unload is never cancelled: the window goes whatever its handler met.
    windowLife_->setUnloaded();
    event->accept();
}

void frmMain::Form_Unload() {
    runRoutine(cm_, QStringLiteral("frmMain.Form_Unload"), [&](Routine& r) {
        r.step(QString(), [&] { closeContextWindow(); });
        storeWindowAndSettings(*this, r);
    });
}

void frmMain::mnuFileQuit_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileQuit_Click"),
               [&](Routine& r) { r.step(QString(), [&] { close(); }); });
}

}  // namespace qzn
