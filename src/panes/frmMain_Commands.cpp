/*
 * Creates the main window's file command and viewer objects on demand. It connects both file
 * lists, the folder tree's mouse presses and the File and Edit menu items to handlers wrapped by
 * the event guard. Both lists go through one loop, with a flag choosing each list's own handlers.
 * The setters replace a command object outright, and the menu and drag handlers fetch it through
 * the accessors each time they run.
 */
#include <QAction>

#include "panes/FileCommands.h"
#include "panes/frmContext.h"
#include "shell/frmMain.h"

namespace qzn {

// These are defined where frmContext.h and FileCommands.h are included, so each delete sees the
// complete type.
void PanesDelete::operator()(frmContext* p) const { delete p; }
void PanesDelete::operator()(FileCommands* p) const { delete p; }
void PanesDelete::operator()(FileViewerCommand* p) const { delete p; }

// The object is built on first use from the shared code module. Later calls return the same object
// until a setter replaces it.
FileCommands& frmMain::fileCommands() {
    if (!fileCommands_) fileCommands_.reset(new FileCommands(cm_));
    return *fileCommands_;
}

void frmMain::setFileCommands(std::unique_ptr<FileCommands> commands) {
    // Ownership moves from the standard deleter to PanesDelete and the old object is deleted.
    // Passing null leaves the pointer empty, so the next fileCommands() call builds a new one.
    fileCommands_.reset(commands.release());
}

FileViewerCommand& frmMain::fileViewer() {
    if (!fileViewer_) fileViewer_.reset(new FileViewerCommand(cm_));
    return *fileViewer_;
}

void frmMain::setFileViewer(std::unique_ptr<FileViewerCommand> viewer) {
    fileViewer_.reset(viewer.release());
}

// The file lists' events and the menu items of the file commands. A handler is looked up
// when the event comes, so commands put in later are the ones that run.
void frmMain::connectFileLists() {
    // Direct connections run each handler inside the list's emit, which the by-reference key
    // arguments below depend on.
    const auto direct = Qt::DirectConnection;
    for (FileListBox* list : {flbDocs, flbUSB}) {
        const bool docs = list == flbDocs;
        connect(list, &FileListBox::Click, this,
                guarded(docs ? &frmMain::flbDocs_Click : &frmMain::flbUSB_Click), direct);
        connect(list, &FileListBox::GotFocus, this,
                guarded(docs ? &frmMain::flbDocs_GotFocus : &frmMain::flbUSB_GotFocus), direct);
        // KeyCode and Shift are forwarded as references, so a handler that zeroes them changes the
        // values the emitting list holds.
        connect(
            list, &FileListBox::KeyDown, this,
            [this, docs](int& KeyCode, int& Shift) {
                guardedHandler(cm_, [&] {
                    docs ? flbDocs_KeyDown(KeyCode, Shift) : flbUSB_KeyDown(KeyCode, Shift);
                });
            },
            direct);
        connect(
            list, &FileListBox::KeyPress, this,
            [this, docs](int& KeyAscii) {
                guardedHandler(
                    cm_, [&] { docs ? flbDocs_KeyPress(KeyAscii) : flbUSB_KeyPress(KeyAscii); });
            },
            direct);
        connect(
            list, &FileListBox::MouseDown, this,
            [this, docs](int Button, int Shift, float X, float Y) {
                guardedHandler(cm_, [&] {
                    docs ? flbDocs_MouseDown(Button, Shift, X, Y)
                         : flbUSB_MouseDown(Button, Shift, X, Y);
                });
            },
            direct);
        // Drag start and drop go to the command object rather than to frmMain's own handlers.
        connect(list, &FileListBox::OLEStartDrag, this, guarded([this, docs] {
                    docs ? fileCommands().flbDocs_OLEStartDrag()
                         : fileCommands().flbUSB_OLEStartDrag();
                }),
                direct);
        connect(list, &FileListBox::OLEDragDrop, this, guarded([this, docs] {
                    docs ? fileCommands().flbDocs_OLEDragDrop()
                         : fileCommands().flbUSB_OLEDragDrop();
                }),
                direct);
    }
    // Only the thumbdrive list has a lost-focus handler connected.
    connect(flbUSB, &FileListBox::LostFocus, this, guarded(&frmMain::flbUSB_LostFocus), direct);
    connect(
        dirDocs, &DirListBox::MouseDown, this,
        [this](int Button, int Shift, float X, float Y) {
            guardedHandler(cm_, [&] { dirDocs_MouseDown(Button, Shift, X, Y); });
        },
        direct);
    // The Compare button and the menu items below keep Qt's default connection type.
    connect(btnCompare, &QPushButton::clicked, this, guarded(&frmMain::btnCompare_Click));

    // Open goes to the viewer; every other menu item here goes to the file commands.
    connect(mnuFileOpen, &QAction::triggered, this,
            guarded([this] { fileViewer().mnuFileOpen_Click(); }));
    connect(mnuFileDelete, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuFileDelete_Click(); }));
    connect(mnuFileRename, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuFileRename_Click(); }));
    connect(mnuFileNewFldr, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuFileNewFldr_Click(); }));
    connect(mnuFileEmpty, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuFileEmpty_Click(); }));
    connect(mnuEditCopy, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuEditCopy_Click(); }));
    connect(mnuEditPaste, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuEditPaste_Click(); }));
    connect(mnuEditRefresh, &QAction::triggered, this,
            guarded([this] { fileCommands().mnuEditRefresh_Click(); }));
}

}  // namespace qzn
