#include <QAction>
#include <QItemSelectionModel>

#include "panes/FileCommands.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

// Every entry selected as one range: entry by entry, each would add a range of its own, and
// every later selection or look at the selection would go through them all, so a list of a
// thousand files took a moment to select and to read back.
void selectEveryEntry(FileListBox& list) {
    if (list.count() == 0) return;
    const QItemSelection all(list.model()->index(0, 0), list.model()->index(list.count() - 1, 0));
    list.selectionModel()->select(all, QItemSelectionModel::Select);
}

}  // namespace

// A list that receives the focus clears the other one when that was the pane used last, so
// that only one list holds a selection when the click that follows fills the record.
void frmMain::fileListGotFocus(const char* routine, FileListBox* list, FileListBox* other) {
    runRoutine(cm_, QLatin1String(routine), [&](Routine& r) {
        if (cm_.ActiveListName == other->objectName())
            r.step(QString(), [&] {
                int escape = 27;
                if (other == flbDocs)
                    flbDocs_KeyPress(escape);
                else
                    flbUSB_KeyPress(escape);
            });
        r.step(QString(), [&] { cm_.ActiveListName = list->objectName(); });
        r.step(QString(), [&] { mnuFileConvert->setEnabled(list == flbDocs); });
    });
}

void frmMain::flbDocs_GotFocus() { fileListGotFocus("frmMain.flbDocs_GotFocus", flbDocs, flbUSB); }

void frmMain::flbUSB_GotFocus() { fileListGotFocus("frmMain.flbUSB_GotFocus", flbUSB, flbDocs); }

void frmMain::flbUSB_LostFocus() {
    runRoutine(cm_, QStringLiteral("frmMain.flbUSB_LostFocus"), [](Routine&) {});
}

void frmMain::fileListKeyDown(const char* routine, FileListBox* list, int KeyCode, int Shift) {
    runRoutine(cm_, QLatin1String(routine), [&](Routine& r) {
        if (KeyCode == 46) {
            r.step(QString(), [&] { fileCommands().mnuFileDelete_Click(); });
        } else if (KeyCode == 65 && Shift == 2 && cm_.ActiveListName == list->objectName()) {
            r.step(QString(), [&] { selectEveryEntry(*list); });
            // The record follows as after a click, so a Delete right after acts on every file.
            r.step(QString(), [&] {
                if (list == flbDocs)
                    flbDocs_Click();
                else
                    flbUSB_Click();
            });
        }
    });
}

void frmMain::flbDocs_KeyDown(int& KeyCode, int& Shift) {
    fileListKeyDown("frmMain.flbDocs_KeyDown", flbDocs, KeyCode, Shift);
}

void frmMain::flbUSB_KeyDown(int& KeyCode, int& Shift) {
    fileListKeyDown("frmMain.flbUSB_KeyDown", flbUSB, KeyCode, Shift);
}

// Enter opens the entry with the focus even while File > Open is disabled; a typed full stop
// deletes as the Delete key does (File > Delete asks first). Every character is swallowed.
void frmMain::fileListKeyPress(const char* routine, FileListBox* list, int& KeyAscii) {
    runRoutine(cm_, QLatin1String(routine), [&](Routine& r) {
        switch (KeyAscii) {
            case 13:
                r.step(QString(), [&] { fileViewer().mnuFileOpen_Click(); });
                break;
            case 46:
                r.step(QString(), [&] { fileCommands().mnuFileDelete_Click(); });
                break;
            case 27:
                r.step(QString(), [&] { list->Refresh(); });
                r.step(QString(), [&] {
                    for (int i = 0; i < list->ListCount(); ++i) list->setSelected(i, false);
                });
                r.step(QString(), [&] { sbarPanels[1]->setText(QString()); });
                r.step(QString(), [&] {
                    SelectedFileCount = 0;
                    lblFileInfoDisplay->setText(QString());
                });
                break;
            default:
                break;
        }
        r.step(QString(), [&] { KeyAscii = 0; });
    });
}

void frmMain::flbDocs_KeyPress(int& KeyAscii) {
    fileListKeyPress("frmMain.flbDocs_KeyPress", flbDocs, KeyAscii);
}

void frmMain::flbUSB_KeyPress(int& KeyAscii) {
    fileListKeyPress("frmMain.flbUSB_KeyPress", flbUSB, KeyAscii);
}

}  // namespace qzn
