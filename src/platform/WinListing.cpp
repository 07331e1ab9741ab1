/*
 * Lists a folder's entries the way a Windows wildcard listing would. listMatching splits a path
 * into a folder and a last-component pattern, then hands off to listMatchingAny. That function
 * reads the folder once with readdir and keeps names that match any pattern. It drops hidden
 * entries and entries of an unwanted kind, then sorts the rest without regard to case. Whether the
 * folder is on FAT is asked once and passed to every hidden test.
 */
#include "platform/WinListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/FatAttributes.h"
#include "platform/FileLister.h"

namespace qzn {

namespace {

// `onFat` is asked once per folder, so folders off FAT never pay for the attribute ioctl.
bool hiddenIn(int folderFd, bool onFat, const QString& name, const QByteArray& nativeName) {
    if (hiddenByName(name)) return true;
    return onFat && hasFatHiddenOrSystemAttribute(folderFd, nativeName);
}

}  // namespace

bool windowsPatternMatch(const QString& pattern, const QString& name) {
    return wildcardMatches(pattern, name);
}

QStringList listMatching(const QString& pathPattern, ListKind kind) {
    const qsizetype slash = pathPattern.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".")
                                     : (slash == 0 ? QStringLiteral("/") : pathPattern.left(slash));
    const QString pattern = pathPattern.mid(slash + 1);
    // A path ending in a slash has an empty pattern and lists nothing.
    if (pattern.isEmpty()) return {};
    return listMatchingAny(folder, {pattern}, kind);
}

QStringList listMatchingAny(const QString& folder, const QStringList& patterns, ListKind kind) {
    QStringList out;
    if (patterns.isEmpty()) return out;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    DIR* dir = ::opendir(nativeFolder.constData());
    if (!dir) return out;
    const bool onFat = isOnFatFileSystem(::dirfd(dir));
    while (dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        const bool matches = std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString& p) {
            return windowsPatternMatch(p, name);
        });
        if (!matches) continue;
        if (hiddenIn(::dirfd(dir), onFat, name, QByteArray(e->d_name))) continue;
        struct stat st {};
        // Flags 0 follow symbolic links, so a link to a file counts as a file; a broken link skips
        // the entry.
        if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;
        const bool isDir = S_ISDIR(st.st_mode);
        const bool isFile = S_ISREG(st.st_mode);
        const bool wanted = kind == ListKind::PlainFiles ? isFile
                            : kind == ListKind::Folders  ? isDir
                                                         : isFile || isDir;
        if (wanted) out << name;
    }
    ::closedir(dir);
    // Case is ignored in the order, so "b" sorts after "A".
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

}  // namespace qzn
