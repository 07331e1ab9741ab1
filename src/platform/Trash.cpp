#include "platform/Trash.h"

#include <QFile>
#include <QFileInfo>

namespace qzn {

Trash::~Trash() = default;

bool DesktopTrash::moveToTrash(const QString& path, QString* reason) {
    QFile entry(path);
    if (entry.moveToTrash()) return true;
    if (reason) {
        // Qt gives no cause of its own for a refusal; the common ones can be told apart.
        if (!QFileInfo::exists(path))
            *reason = QStringLiteral("the file is no longer there");
        else if (!entry.errorString().isEmpty())
            *reason = entry.errorString();
        else
            *reason = QStringLiteral("the trash refused it");
    }
    return false;
}

}  // namespace qzn
