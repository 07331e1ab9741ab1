/*
 * Adapts gio::trash to the Trash interface. The path goes to GLib as native bytes. Each outcome
 * other than Trashed becomes a reason in the user's words, and the home trash folder is decoded
 * back from the file system's encoding.
 */
#include "platform/files/Trash.h"

#include <QFile>

#include "platform/files/GioTrash.h"
#include "platform/files/core/NativeName.h"

namespace qzn {

Trash::~Trash() = default;

bool DesktopTrash::moveToTrash(const QString& path, QString* reason) {
    const gio::TrashResult result = gio::trash(nativePath(path).constData());
    if (result.outcome == gio::TrashOutcome::Trashed) return true;
    if (reason) {
        switch (result.outcome) {
            case gio::TrashOutcome::Missing:
                *reason = QStringLiteral("the file is no longer there");
                break;
            case gio::TrashOutcome::NoLibrary:
                *reason = QStringLiteral("the desktop's trash library (libgio-2.0) is missing");
                break;
            // Refused lands here: GLib's short cause when shortReason found one, else a generic
            // phrase.
            default:
                *reason = result.message.empty() ? QStringLiteral("the trash refused it")
                                                 : QString::fromStdString(result.message);
                break;
        }
    }
    return false;
}

QString DesktopTrash::homeTrashFolder() {
    // An empty result, when the library is missing, decodes to an empty QString.
    return QFile::decodeName(QByteArray::fromStdString(gio::homeTrashFolder()));
}

}  // namespace qzn
