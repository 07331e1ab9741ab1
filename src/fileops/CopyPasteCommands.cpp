#include "fileops/CopyPasteCommands.h"

#include <QAction>
#include <QDrag>
#include <QPushButton>
#include <algorithm>

#include "platform/files/core/SafeFileOps.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

const QString kComputerList = QStringLiteral("flbDocs");
const QString kThumbdriveList = QStringLiteral("flbUSB");
const QString kFolderTree = QStringLiteral("dirDocs");

QStringList selectedNames(const FileListBox* list) {
    QStringList names;
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->Selected(i)) names << list->List(i);
    return names;
}

// A drop arrives while the drag still runs its own event loop; the copy, with its boxes
// and event pumps, waits until the drag has ended and its object is gone.
void copyAfterTheDrag(frmMain* w, const QString& direction, const QStringList& names,
                      const QString& source, const QString& target) {
    if (w->flbDocs->findChild<QDrag*>() || w->flbUSB->findChild<QDrag*>()) {
        QMetaObject::invokeMethod(
            w, [=] { copyAfterTheDrag(w, direction, names, source, target); },
            Qt::QueuedConnection);
        return;
    }
    // The copy starts only now: another command may have started since the drop.
    const CommandClaim command(w->cm());
    if (!command) return;
    w->CopySourceFolder = source;
    w->CopyTargetFolder = target;
    w->copyFileNames(direction, names);
}

}  // namespace

QString copyDirection(const QString& sourceList, const QString& sourceFolder,
                      const QString& targetList, const QString& targetFolder) {
    // The list, not the folder's name, tells the sides apart: a computer folder may well
    // be called like the organ's.
    if (targetList != sourceList)
        return sourceList == kThumbdriveList ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
    return sourceFolder == targetFolder ? targetList : QStringLiteral("DIFF");
}

CopyPasteCommands::CopyPasteCommands(frmMain& w) : FileCommands(w.cm()), w_(w) {}

void CopyPasteCommands::mnuEditCopy_Click() {
    // While a copy runs, its record stays as it is.
    const CommandClaim command(cm());
    if (!command) return;
    runRoutine(cm(), QStringLiteral("frmMain.mnuEditCopy_Click"), [&](Routine& r) {
        const QString active = cm().ActiveListName;
        FileListBox* list = active == kComputerList     ? w_.flbDocs
                            : active == kThumbdriveList ? w_.flbUSB
                                                        : nullptr;
        // From the folder tree there is nothing to copy: the earlier copy stays as it was.
        if (!list) return;
        r.step(QString(), [&] {
            const QStringList names = selectedNames(list);
            w_.ClipboardListName = active;
            w_.ClipboardSource = list == w_.flbDocs ? 1 : 2;
            w_.CopySourceFolder = list->Path();
            w_.CopiedNames = names;
            const int stored =
                std::min<int>(static_cast<int>(names.size()), int(w_.SelectedFiles.size()) - 1);
            for (int i = 0; i < stored; ++i) w_.SelectedFiles[i + 1] = names[i];
            w_.SelectedFileCount = stored;
            w_.SelectedFiles[0] = QString::number(stored);
        });
        // The copy can go into either list, an empty folder too, where no click would
        // enable Paste.
        r.step(QString(), [&] { w_.mnuEditPaste->setEnabled(true); });
        r.step(QString(), [&] { list->Refresh(); });
    });
}

void CopyPasteCommands::mnuEditRefresh_Click() {
    runRoutine(cm(), QStringLiteral("frmMain.mnuEditRefresh_Click"),
               [&](Routine& r) { w_.refreshViews(r); });
}

void CopyPasteCommands::mnuEditPaste_Click() {
    // A paste that arrives while a command runs (through its own event pump) waits for the
    // user to give it again.
    const CommandClaim command(cm());
    if (!command) return;
    runRoutine(cm(), QStringLiteral("frmMain.mnuEditPaste_Click"), [&](Routine& r) {
        r.step(QString(), [&] { w_.SelectedFileCount = w_.SelectedFiles[0].toInt(); });
        QString& active = cm().ActiveListName;
        r.step(QString(), [&] {
            if (active == kFolderTree) {
                w_.CopyTargetFolder = w_.flbDocs->Path();
                active = kComputerList;
            } else if (active == kComputerList) {
                w_.CopyTargetFolder = w_.flbDocs->Path();
            } else if (active == kThumbdriveList) {
                w_.CopyTargetFolder = w_.flbUSB->Path();
            }
            w_.TargetListName = active;
        });
        QString direction;
        r.step(QString(), [&] {
            direction = copyDirection(w_.ClipboardListName, w_.CopySourceFolder, w_.TargetListName,
                                      w_.CopyTargetFolder);
        });
        r.step(QString(), [&] { w_.copyFileNames(direction, w_.CopiedNames); });
        r.step(QString(), [&] { w_.mnuEditPaste->setEnabled(false); });
        r.step(QString(), [&] { w_.ClipboardSource = 0; });
    });
}

