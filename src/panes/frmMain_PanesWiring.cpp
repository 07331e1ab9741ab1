/*
 * Connects the drive box, folder tree, path changes, series menus and filter bar buttons to
 * frmMain's handlers, then calls the player wiring and the file list wiring. Key presses carry the
 * key code by reference, so they are forwarded through lambdas that pass that reference on to the
 * handler.
 */
#include <QAction>

#include "shell/frmMain.h"

namespace qzn {

// The panes' controls reach their handlers here, each behind the event guard.
void frmMain::connectPanes() {
    // The controls get their tooltips, read-only path boxes and drive system before any signal is
    // connected.
    preparePaneControls();
    // Direct connections: each handler has run when the assignment that raised it returns.
    const auto direct = Qt::DirectConnection;
    connect(dlbDocs, &DriveListBox::Change, this, guarded(&frmMain::dlbDocs_Change), direct);
    connect(
        dlbDocs, &DriveListBox::KeyPress, this,
        [this](int& KeyAscii) { guardedHandler(cm_, [&] { dlbDocs_KeyPress(KeyAscii); }); },
        direct);
    connect(dirDocs, &DirListBox::Change, this, guarded(&frmMain::dirDocs_Change), direct);
    connect(dirDocs, &DirListBox::Click, this, guarded(&frmMain::dirDocs_Click), direct);
    connect(dirDocs, &DirListBox::GotFocus, this, guarded(&frmMain::dirDocs_GotFocus), direct);
    connect(
        dirDocs, &DirListBox::KeyPress, this,
        [this](int& KeyAscii) { guardedHandler(cm_, [&] { dirDocs_KeyPress(KeyAscii); }); },
        direct);
    connect(flbDocs, &FileListBox::PathChange, this, guarded(&frmMain::flbDocs_PathChange), direct);
    connect(flbUSB, &FileListBox::PathChange, this, guarded(&frmMain::flbUSB_PathChange), direct);
    // The series menu items and the bar buttons keep Qt's default connection type.
    connect(mnuALL, &QAction::triggered, this, guarded(&frmMain::mnuALL_Click));
    connect(mnuSU, &QAction::triggered, this, guarded(&frmMain::mnuSU_Click));
    connect(mnuA, &QAction::triggered, this, guarded(&frmMain::mnuA_Click));
    connect(mnuE, &QAction::triggered, this, guarded(&frmMain::mnuE_Click));
    // Each button's index i, from 0 to 4, is captured by value and passed as the bar index.
    for (int i = 0; i < 5; ++i)
        connect(btnButtonBar[i], &QPushButton::clicked, this,
                guarded([this, i] { btnButtonBar_Click(static_cast<std::int16_t>(i)); }));
    connectPlayer();
    connectFileLists();
}

}  // namespace qzn
