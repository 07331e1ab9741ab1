#include <QAction>

#include "shell/frmMain.h"

namespace qzn {

// The panes' controls reach their handlers here, each behind the event guard.
void frmMain::connectPanes() {
    connect(dlbDocs, &DriveListBox::Change, this, guarded(&frmMain::dlbDocs_Change));
    connect(dirDocs, &DirListBox::Change, this, guarded(&frmMain::dirDocs_Change));
    connect(mnuALL, &QAction::triggered, this, guarded(&frmMain::mnuALL_Click));
    connect(mnuSU, &QAction::triggered, this, guarded(&frmMain::mnuSU_Click));
    connect(mnuA, &QAction::triggered, this, guarded(&frmMain::mnuA_Click));
    connect(mnuE, &QAction::triggered, this, guarded(&frmMain::mnuE_Click));
    for (int i = 0; i < 5; ++i)
        connect(btnButtonBar[i], &QPushButton::clicked, this,
                guarded([this, i] { btnButtonBar_Click(static_cast<std::int16_t>(i)); }));
}

}  // namespace qzn
