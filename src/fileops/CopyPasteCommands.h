#pragma once

#include "panes/FileCommands.h"

namespace qzn {

class FileListBox;
class frmMain;

// Edit > Copy records what to copy; Edit > Paste chooses the direction and runs the copy.
// The other file commands are the main window's own handlers.
class CopyPasteCommands : public FileCommands {
public:
    explicit CopyPasteCommands(frmMain& w);

    void mnuFileDelete_Click() override;
    void mnuFileRename_Click() override;
    void mnuFileNewFldr_Click() override;
    void mnuFileEmpty_Click() override;
    void mnuEditCopy_Click() override;
    void mnuEditPaste_Click() override;
    void mnuEditRefresh_Click() override;
    void flbDocs_OLEStartDrag() override;
    void flbUSB_OLEStartDrag() override;
    void flbDocs_OLEDragDrop() override;
    void flbUSB_OLEDragDrop() override;

private:
    void startDrag(const char* routine, FileListBox* list);
    void drop(const char* routine, FileListBox* list);

    frmMain& w_;
};

// The direction a copy takes from the list it came from to the list it goes to: between
// the two lists by which list is the thumbdrive's, within one list a duplicate when the
// folder is the same.
QString copyDirection(const QString& sourceList, const QString& sourceFolder,
                      const QString& targetList, const QString& targetFolder);

}  // namespace qzn
