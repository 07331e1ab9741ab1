#include <QAction>

#include "shell/frmMain.h"
#include "tools/ViewerCommand.h"

namespace qzn {

// The organ file tools' menu items, and the viewer that File > Open shows.
void frmMain::connectTools() {
    MakeFilesFileSystem = cm_.platform().files;
    presetEditorFileSystem = cm_.platform().files;
    setFileViewer(std::make_unique<ViewerCommand>(*this));
    connect(mnuEditFind, &QAction::triggered, this, guarded(&frmMain::mnuEditFind_Click));
    connect(mnuEditRename, &QAction::triggered, this, guarded(&frmMain::mnuEditRename_Click));
    connect(mnuMakeFiles, &QAction::triggered, this, guarded(&frmMain::mnuMakeFiles_Click));
}

}  // namespace qzn
