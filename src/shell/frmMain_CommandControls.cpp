#include <QAction>
#include <QActionGroup>
#include <QPointer>

#include "shell/frmMain.h"

namespace qzn {

// Every control that starts a command which writes, moves, renames or deletes files, or
// touches the stick. What only looks around (the tree, the lists, the filter bar, the series
// menus, Open, Find, Compare, Refresh) is not held.
void frmMain::holdCommandsWhileBusy() {
    commandItems_ = new QActionGroup(this);
    commandItems_->setObjectName(QStringLiteral("commandItems"));
    commandItems_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* item :
         {mnuFileRename, mnuFileConvert, mnuFileDelete, mnuFileNewFldr, mnuFileEmpty, mnuFilePrint,
          mnuFileFormat, mnuEditCopy, mnuEditPaste, mnuMakeFiles})
        holdWhileCommandRuns(item);
    for (QPushButton* button : btnUSB_Docs) commandButtons_.emplace_back(button, true);
    commandButtons_.emplace_back(btnRenameVol, true);
    commandButtons_.emplace_back(btnSort, true);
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
