#pragma once

#include <QString>

namespace qzn {

class CodeModule;

// The file commands the panes run: the menus' and the popup's items, the lists' keys and
// their drags and drops. Each acts on the pane that ActiveListName names and on the
// selection record. This base runs each as an empty routine, so the panes work before the
// commands exist; the file commands derive from it and take over what they do.
class FileCommands {
public:
    explicit FileCommands(CodeModule& cm) : cm_(cm) {}
    virtual ~FileCommands() = default;
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    virtual void mnuFileDelete_Click();
    virtual void mnuFileRename_Click();
    virtual void mnuFileNewFldr_Click();
    virtual void mnuFileEmpty_Click();
    virtual void mnuEditCopy_Click();
    virtual void mnuEditPaste_Click();
    virtual void mnuEditRefresh_Click();
    virtual void flbDocs_OLEStartDrag();
    virtual void flbUSB_OLEStartDrag();
    virtual void flbDocs_OLEDragDrop();
    virtual void flbUSB_OLEDragDrop();

protected:
    CodeModule& cm() { return cm_; }

private:
    void emptyRoutine(const char* name);

    CodeModule& cm_;
};

// The file viewer as File > Open shows it, on the entry with the focus of the list that
// ActiveListName names. The base runs an empty routine until the viewer exists.
class FileViewerCommand {
public:
    explicit FileViewerCommand(CodeModule& cm) : cm_(cm) {}
    virtual ~FileViewerCommand() = default;
    FileViewerCommand(const FileViewerCommand&) = delete;
    FileViewerCommand& operator=(const FileViewerCommand&) = delete;

    virtual void mnuFileOpen_Click();

protected:
    CodeModule& cm() { return cm_; }

private:
    CodeModule& cm_;
};

}  // namespace qzn
