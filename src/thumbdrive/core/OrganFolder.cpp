#include "thumbdrive/core/OrganFolder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "platform/files/core/PathCase.h"
#include "platform/files/core/WinListing.h"
#include "platform/text/core/RuntimeError.h"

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

void makeOrganFolder(const QString& driveRoot, WhenNameTaken whenTaken) {
    if (driveRoot.isEmpty()) throw RuntimeError(Err::PathNotFound);
    const QString path = pathInFolder(driveRoot, kOrganFolderName);
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return;
    if (errno == EEXIST && whenTaken == WhenNameTaken::Accept) return;
    throw RuntimeError::fromErrno(errno, true);
}

void requireReadable(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) throw RuntimeError::fromErrno(errno, true);
    ::closedir(dir);
}

}  // namespace qzn