void CopyPasteCommands::flbDocs_OLEStartDrag() {
    startDrag("frmMain.flbDocs_OLEStartDrag", w_.flbDocs);
}
void CopyPasteCommands::flbUSB_OLEStartDrag() {
    startDrag("frmMain.flbUSB_OLEStartDrag", w_.flbUSB);
}
void CopyPasteCommands::flbDocs_OLEDragDrop() { drop("frmMain.flbDocs_OLEDragDrop", w_.flbDocs); }
void CopyPasteCommands::flbUSB_OLEDragDrop() { drop("frmMain.flbUSB_OLEDragDrop", w_.flbUSB); }

void CopyPasteCommands::startDrag(const char* routine, FileListBox* list) {
    // A drag begun while a command runs ends in a refused drop; the copy record stays the
    // one the running command or a later Paste reads.
    if (cm().busy()) return;
    runRoutine(cm(), QLatin1String(routine), [&](Routine& r) {
        r.step(QString(), [&] { cm().ActiveListName = list->objectName(); });
        r.step(QString(), [&] { w_.mnuFileConvert->setEnabled(true); });
        // The drag copies the selection it started with, whatever is clicked before the drop.
        r.step(QString(), [&] {
            w_.ClipboardListName = cm().ActiveListName;
            w_.CopySourceFolder = list->Path();
            w_.CopiedNames = selectedNames(list);
        });
    });
}

void CopyPasteCommands::drop(const char* routine, FileListBox* list) {
    const CommandClaim command(cm());
    if (!command) return;
    runRoutine(cm(), QLatin1String(routine), [&](Routine& r) {
        r.step(QString(), [&] {
            w_.CopyTargetFolder = list->Path();
            cm().ActiveListName = list->objectName();
            w_.TargetListName = cm().ActiveListName;
        });
        r.step(QString(), [&] {
            const QString direction = copyDirection(w_.ClipboardListName, w_.CopySourceFolder,
                                                    w_.TargetListName, w_.CopyTargetFolder);
            frmMain* w = &w_;
            const QStringList names = w_.CopiedNames;
            const QString source = w_.CopySourceFolder;
            const QString target = w_.CopyTargetFolder;
            QMetaObject::invokeMethod(
                w, [=] { copyAfterTheDrag(w, direction, names, source, target); },
                Qt::QueuedConnection);
        });
    });
}

void CopyPasteCommands::mnuFileDelete_Click() { w_.mnuFileDelete_Click(); }
void CopyPasteCommands::mnuFileRename_Click() { w_.mnuFileRename_Click(); }
void CopyPasteCommands::mnuFileNewFldr_Click() { w_.mnuFileNewFldr_Click(); }
void CopyPasteCommands::mnuFileEmpty_Click() { w_.mnuFileEmpty_Click(); }

void frmMain::connectFileops() {
    CopyFileSystem = cm_.platform().files;
    RenameFileSystem = cm_.platform().files;
    SortFileSystem = cm_.platform().files;
    setFileCommands(std::make_unique<CopyPasteCommands>(*this));
    connect(mnuFileConvert, &QAction::triggered, this, guarded(&frmMain::mnuFileConvert_Click));
    connect(mnuFilePrint, &QAction::triggered, this, guarded(&frmMain::mnuFilePrint_Click));
    btnSort->setToolTip(
        QStringLiteral("This will SORT all Presets and Recordings in Alphabetical order"));
    connect(btnSort, &QPushButton::clicked, this, guarded(&frmMain::btnSort_Click));
    for (std::int16_t i = 0; i < std::int16_t(btnUSB_Docs.size()); ++i)
        connect(btnUSB_Docs[i], &QPushButton::clicked, this,
                guarded([this, i] { btnUSB_Docs_Click(i); }));
    prepareBackupRow();
    // What a copy cut short left in a computer folder goes when the list reads that folder,
    // never while a copy runs: the temporaries may then be its own.
    flbDocs->beforeReading = [this](const QString& folder) {
        if (!cm_.busy()) removeLeftoverCopyTemporaries(folder, *cm_.platform().files);
    };
}

}  // namespace qzn
