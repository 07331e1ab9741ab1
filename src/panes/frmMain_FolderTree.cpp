#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// The computer list and its path box follow the folder tree. The item count, the menu
// enabling and the recycle-bin handling join this chain with the rest of the panes.
void frmMain::dirDocs_Change() {
    runRoutine(cm_, QStringLiteral("frmMain.dirDocs_Change"), [&](Routine& r) {
        r.step(QString(), [&] { flbDocs->setPath(dirDocs->Path()); });
        r.step(QString(), [&] { txtDocPath->setText(flbDocs->Path()); });
    });
}

void frmMain::dlbDocs_Change() {
    runRoutine(cm_, QStringLiteral("frmMain.dlbDocs_Change"), [&](Routine& r) {
        r.step(QString(), [&] { dirDocs->setPath(dlbDocs->DriveRoot()); });
    });
}

}  // namespace qzn
