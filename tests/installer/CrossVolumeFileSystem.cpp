/*
 * Makes one folder tree act as a separate volume. A rename, no-replace rename or link between
 * inside and outside that tree fails with EXDEV, as the kernel does across devices, and every
 * other call goes on to FaultyFileSystem. entryPath turns a folder descriptor and a name into an
 * absolute path. unlinkAt calls an optional hook with a file's path before removing it.
 */
#include "installer/CrossVolumeFileSystem.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace qzn::installer::test {

QString CrossVolumeFileSystem::entryPath(int folder, const char* name) {
    const QString entry = QFile::decodeName(name);
    // An absolute name ignores the folder descriptor, as the *at calls do.
    if (entry.startsWith(u'/')) return QDir::cleanPath(entry);
    // Descriptors are resolved through the /proc/self/fd symlink, which is a Linux facility.
    const QString base =
        folder == AT_FDCWD
            ? QDir::currentPath()
            : QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(folder)).symLinkTarget();
    return QDir::cleanPath(base + u'/' + entry);
}

bool CrossVolumeFileSystem::onOtherVolume(const QString& path) const {
    // The added slash keeps "/x/vol2" from counting as inside "/x/vol".
    return path == otherVolume_ || path.startsWith(otherVolume_ + u'/');
}

bool CrossVolumeFileSystem::crosses(int fromFolder, const char* from, int toFolder,
                                    const char* to) const {
    // The call crosses only when exactly one of the two paths is inside the other volume.
    return onOtherVolume(entryPath(fromFolder, from)) != onOtherVolume(entryPath(toFolder, to));
}

int CrossVolumeFileSystem::renameNoReplace(int fromFolder, const char* from, int toFolder,
                                           const char* to) {
    if (!crosses(fromFolder, from, toFolder, to))
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    errno = EXDEV;
    return -1;
}

int CrossVolumeFileSystem::rename(int fromFolder, const char* from, int toFolder, const char* to) {
    if (!crosses(fromFolder, from, toFolder, to))
        return FaultyFileSystem::rename(fromFolder, from, toFolder, to);
    errno = EXDEV;
    return -1;
}

int CrossVolumeFileSystem::link(int fromFolder, const char* from, int toFolder, const char* to) {
    if (!crosses(fromFolder, from, toFolder, to))
        return FaultyFileSystem::link(fromFolder, from, toFolder, to);
    errno = EXDEV;
    return -1;
}

int CrossVolumeFileSystem::unlinkAt(int folder, const char* path, int flags) {
    // Directory removals skip the hook, and the hook runs while the file still exists.
    if (beforeUnlink && !(flags & AT_REMOVEDIR)) beforeUnlink(entryPath(folder, path));
    return FaultyFileSystem::unlinkAt(folder, path, flags);
}

}  // namespace qzn::installer::test
