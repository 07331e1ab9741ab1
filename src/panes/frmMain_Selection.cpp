#include <QAction>
#include <algorithm>

#include "panes/core/SelectionRules.h"
#include "platform/files/core/PathCase.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// Entries above the new count keep older names: readers take only the first
// SelectedFileCount. The record holds 1500 names, and the count never names more than it holds.
void frmMain::collectSelection(Routine& r, FileListBox* list) {
    int selected = 0;
    r.step(QString(), [&] {
        selected = 0;
        for (int i = 0; i < list->ListCount(); ++i) {
            if (!list->Selected(i)) continue;
            ++selected;
            if (selected <= kMaxSelectedFiles) SelectedFiles[selected] = list->List(i);
        }
    });
    r.step(QString(), [&] {
        SelectedFileCount = std::min(selected, kMaxSelectedFiles);
        SelectedListName = list->objectName();
    });
    if (selected > kMaxSelectedFiles)
        r.step(QString(), [&] {
            cm_.MsgBox(QStringLiteral("Only the first ") + QString::number(kMaxSelectedFiles) +
                           QStringLiteral(" of the ") + QString::number(selected) +
                           QStringLiteral(" selected files will be used."),
                       48);
        });
}

void frmMain::fileListClick(const char* routine, FileListBox* list, bool thumbdriveList) {
    runRoutine(cm_, QLatin1String(routine), [&](Routine& r) {
        QString entry;
        QString FileName;
        r.step(QString(), [&] {
            entry = list->List(list->ListIndex());
            FileName = pathInFolder(list->Path(), entry);
        });
        r.step(QString(),
               [&] { mnuEditRename->setEnabled(isPresetEnding(FileName, thumbdriveList)); });
        // Without an entry under the focus there is no file to describe: the label empties
        // rather than being asked about the folder.
        r.step(QString(), [&] { DisplayFileInfo(entry.isEmpty() ? QString() : FileName); });
        collectSelection(r, list);
        r.step(QString(), [&] {
            const SelectionMenus menus = menusForSelection(SelectedFileCount, ClipboardSource);
            mnuFileOpen->setEnabled(menus.open);
            mnuFileRename->setEnabled(menus.rename);
            mnuEditCopy->setEnabled(menus.copy);
            mnuEditPaste->setEnabled(menus.paste);
            setCommandEnabled(btnCompare, menus.compare);
        });
        r.step(QString(), [&] {
            sbarPanels[1]->setText(QString::number(SelectedFileCount) + QStringLiteral(" of ") +
                                   QString::number(list->ListCount()) +
                                   QStringLiteral(" selected"));
        });
    });
}

void frmMain::flbDocs_Click() { fileListClick("frmMain.flbDocs_Click", flbDocs, false); }

void frmMain::flbUSB_Click() { fileListClick("frmMain.flbUSB_Click", flbUSB, true); }

void frmMain::btnCompare_Click() {
    // Held while a command runs: opened from its event pump, the box would stop it.
    if (cm_.busy()) return;
    runRoutine(cm_, QStringLiteral("frmMain.btnCompare_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            cm_.MsgBox(QStringLiteral("This feature has not been implemented yet."), 0);
        });
    });
}

}  // namespace qzn
