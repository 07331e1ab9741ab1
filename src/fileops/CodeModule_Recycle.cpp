#include "fileops/core/RecycleBin.h"
#include "fileops/core/RecycleNames.h"
#include "platform/files/Trash.h"
#include "shell/CodeModule.h"

// The module's recycle-bin members: the shell declares them, the file operations that keep
// the bin define them.
namespace qzn {

QString CodeModule::RecycleBinFolder() const { return ownBinFolder(DocumentsFolder); }

bool CodeModule::Recycle(const QString& path, int /*mode*/, RecycleDestination destination,
                         QString* reason) {
    if (destination == RecycleDestination::SystemTrash)
        return platform_.trash->moveToTrash(path, reason);
    const BinMoveOutcome outcome = moveIntoOwnBin({path}, RecycleBinFolder(), {}, *platform_.files);
    if (!outcome.moved.empty()) return true;
    if (reason) *reason = recycle::keptNotice(outcome.kept);
    return false;
}

}  // namespace qzn
