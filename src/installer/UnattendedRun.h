#pragma once

namespace qzn::installer {

class frmInstaller;

// Runs a loaded window without a user: Install where the window offers it, else Remove (started
// as the uninstaller), with the desktop box as given. Gives the exit code: whether the
// installation, or the removal, is in place.
int runUnattended(frmInstaller& window, bool desktop);

}  // namespace qzn::installer
