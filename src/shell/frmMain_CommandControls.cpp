#include <QAction>
#include <QActionGroup>
#include <QPointer>

#include "shell/frmMain.h"

namespace qzn {

// Every control that starts a command which writes, moves, renames or deletes files, or
// touches the stick, and every one that opens a modal window: opened from a command's event
// pump, such a window would run inside that pump and stop the command until it closed. What
// only looks around without a window of its own (the tree, the lists, the filter bar, the
// series menus, Refresh, the manual the desktop shows) is not held.
void frmMain::holdCommandsWhileBusy() {
    commandItems_ = new QActionGroup(this);
    commandItems_->setObjectName(QStringLiteral("commandItems"));
    commandItems_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* item :
         {mnuFileRename, mnuFileConvert, mnuFileDelete, mnuFileNewFldr, mnuFileEmpty, mnuFilePrint,
          mnuFileFormat, mnuEditCopy, mnuEditPaste, mnuMakeFiles, mnuFileOpen, mnuEditFind,
          mnuEditRename, mnuEditPrefs, mnuHelpAbout})
        holdWhileCommandRuns(item);
    for (QPushButton* button : btnUSB_Docs) commandButtons_.emplace_back(button, true);
    commandButtons_.emplace_back(btnRenameVol, true);
    commandButtons_.emplace_back(btnSort, true);
    commandButtons_.emplace_back(btnCompare, true);
    const QPointer<frmMain> window(this);
    cm_.whenBusy([window] {
        if (window) window->holdCommandControls(true);
    });
    cm_.whenNoLongerBusy([window] {
        if (window) window->holdCommandControls(false);
    });
}

void frmMain::holdWhileCommandRuns(QAction* item) { commandItems_->addAction(item); }

void frmMain::holdCommandControls(bool held) {
    // The group keeps each item's own state and gives it back when enabled again.
    commandItems_->setEnabled(!held);
    for (auto& [button, wanted] : commandButtons_) {
        if (held) wanted = button->isEnabled();
        button->setEnabled(!held && wanted);
    }
}

void frmMain::setCommandEnabled(QPushButton* button, bool on) {
    if (cm_.busy()) {
        for (auto& [held, wanted] : commandButtons_)
            if (held == button) wanted = on;
        return;
    }
    button->setEnabled(on);
}

}  // namespace qzn
