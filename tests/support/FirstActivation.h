#pragma once

#include <QTest>

#include "shell/frmMain.h"

namespace qzn::test {

// For tests of other commands: the window's first activation (the format-change notice, the
// scan without a device and the version check) counts as past, as it is a moment after a
// real start-up, so that none of it comes in between the test's own steps when the window
// shows. The first activation itself is tested on its own.
inline void passFirstActivation(frmMain& w) {
    w.cm().FormatChangeShown = true;
    w.MainWindowActivated = true;
}

// Shows the window after its start-up, its first activation counted as past; true once the
// window system has exposed it.
inline bool showAfterStartUp(frmMain& w) {
    passFirstActivation(w);
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

}  // namespace qzn::test
