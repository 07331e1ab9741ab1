#include <QAction>

#include "shell/frmMain.h"

namespace qzn {

// The organ file tools' menu items.
void frmMain::connectTools() {
    connect(mnuEditFind, &QAction::triggered, this, guarded(&frmMain::mnuEditFind_Click));
    connect(mnuEditRename, &QAction::triggered, this, guarded(&frmMain::mnuEditRename_Click));
    connect(mnuMakeFiles, &QAction::triggered, this, guarded(&frmMain::mnuMakeFiles_Click));
}

}  // namespace qzn
