#include <QAction>

#include "platform/drives/core/DriveSystem.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

// The computer side's chain: a new drive opens in the tree, the tree's folder fills the
// computer list, and each list's folder shows in its path box. Every link runs inside the
// assignment that raised it, so the whole chain has finished when the assignment returns.

void frmMain::preparePaneControls() {
    dlbDocs->setToolTip(QStringLiteral(
        "When \"active\", pressing ESCAPE will return you to the Quorin File Management folder"));
    txtDocPath->setToolTip(QStringLiteral("This displays the currently selected file path"));
    txtUSBPath->setToolTip(QStringLiteral("This displays the Thumbdrive Quorin Folder"));
    txtDocPath->setReadOnly(true);
    txtUSBPath->setReadOnly(true);
    // The tree's top entry is the root of the drive its folder lies on.
    dirDocs->setDriveSystem(cm_.platform().drives);
}

QString frmMain::recycleBinFolder() const {
    return cm_.DocumentsFolder + u'/' + QChar(0x00A0) + QStringLiteral("Recycle Bin");
}

// Converting applies to any folder but the program's own documents folder, compared exactly.
void frmMain::applyConvertRule() {
    mnuFileConvert->setEnabled(flbDocs->Path() != cm_.DocumentsFolder);
}

void frmMain::dlbDocs_Change() {
    runRoutine(cm_, QStringLiteral("frmMain.dlbDocs_Change"), [&](Routine& r) {
        r.step(QString(), [&] { dirDocs->setPath(dlbDocs->DriveRoot()); });
        r.step(QString(), [&] { applyConvertRule(); });
    });
}

void frmMain::dlbDocs_KeyPress(int& KeyAscii) {
    runRoutine(cm_, QStringLiteral("frmMain.dlbDocs_KeyPress"), [&](Routine& r) {
        if (KeyAscii == 27) {
            r.step(QString(), [&] { dlbDocs->setDrive(cm_.DocumentsFolder); });
            r.step(QString(), [&] { dirDocs->setPath(cm_.DocumentsFolder); });
        }
        r.step(QString(), [&] { KeyAscii = 0; });
    });
}

void frmMain::dirDocs_Change() {
    runRoutine(cm_, QStringLiteral("frmMain.dirDocs_Change"), [&](Routine& r) {
        r.step(QString(), [&] { flbDocs->setPath(dirDocs->Path()); });
        r.step(QString(), [&] {
            sbarPanels[1]->setText(QString::number(flbDocs->ListCount()) +
                                   QStringLiteral(" items"));
        });
        r.step(QString(), [&] { applyConvertRule(); });
    });
}

void frmMain::dirDocs_Click() {
    runRoutine(cm_, QStringLiteral("frmMain.dirDocs_Click"), [&](Routine& r) {
        r.step(QString(), [&] {
            mnuFileEmpty->setEnabled(dirDocs->List(dirDocs->ListIndex()) == recycleBinFolder());
        });
        r.step(QString(), [&] { applyConvertRule(); });
    });
}

void frmMain::dirDocs_GotFocus() {
    runRoutine(cm_, QStringLiteral("frmMain.dirDocs_GotFocus"), [&](Routine& r) {
        r.step(QString(), [&] { cm_.ActiveListName = QStringLiteral("dirDocs"); });
        r.step(QString(), [&] { mnuFileDelete->setEnabled(true); });
        r.step(QString(), [&] { applyConvertRule(); });
    });
}

// Up one level; a drive's root has none above it within its drive, so the tree stays there.
QString frmMain::folderAbove(const QString& path) const {
    for (const DriveEntry& d : cm_.platform().drives->drives())
        if (!d.root.isEmpty() && d.root == path) return path;
    if (path == QLatin1String("/")) return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Escape also empties the selection record: the lists no longer show any file selected, so a
// later Delete must find none.
void frmMain::clearBothFileLists(Routine& r) {
    for (FileListBox* list : {flbDocs, flbUSB}) {
        r.step(QString(), [&] { list->Refresh(); });
        r.step(QString(), [&] {
            for (int i = 0; i < list->ListCount(); ++i) list->setSelected(i, false);
        });
    }
    r.step(QString(), [&] { sbarPanels[1]->setText(QString()); });
    r.step(QString(), [&] { SelectedFileCount = 0; });
}

void frmMain::dirDocs_KeyPress(int& KeyAscii) {
    runRoutine(cm_, QStringLiteral("frmMain.dirDocs_KeyPress"), [&](Routine& r) {
        switch (KeyAscii) {
            case 13:
                r.step(QString(), [&] { dirDocs->setPath(dirDocs->List(dirDocs->ListIndex())); });
                break;
            case 27:
                clearBothFileLists(r);
                break;
            case 8:
                r.step(QString(), [&] { dirDocs->setPath(folderAbove(dirDocs->Path())); });
                break;
            default:
                break;
        }
        r.step(QString(), [&] { KeyAscii = 0; });
    });
}

void frmMain::flbDocs_PathChange() {
    runRoutine(cm_, QStringLiteral("frmMain.flbDocs_PathChange"), [&](Routine& r) {
        r.step(QString(), [&] { txtDocPath->setText(flbDocs->Path()); });
    });
}

void frmMain::flbUSB_PathChange() {
    runRoutine(cm_, QStringLiteral("frmMain.flbUSB_PathChange"), [&](Routine& r) {
        r.step(QString(), [&] { txtUSBPath->setText(flbUSB->Path()); });
    });
}

}  // namespace qzn
