#include <QAction>
#include <QCursor>

#include "panes/core/SelectionRules.h"
#include "panes/frmContext.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// Start-up loads the popup window; one left early (Abort in debug mode) leaves the window
// shown without it, and the first popup loads it then.
frmContext& frmMain::popupWindow() {
    if (!contextWindow) loadContextWindow();
    return *contextWindow;
}

void frmMain::closeContextWindow() {
    if (contextWindow) contextWindow->close();
}

// Sets the seven items every popup decides; Empty Bin keeps what the tree's last popup gave it.
void frmMain::showPopup(const PopupItems& items) {
    // Every item of the popup is held while a command runs, and the open menu would stop the
    // command in its event pump until it closed.
    if (cm_.busy()) return;
    frmContext& c = popupWindow();
    c.mnuFLBCopy->setVisible(items.copy);
    c.mnuFLBPaste->setVisible(items.paste);
    c.mnuFLBSep1->setVisible(items.separator1);
    c.mnuFLBRename->setVisible(items.rename);
    c.mnuFLBNewFolder->setVisible(items.newFolder);
    c.mnuFLBSep2->setVisible(items.separator2);
    c.mnuFLBDelete->setVisible(items.del);
    c.popup(QCursor::pos());
}

void frmMain::dirDocs_MouseDown(int Button, int, float, float) {
    runRoutine(cm_, QStringLiteral("frmMain.dirDocs_MouseDown"), [&](Routine& r) {
        r.step(QString(), [&] { cm_.ActiveListName = QStringLiteral("dirDocs"); });
        if (Button != 2) return;
        const std::optional<PopupItems> items = folderTreePopup(ClipboardSource, SelectedFileCount);
        if (!items) return;
        r.step(QString(), [&] {
            const bool bin = dirDocs->List(dirDocs->ListIndex()) == recycleBinFolder();
            mnuFileEmpty->setEnabled(bin);
            popupWindow().mnuFLBEmpty->setVisible(bin);
        });
        r.step(QString(), [&] { showPopup(*items); });
    });
}

// Any press decides Rename Presets for its list before the click decides it by the entry;
// only the right button records the pane and opens the popup.
void frmMain::fileListMouseDown(const char* routine, FileListBox* list, int Button) {
    runRoutine(cm_, QLatin1String(routine), [&](Routine& r) {
        r.step(QString(), [&] { mnuEditRename->setEnabled(list == flbUSB); });
        if (Button != 2) return;
        r.step(QString(), [&] { cm_.ActiveListName = list->objectName(); });
        // The popup's commands act on the pressed list; a record built from the other list
        // would make them delete or rename files the user does not see selected here.
        if (SelectedListName != list->objectName()) collectSelection(r, list);
        const std::optional<PopupItems> items = fileListPopup(ClipboardSource, SelectedFileCount);
        if (!items) return;
        r.step(QString(), [&] { showPopup(*items); });
    });
}

void frmMain::flbDocs_MouseDown(int Button, int, float, float) {
    fileListMouseDown("frmMain.flbDocs_MouseDown", flbDocs, Button);
}

void frmMain::flbUSB_MouseDown(int Button, int, float, float) {
    fileListMouseDown("frmMain.flbUSB_MouseDown", flbUSB, Button);
}

}  // namespace qzn
