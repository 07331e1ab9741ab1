#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <QByteArray>
#include <QList>

namespace qzn {

// The system calls through which the safe file operations touch the disk, behind one seam
// so that a test can fail any single call and check that no file was lost. Each member
// behaves as the system call it names: a failure returns -1 and leaves the cause in errno.
// Paths are native bytes, relative to the open folder `folder` (AT_FDCWD for the current
// folder) where a member takes one.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int openAt(int folder, const char* path, int flags, mode_t mode = 0) = 0;
    virtual ssize_t read(int fd, void* buffer, size_t count) = 0;
    virtual ssize_t readAt(int fd, void* buffer, size_t count, off_t offset) = 0;
    virtual ssize_t write(int fd, const void* data, size_t count) = 0;
    // pwrite: at the 0-based `offset`, leaving the descriptor's own offset alone.
    virtual ssize_t writeAt(int fd, const void* data, size_t count, off_t offset) = 0;
    // copy_file_range between the descriptors' own offsets: the kernel copies without the
    // data passing through the program. EXDEV, ENOSYS, EOPNOTSUPP or EINVAL where the kernel
    // or the two file systems cannot copy so.
    virtual ssize_t copyRange(int from, int to, size_t count) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    // fstatat; `flags` as AT_SYMLINK_NOFOLLOW.
    virtual int statAt(int folder, const char* path, struct stat* st, int flags) = 0;
    virtual int fstat(int fd, struct stat* st) = 0;
    // renameat2 with RENAME_NOREPLACE: EEXIST when `to` is taken; EINVAL, ENOSYS or
    // EOPNOTSUPP where the file system or kernel cannot promise that.
    virtual int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) = 0;
    // renameat: replaces an entry named `to`.
    virtual int rename(int fromFolder, const char* from, int toFolder, const char* to) = 0;
    // linkat without flags: a second name for the same file, never over a taken name.
    virtual int link(int fromFolder, const char* from, int toFolder, const char* to) = 0;
    virtual int unlinkAt(int folder, const char* path, int flags) = 0;
    virtual int mkdirAt(int folder, const char* path, mode_t mode) = 0;
    // Every entry name of the open folder, hidden ones included, "." and ".." left out.
    virtual int listFolder(int folder, QList<QByteArray>& names) = 0;
    // futimens, fchmod and syncfs.
    virtual int setTimes(int fd, const struct timespec times[2]) = 0;
    virtual int setMode(int fd, mode_t mode) = 0;
    virtual int syncFileSystem(int fd) = 0;

    // inotify_init1, non-blocking, with a watch on the open folder for every name added to
    // it from now on (created, linked or moved in, by any program): a descriptor for
    // `readAddedNames`. EOPNOTSUPP where the folder can change without this kernel seeing it
    // (network, cluster and FUSE file systems, and any it does not know). The system's own
    // unless overridden.
    virtual int watchAddedNames(int folder);
    // Appends the names the watch reported since it was last read. EOVERFLOW when the kernel
    // dropped some (only a listing of the folder tells them now; the watch goes on), ENOENT
    // when the watch has ended (the folder removed, or its file system unmounted).
    virtual int readAddedNames(int watch, QList<QByteArray>& names);
};

// The system's own file system, handed in where a real platform or program is put together;
// every operation works through the one it is given.
FileSystem& realFileSystem();

}  // namespace qzn
