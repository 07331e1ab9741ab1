#include "platform/drives/core/FatAttributes.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QFile>
#include <optional>

namespace qzn {

static_assert(FatAttribute::Hidden == ATTR_HIDDEN && FatAttribute::System == ATTR_SYS &&
              FatAttribute::ReadOnly == ATTR_RO);

bool isOnFatFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    return fs.f_type == MSDOS_SUPER_MAGIC;
}

bool isOnFatFileSystem(const QString& path) {
    // O_PATH: reaching the file system must not need read rights or open a device.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    const bool onFat = isOnFatFileSystem(fd);
    ::close(fd);
    return onFat;
}

namespace {

// The FAT attribute bits of the entry `name` in the open folder `folderFd`; nothing when the
// entry cannot be opened or its file system keeps no such bits.
std::optional<std::uint32_t> fatAttributes(int folderFd, const QByteArray& name) {
    // O_NONBLOCK: opening for the ioctl alone must never wait on a device or pipe.
    const int fd = ::openat(folderFd, name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    __u32 attributes = 0;
    const bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    return attributes;
}

}  // namespace

bool hasFatHiddenOrSystemAttribute(int folderFd, const QByteArray& name) {
    const auto attributes = fatAttributes(folderFd, name);
    return attributes && (*attributes & (FatAttribute::Hidden | FatAttribute::System)) != 0;
}

}  // namespace qzn
