/*
 * Presses Install, else Remove, on a loaded window without a user, then gives the window's exit
 * code, printing the install folder after a successful installation.
 */
#include "installer/UnattendedRun.h"

#include <QTextStream>

#include "installer/frmInstaller.h"

namespace qzn::installer {

int runUnattended(frmInstaller& window, bool desktop) {
    if (!window.ended()) {
        window.chkDesktop->setChecked(desktop);
        if (window.btnInstall->isEnabled())
            window.btnInstall_Click();
        else if (window.btnRemoveFiles->isEnabled())
            window.btnRemoveFiles_Click();
    }
    // A window still open after the click, or one that offered neither button, gives 1.
    if (!window.ended()) return 1;
    if (window.exitCode() == 0 && window.btnInstall->isEnabled())
        QTextStream(stdout) << window.InstallFolder << Qt::endl;
    return window.exitCode();
}

}  // namespace qzn::installer
