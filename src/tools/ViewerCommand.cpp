#include "tools/ViewerCommand.h"

#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

ViewerCommand::ViewerCommand(frmMain& w) : FileViewerCommand(w.cm()), w_(w) {
    services.fileSystem = w.cm().platform().files;
    // Closes the viewer as its close box does, so the modal File > Open returns.
    w_.unloadFileViewer = [this] {
        if (viewer_) viewer_->reject();
    };
}

ViewerCommand::~ViewerCommand() { w_.unloadFileViewer = nullptr; }

void ViewerCommand::mnuFileOpen_Click() {
    // Held while a command runs, Enter and a double-click included: opened from the
    // command's event pump, the modal viewer would stop the command until it closed.
    if (cm().busy()) return;
    runRoutine(cm(), QStringLiteral("frmMain.mnuFileOpen_Click"), [&](Routine& r) {
        const QString& active = cm().ActiveListName;
        FileListBox* list = active == QLatin1String("flbDocs")  ? w_.flbDocs
                            : active == QLatin1String("flbUSB") ? w_.flbUSB
                                                                : nullptr;
        if (!list) return;
        QString entry;
        r.step(QString(), [&] { entry = list->List(list->ListIndex()); });
        if (entry.isEmpty()) return;
        r.step(QString(), [&] {
            const QString folder = list->Path();
            FileToView = folder.endsWith(u'/') ? folder + entry : folder + u'/' + entry;
        });
        r.step(QString(), [&] { showViewer(); });
        FileToView.clear();
    });
}

void ViewerCommand::showViewer() {
    frmFileViewer viewer(cm(), session, FileToView, services, &w_);
    viewer_ = &viewer;
    viewer.Form_Load();
    viewer.exec();
}

}  // namespace qzn
