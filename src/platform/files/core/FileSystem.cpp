/*
 * Provides the Linux side of the FileSystem seam, where nearly every member passes straight to the
 * system call it names and returns that call's result and errno unchanged. Two parts do more:
 * listing a folder through a directory stream of its own, and a watch that reports names added to
 * a folder. A watch is set up only on file systems whose changes all pass through this kernel;
 * elsewhere it fails with EOPNOTSUPP so the caller lists the folder each time instead. Reading a
 * watch drains its non-blocking queue and reports a lost count or an ended watch only after every
 * name in the queue has been collected.
 */
#include "platform/files/core/FileSystem.h"

#include <dirent.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace qzn {

namespace {

class LinuxFileSystem final : public FileSystem {
public:
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        return ::openat(folder, path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, size_t count) override { return ::read(fd, buffer, count); }
    ssize_t readAt(int fd, void* buffer, size_t count, off_t offset) override {
        return ::pread(fd, buffer, count, offset);
    }
    ssize_t write(int fd, const void* data, size_t count) override {
        return ::write(fd, data, count);
    }
    ssize_t writeAt(int fd, const void* data, size_t count, off_t offset) override {
        return ::pwrite(fd, data, count, offset);
    }
    ssize_t copyRange(int from, int to, size_t count) override {
        return ::copy_file_range(from, nullptr, to, nullptr, count, 0);
    }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        return ::fstatat(folder, path, st, flags);
    }
    int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    // RENAME_NOREPLACE has the kernel refuse a taken name in the same step as the rename, so no
    // other program can take the name between a check and the rename.
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
    }
    int rename(int fromFolder, const char* from, int toFolder, const char* to) override {
        return ::renameat(fromFolder, from, toFolder, to);
    }
    int link(int fromFolder, const char* from, int toFolder, const char* to) override {
        return ::linkat(fromFolder, from, toFolder, to, 0);
    }
    int unlinkAt(int folder, const char* path, int flags) override {
        return ::unlinkat(folder, path, flags);
    }
    int mkdirAt(int folder, const char* path, mode_t mode) override {
        return ::mkdirat(folder, path, mode);
    }
    int listFolder(int folder, QList<QByteArray>& names) override;
    int setTimes(int fd, const struct timespec times[2]) override { return ::futimens(fd, times); }
    int setMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int syncFileSystem(int fd) override { return ::syncfs(fd); }
};

int LinuxFileSystem::listFolder(int folder, QList<QByteArray>& names) {
    // The stream gets its own descriptor: closing it must not close the caller's.
    const int own = ::dup(folder);
    if (own < 0) return -1;
    // On success the stream owns `own` and closedir closes it; on failure it is closed here, with
    // errno kept, because close may overwrite it.
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int e = errno;
        ::close(own);
        errno = e;
        return -1;
    }
    ::rewinddir(dir);
    // readdir returns null both at the end and on an error; only errno, cleared before each call,
    // tells the two apart.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
        errno = 0;
    }
    // closedir may set errno itself, so the reading's own error is kept first and restored after.
    const int readError = errno;
    ::closedir(dir);
    errno = readError;
    return readError == 0 ? 0 : -1;
}

// File systems whose every change passes through this kernel, so that a watch on a folder
// sees each name any program adds. On a network, cluster or FUSE file system another
// machine or process can add names the kernel only learns of when it lists the folder.
bool kernelSeesEveryChange(const struct statfs& fs) {
    constexpr unsigned long kNtfs3Magic = 0x7366746e;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 as well
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
        case MSDOS_SUPER_MAGIC:
        case EXFAT_SUPER_MAGIC:
        case kNtfs3Magic:
            return true;
        default:
            return false;
    }
}

int watchAddedNamesOf(int folder) {
    struct statfs fs {};
    if (::fstatfs(folder, &fs) != 0) return -1;
    if (!kernelSeesEveryChange(fs)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // IN_NONBLOCK lets readAddedNamesOf read until EAGAIN and stop there instead of waiting when
    // nothing new was added.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return -1;
    // The watch takes a path; the descriptor's own entry in /proc names exactly the open
    // folder, even where its path now leads elsewhere.
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", folder);
    // IN_ONLYDIR makes the watch fail when the descriptor is no folder; removals are not asked
    // for, so a name gone meanwhile is never reported.
    if (::inotify_add_watch(watch, path, IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
        const int e = errno;
        ::close(watch);
        errno = e;
        return -1;
    }
    return watch;
}

int readAddedNamesOf(int watch, QList<QByteArray>& names) {
    // The buffer is aligned for inotify_event so that each event can be read where it lies; one
    // read can return many events.
    alignas(inotify_event) char buffer[16 * 1024];
    bool overflowed = false;
    bool ended = false;
    for (;;) {
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        // EINTR is retried; EAGAIN means the queue is empty; any other error, or a read of 0,
        // fails the whole call.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) break;
        if (got <= 0) return -1;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW) overflowed = true;
            if (event->mask & (IN_IGNORED | IN_UNMOUNT)) ended = true;
            // `len` counts the NUL padding too, and QByteArray from a char pointer stops at the
            // first NUL, so the name comes without the padding.
            if (event->len > 0) names << QByteArray(event->name);  // padded with NULs
            // Each event is the fixed header followed by `len` name bytes, so the next one begins
            // right after those bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // The names read so far stay appended even on failure; an ended watch is reported ahead of an
    // overflow, since it will report nothing more.
    if (ended || overflowed) {
        errno = ended ? ENOENT : EOVERFLOW;
        return -1;
    }
    return 0;
}

}  // namespace

int FileSystem::watchAddedNames(int folder) { return watchAddedNamesOf(folder); }

int FileSystem::readAddedNames(int watch, QList<QByteArray>& names) {
    return readAddedNamesOf(watch, names);
}

FileSystem& realFileSystem() {
    // A function-local static: one instance, built on the first call, shared by every caller.
    static LinuxFileSystem system;
    return system;
}

}  // namespace qzn
