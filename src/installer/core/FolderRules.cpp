/*
 * Checks folders the installer is about to install into or remove, comparing paths as their links
 * lead. resolvedFolder gives the real path of whatever part of a path exists, with the missing
 * rest appended, and sameOrInside compares such paths by whole components. installFolderProblem
 * gives the reason a chosen install folder is refused, or empty. mayRemovePackageFolder says
 * whether a package folder holds only the installer and is not the root, the home folder, a user
 * folder, a mount point, or a folder that holds something in use.
 */
#include "installer/core/FolderRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "installer/core/InstallerFiles.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn::installer {

namespace {

bool hasControlCharacter(const QString& path) {
    for (QChar c : path)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

bool present(const QString& path) {
    const QFileInfo info(path);
    // A dangling link counts as present, so resolvedFolder stops at it instead of walking past it.
    return info.exists() || info.isSymLink();
}

bool isMountPoint(const QString& folder, FileSystem& fs) {
    struct stat here {
    }, above{};
    // A folder whose device differs from its parent's is a mount point; when either one cannot be
    // stat'ed, it counts as one too, so the removal check refuses it.
    if (fs.statAt(AT_FDCWD, QFile::encodeName(folder).constData(), &here, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        fs.statAt(AT_FDCWD, QFile::encodeName(parentOf(folder)).constData(), &above,
                  AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    return here.st_dev != above.st_dev;
}

}  // namespace

QString resolvedFolder(const QString& path) {
    if (!QDir::isAbsolutePath(path)) return QString();
    QString existing = QDir::cleanPath(path);
    QString tail;
    // Walks up to the deepest part that exists, keeping the missing names: for /home/u/new/sub
    // with only /home/u present, tail becomes /new/sub.
    while (!present(existing) && existing != QLatin1String("/")) {
        tail.prepend(u'/' + nameOf(existing));
        existing = parentOf(existing);
    }
    // Only the existing part can be resolved: if /home/u links to /data/u, the result is
    // /data/u/new/sub.
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty()) return QString();
    return QDir::cleanPath(resolved + tail);
}

bool sameOrInside(const QString& inner, const QString& outer) {
    const QString i = QDir::cleanPath(inner);
    const QString o = QDir::cleanPath(outer);
    if (o.isEmpty()) return false;
    // Compared by whole components, so /opt/ab is not inside /opt/a; with "/" as outer, every
    // absolute path is inside.
    return i == o || i.startsWith(o == QLatin1String("/") ? o : o + u'/');
}

QString installFolderProblem(const QString& chosen, const QStringList& keepOut,
                             const QString& recorded, FileSystem& fs, QString* resolved) {
    // A trailing slash or a ".." makes cleanPath differ, so a chosen folder such as /opt/q/ is
    // refused.
    if (!QDir::isAbsolutePath(chosen) || QDir::cleanPath(chosen) != chosen)
        return QStringLiteral("The install folder must be a full path.");
    if (hasControlCharacter(chosen))
        return QStringLiteral("The install folder's name holds a control character.");
    // The folders above it are the system's and the user's, taken as their links lead; the
    // install folder itself is the installation's, and no link.
    const QString folder = resolvedFolder(chosen);
    if (QFileInfo(chosen).isSymLink() || folder.isEmpty() || QFileInfo(folder).isSymLink())
        return QStringLiteral("The install folder is reached through a link.");
    if (resolved) *resolved = folder;
    for (const QString& given : keepOut) {
        if (given.isEmpty()) continue;
        // A kept-out place that cannot be resolved is compared as given; the install folder may
        // neither lie inside it nor contain it.
        const QString other = resolvedFolder(given).isEmpty() ? given : resolvedFolder(given);
        if (sameOrInside(folder, other) || sameOrInside(other, folder))
            return QStringLiteral("The install folder may not be in or around ") + given +
                   QStringLiteral(".");
    }
    // The folder the record already names may hold that installation's files, so it skips the
    // emptiness check.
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
        // A failure to read the entry becomes the refusal's text.
        return e.description();
    }
}

bool mayRemovePackageFolder(const QString& folder, const QString& installerName,
                            const QStringList& userFolders, const QStringList& inUse,
                            FileSystem& fs) {
    // Compared as their links lead, so that a home reached through a link is still the home.
    auto real = [](const QString& path) {
        const QString r = resolvedFolder(path);
        return r.isEmpty() ? QDir::cleanPath(path) : r;
    };
    const QString f = real(folder);
    // The root and the home folder are never removed, nor a folder that a user folder resolves to,
    // nor one that holds any path in use.
    if (f == QLatin1String("/") || f == real(QDir::homePath())) return false;
    for (const QString& u : userFolders)
        if (!u.isEmpty() && real(u) == f) return false;
    for (const QString& u : inUse)
        if (!u.isEmpty() && sameOrInside(real(u), f)) return false;
    try {
        if (entryKind(f, fs) != EntryKind::Folder || isMountPoint(f, fs)) return false;
        // Only a folder whose one entry is the installer qualifies; a folder that cannot be read
        // is kept.
        return folderEntries(f, fs) == QStringList{installerName};
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace qzn::installer
