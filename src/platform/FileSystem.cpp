/*
 * Real file-system calls behind the `FileSystem` interface. Each method forwards to the matching
 * Linux call and returns its result unchanged, leaving `errno` set on failure. `listFolder` is the
 * only method with logic of its own. `realFileSystem` hands every caller the same instance.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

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
    // Null offsets use and advance both descriptors' positions; the result may be fewer bytes than
    // asked, and 0 at the end of the source.
    ssize_t copyRange(int from, int to, size_t count) override {
        return ::copy_file_range(from, nullptr, to, nullptr, count, 0);
    }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        return ::fstatat(folder, path, st, flags);
    }
    int fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        // With RENAME_NOREPLACE an existing target fails the call with EEXIST instead of being
        // replaced.
        return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
    }
    int rename(int fromFolder, const char* from, int toFolder, const char* to) override {
        return ::renameat(fromFolder, from, toFolder, to);
    }
    int link(int fromFolder, const char* from, int toFolder, const char* to) override {
        // Flags 0: a symbolic link named by `from` is linked itself, not followed.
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
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int e = errno;
        ::close(own);
        errno = e;
        return -1;
    }
    ::rewinddir(dir);
    // `readdir` returns null both at the end and on error; only `errno`, cleared before each call,
    // tells them apart.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Names are appended, so entries already in `names` stay.
        if (name != "." && name != "..") names << name;
        errno = 0;
    }
    // `closedir` could change `errno`, so the read error is kept and restored after it.
    const int readError = errno;
    ::closedir(dir);
    errno = readError;
    return readError == 0 ? 0 : -1;
}

}  // namespace

FileSystem& realFileSystem() {
    // A function-local static: built on the first call and shared by every later one.
    static LinuxFileSystem system;
    return system;
}

}  // namespace qzn
