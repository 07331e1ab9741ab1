#include "platform/DriveSystem.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

// The Windows drive type of a root text: only "X:\" (or the native "X:/") names a root; any
// other text is no root directory.
DriveKind rootKind(DriveSystem* drives, const QString& root) {
    const bool isRoot =
        root.size() == 3 && root.at(1) == u':' && (root.at(2) == u'\\' || root.at(2) == u'/');
    if (!drives || !isRoot) return DriveKind::NoRootDir;
    return drives->kindOf(root.at(0));
}

}  // namespace

std::int16_t frmMain::GetDriveType(const QString& drive) {
    std::int16_t result = 0;
    runRoutine(cm_, QStringLiteral("frmMain.GetDriveType"), [&](Routine& r) {
        r.step(QString(), [&] {
            QString root = drive;
            if (root.size() == 1)
                root += QStringLiteral(":\\");
            else if (root.size() == 2 && root.endsWith(u':'))
                root += u'\\';
            result = static_cast<std::int16_t>(rootKind(cm_.platform().drives, root));
        });
    });
    return result;
}

}  // namespace qzn
