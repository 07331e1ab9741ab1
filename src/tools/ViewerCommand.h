#pragma once

#include <QPointer>
#include <QString>

#include "panes/FileCommands.h"
#include "tools/frmFileViewer.h"

namespace qzn {

class frmMain;

// File > Open: shows the file viewer modally on the entry with the focus of the list that
// ActiveListName names, and lets the device removal close it.
class ViewerCommand : public FileViewerCommand {
public:
    explicit ViewerCommand(frmMain& w);
    ~ViewerCommand() override;

    void mnuFileOpen_Click() override;

    // The full path of the file to view while the viewer is shown; empty otherwise.
    QString FileToView;
    // Kept from one opening to the next.
    ViewerSession session;
    // How the viewer reads and paces its loads: the platform's file system to start with;
    // tests put in their own.
    ViewerServices services;
    // The viewer while it is shown.
    frmFileViewer* viewer() const { return viewer_; }

private:
    void showViewer();

    frmMain& w_;
    QPointer<frmFileViewer> viewer_;
};

}  // namespace qzn
