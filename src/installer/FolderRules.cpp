/*
 * Rules the installer applies to folders: whether a chosen folder can take an installation, and
 * whether a package folder may be removed afterwards. installFolderProblem reports the first rule
 * broken as a message, and an empty string when none is. mayRemovePackageFolder answers yes or no
 * and turns any error into no. Both build on sameOrInside, and the mount check compares device
 * numbers read through the given file system without following links.
 */
#include "installer/FolderRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "installer/InstallerFiles.h"
#include "platform/RuntimeError.h"

namespace qzn::installer {

namespace {

bool hasControlCharacter(const QString& path) {
    for (QChar c : path)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// The deepest existing folder on the way to `path` is reached without a link.
bool reachedWithoutLink(const QString& path) {
    QString existing = path;
    // Climbs to the nearest existing ancestor, so a folder still to be made is judged by where it
    // would go.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = parentOf(existing);
    // Each existing folder up to, but not including, "/" is tested.
    for (QString p = existing; p != QLatin1String("/"); p = parentOf(p))
        if (QFileInfo(p).isSymLink()) return false;
    return true;
}

bool isMountPoint(const QString& folder, FileSystem& fs) {
    struct stat here {
    }, above{};
    // A failed stat counts as a mount point, so removal is refused when the answer is unknown.
    if (fs.statAt(AT_FDCWD, QFile::encodeName(folder).constData(), &here, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        fs.statAt(AT_FDCWD, QFile::encodeName(parentOf(folder)).constData(), &above,
                  AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    return here.st_dev != above.st_dev;
}

}  // namespace

bool sameOrInside(const QString& inner, const QString& outer) {
    const QString i = QDir::cleanPath(inner);
    const QString o = QDir::cleanPath(outer);
    if (o.isEmpty()) return false;
    // The added slash keeps /data/ab out of /data/a; e.g. inner /data/a/b and outer /data/a match
    // the prefix /data/a/, so the result is true.
    return i == o || i.startsWith(o == QLatin1String("/") ? o : o + u'/');
}

QString installFolderProblem(const QString& folder, const QStringList& keepOut,
                             const QString& recorded, FileSystem& fs) {
    // cleanPath must leave the path as given, so a trailing slash, a doubled slash or a "." part
    // is refused rather than tidied.
    if (!QDir::isAbsolutePath(folder) || QDir::cleanPath(folder) != folder)
        return QStringLiteral("The install folder must be a full path.");
    if (hasControlCharacter(folder))
        return QStringLiteral("The install folder's name holds a control character.");
    if (!reachedWithoutLink(folder))
        return QStringLiteral("The install folder is reached through a link.");
    for (const QString& other : keepOut) {
        if (other.isEmpty()) continue;
        // Both directions are refused: the folder may lie neither inside a kept-out folder nor
        // around one.
        if (sameOrInside(folder, other) || sameOrInside(other, folder))
            return QStringLiteral("The install folder may not be in or around ") + other +
                   QStringLiteral(".");
    }
    if (folder == recorded) return QString();
    try {
        switch (entryKind(folder, fs)) {
            case EntryKind::Missing:
                return QString();
            case EntryKind::Folder:
                if (folderEntries(folder, fs).isEmpty()) return QString();
                return QStringLiteral("The install folder is not empty.");
            default:
                return QStringLiteral("The install folder's name is taken by a file.");
        }
    } catch (const RuntimeError& e) {
        return e.description();
    }
}

bool mayRemovePackageFolder(const QString& folder, const QString& installerName,
                            const QStringList& userFolders, const QStringList& inUse,
                            FileSystem& fs) {
    const QString f = QDir::cleanPath(folder);
    if (f == QLatin1String("/") || f == QDir::cleanPath(QDir::homePath())) return false;
    for (const QString& u : userFolders)
        if (!u.isEmpty() && QDir::cleanPath(u) == f) return false;
    for (const QString& u : inUse)
        if (!u.isEmpty() && sameOrInside(u, f)) return false;
    try {
        if (entryKind(f, fs) != EntryKind::Folder || isMountPoint(f, fs)) return false;
        // The listing must be exactly the installer's file, so an empty folder fails as well.
        return folderEntries(f, fs) == QStringList{installerName};
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace qzn::installer
