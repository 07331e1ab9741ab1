#include "thumbdrive/OrganFolder.h"

#include "platform/PathCase.h"
#include "platform/WinListing.h"

namespace qzn {

QString existingFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // Only a full path: a bare name would be looked up in the current folder.
    if (slash < 0 || slash == path.size() - 1) return QString();
    const QStringList found = listMatching(path, ListKind::Folders);
    if (found.isEmpty()) return QString();
    // An exact match is the one a case-sensitive disk means; otherwise the first found.
    const QString asked = path.mid(slash + 1);
    const QString name = found.contains(asked) ? asked : found.first();
    return path.left(slash + 1) + name;
}

QString findOrganFolder(const QString& driveRoot) {
    if (driveRoot.isEmpty()) return QString();
    return existingFolder(pathInFolder(driveRoot, kOrganFolderName));
}

}  // namespace qzn
