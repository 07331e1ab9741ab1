#include "platform/drives/core/DriveSystem.h"
#include "platform/drives/core/DriveText.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/WinListing.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "thumbdrive/core/OrganFolder.h"

namespace qzn {

bool CodeModule::DriveEmpty(const QString& drive) {
    bool empty = false;
    runRoutine(*this, QStringLiteral("CodeModule.DriveEmpty"), [&](Routine& r) {
        r.step(QString(), [&] {
            const QString root = platform().drives->rootOf(parseDriveText(drive).letter);
            // Only a root that was listed and showed nothing is empty. No drive, an empty
            // slot, and a medium with a letter but no mounted root (an encrypted or
            // unreadable stick, which may well hold files) are never called empty.
            if (root.isEmpty()) return;
            // An unreadable root must not pass for an empty drive: that answer leads to the
            // format question for an empty drive.
            requireReadable(root);
            const QString all = pathInFolder(root, QStringLiteral("*.*"));
            empty = listMatching(all, ListKind::FilesAndFolders).isEmpty();
        });
    });
    return empty;
}

}  // namespace qzn
