#pragma once

#include "panes/FileCommands.h"

namespace qzn {

class frmMain;

// Edit > Copy records what to copy; Edit > Paste chooses the direction and runs the copy.
class CopyPasteCommands : public FileCommands {
public:
    explicit CopyPasteCommands(frmMain& w);

    void mnuEditCopy_Click() override;
    void mnuEditPaste_Click() override;

private:
    frmMain& w_;
};

// The direction a copy takes from the list it came from to the list it goes to: between
// the two lists by which list is the thumbdrive's, within one list a duplicate when the
// folder is the same.
QString copyDirection(const QString& sourceList, const QString& sourceFolder,
                      const QString& targetList, const QString& targetFolder);

}  // namespace qzn
