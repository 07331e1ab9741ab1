/*
 * Builds the panes' popup menu on a hidden window and sends each chosen item to the matching file
 * command of the main window. The menu is parented to the main window, while this window creates
 * and deletes it. popup shows the menu, either through exec or an injected presenter, and runs the
 * chosen item's handler under the event guard. Each handler wraps one call to the main window's
 * FileCommands in a routine named after the handler.
 */
#include "panes/frmContext.h"

#include <QAction>

#include "panes/FileCommands.h"
#include "shell/EventGuard.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

frmContext::frmContext(frmMain& main) : QWidget(nullptr), main_(main) {
    setObjectName(QStringLiteral("frmContext"));
    setAttribute(Qt::WA_DontShowOnScreen);
    // The menu pops up over the main window; this window itself is never on the screen.
    flbPopup = new QMenu(QStringLiteral("FileListBox"), &main);
    flbPopup->setObjectName(QStringLiteral("flbPopup"));
    // Items are added in the same order as the fields of PopupItems, Copy first and Delete last.
    mnuFLBCopy = addItem("mnuFLBCopy", QStringLiteral("Copy"));
    mnuFLBPaste = addItem("mnuFLBPaste", QStringLiteral("Paste"));
    mnuFLBSep1 = flbPopup->addSeparator();
    mnuFLBSep1->setObjectName(QStringLiteral("mnuFLBSep1"));
    mnuFLBRename = addItem("mnuFLBRename", QStringLiteral("Rename"));
    mnuFLBNewFolder = addItem("mnuFLBNewFolder", QStringLiteral("New Folder"));
    mnuFLBEmpty = addItem("mnuFLBEmpty", QStringLiteral("Empty Bin"));
    mnuFLBSep2 = flbPopup->addSeparator();
    mnuFLBSep2->setObjectName(QStringLiteral("mnuFLBSep2"));
    mnuFLBDelete = addItem("mnuFLBDelete", QStringLiteral("Delete"));
}

// The menu's parent is the main window, so without this it would outlive this window. Deleting it
// also deletes the actions addAction created for it.
frmContext::~frmContext() { delete flbPopup; }

QAction* frmContext::addItem(const char* name, const QString& caption) {
    QAction* item = flbPopup->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

// The item runs after the menu has closed, as the chosen item's click follows the popup.
void frmContext::popup(const QPoint& at) {
    // With no presenter set, exec blocks until the menu closes and gives back the chosen item, or
    // null when the menu was dismissed.
    QAction* chosen = presenter ? presenter(*flbPopup, at) : flbPopup->exec(at);
    if (!chosen) return;
    // Each comparison is tried in turn. At most one matches, since every item is a distinct
    // action.
    guardedHandler(main_.cm(), [&] {
        if (chosen == mnuFLBCopy) mnuFLBCopy_Click();
        if (chosen == mnuFLBPaste) mnuFLBPaste_Click();
        if (chosen == mnuFLBRename) mnuFLBRename_Click();
        if (chosen == mnuFLBNewFolder) mnuFLBNewFolder_Click();
        if (chosen == mnuFLBEmpty) mnuFLBEmpty_Click();
        if (chosen == mnuFLBDelete) mnuFLBDelete_Click();
    });
}

void frmContext::mnuFLBCopy_Click() {
    runRoutine(main_.cm(), QStringLiteral("frmContext.mnuFLBCopy_Click"), [&](Routine& r) {
        r.step(QString(), [&] { main_.fileCommands().mnuEditCopy_Click(); });
    });
}

void frmContext::mnuFLBPaste_Click() {
    runRoutine(main_.cm(), QStringLiteral("frmContext.mnuFLBPaste_Click"), [&](Routine& r) {
        r.step(QString(), [&] { main_.fileCommands().mnuEditPaste_Click(); });
    });
}

void frmContext::mnuFLBRename_Click() {
    runRoutine(main_.cm(), QStringLiteral("frmContext.mnuFLBRename_Click"), [&](Routine& r) {
        r.step(QString(), [&] { main_.fileCommands().mnuFileRename_Click(); });
    });
}

void frmContext::mnuFLBNewFolder_Click() {
    runRoutine(main_.cm(), QStringLiteral("frmContext.mnuFLBNewFolder_Click"), [&](Routine& r) {
        r.step(QString(), [&] { main_.fileCommands().mnuFileNewFldr_Click(); });
    });
}

void frmContext::mnuFLBEmpty_Click() {
    runRoutine(main_.cm(), QStringLiteral("frmContext.mnuFLBEmpty_Click"), [&](Routine& r) {
        r.step(QString(), [&] { main_.fileCommands().mnuFileEmpty_Click(); });
    });
}

void frmContext::mnuFLBDelete_Click() {
    runRoutine(main_.cm(), QStringLiteral("frmContext.mnuFLBDelete_Click"), [&](Routine& r) {
        r.step(QString(), [&] { main_.fileCommands().mnuFileDelete_Click(); });
    });
}

void frmMain::loadContextWindow() {
    // reset deletes any context window loaded before, together with its menu.
    contextWindow.reset(new frmContext(*this));
    // Only the six command items are handed to holdWhileCommandRuns; the two separators are left
    // out.
    for (QAction* item :
         {contextWindow->mnuFLBCopy, contextWindow->mnuFLBPaste, contextWindow->mnuFLBRename,
          contextWindow->mnuFLBNewFolder, contextWindow->mnuFLBEmpty, contextWindow->mnuFLBDelete})
        holdWhileCommandRuns(item);
}

}  // namespace qzn
