/*
 * Refreshes the folder view and file lists as routine steps, then clears the file info display.
 */
#include <QFileInfo>

#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

void frmMain::refreshViews(Routine& r, bool skipUnreachableLists) {
    r.step(QString(), [&] { dirDocs->Refresh(); });
    // Lists whose folder is missing are skipped when the caller asks for that.
    for (FileListBox* list : {flbDocs, flbUSB})
        if (!skipUnreachableLists || QFileInfo(list->Path()).isDir())
            r.step(QString(), [&] { list->Refresh(); });
    r.step(QString(), [&] { lblFileInfoDisplay->clear(); });
}

}  // namespace qzn
