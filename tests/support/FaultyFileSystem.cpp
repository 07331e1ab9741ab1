/*
 * Wraps the real file-system calls so a test can make chosen calls fail with a chosen errno. Each
 * wrapper first asks failsNow, which counts calls per kind and looks for a matching fault; on a
 * hit it returns -1 with errno set, otherwise it forwards to real_. A fault is either for the n-th
 * call of a kind or for every call of it. With failedWriteOutLosesData, files created since the
 * last write-out are zeroed when a write-out fails.
 */
#include "support/FaultyFileSystem.h"

#include <fcntl.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <iterator>
#include <utility>

namespace qzn::test {

using Op = FaultyFileSystem::Op;

const std::vector<Op>& FaultyFileSystem::allOps() {
    // Lists each of the 19 kinds once, for tests that loop over all of them.
    static const std::vector<Op> ops = {
        Op::Open,    Op::Read,  Op::ReadAt,          Op::Write,   Op::Fsync,          Op::Close,
        Op::Stat,    Op::Fstat, Op::RenameNoReplace, Op::Rename,  Op::Link,           Op::Unlink,
        Op::Mkdir,   Op::List,  Op::SetTimes,        Op::SetMode, Op::SyncFileSystem, Op::CopyRange,
        Op::WriteAt,
    };
    return ops;
}

QString FaultyFileSystem::name(Op op) {
    static const char* const names[] = {
        "open",   "read",   "pread",           "write",     "fsync",
        "close",  "stat",   "fstat",           "renameat2", "rename",
        "link",   "unlink", "mkdir",           "list",      "futimens",
        "fchmod", "syncfs", "copy_file_range", "pwrite",
    };
    // The table is indexed by the kind's value, so a kind added without its name stops the build.
    static_assert(std::size(names) == static_cast<size_t>(Op::WriteAt) + 1);
    return QString::fromLatin1(names[index(op)]);
}

void FaultyFileSystem::failNth(Op op, int n, int errnoValue) {
    // Inserted at the front, so a later failNth for the same kind and call wins over an earlier
    // one and over every failAlways fault, which is appended.
    faults_.insert(faults_.begin(), Fault{op, n, errnoValue});
}

void FaultyFileSystem::failAlways(Op op, int errnoValue) {
    // An nth of 0 stands for every call of the kind.
    faults_.push_back(Fault{op, 0, errnoValue});
}

bool FaultyFileSystem::failsNow(Op op) {
    // Calls are counted from 1 per kind, failed ones included: failNth(Op::Write, 3) fails the
    // third write, and failNext asks for calls(op) + 1, the next one.
    const int n = ++calls_[index(op)];
    for (const Fault& f : faults_) {
        if (f.op != op || (f.nth != 0 && f.nth != n)) continue;
        // Only nth faults count as done. An nth fault stays in the list but cannot match again,
        // since the count only grows.
        if (f.nth != 0) ++nthDone_;
        errno = f.errnoValue;
        return true;
    }
    return false;
}

int FaultyFileSystem::openAt(int folder, const char* path, int flags, mode_t mode) {
    // A failed open is counted before the real call, so no descriptor is made.
    if (failsNow(Op::Open)) return -1;
    const int fd = real_.openAt(folder, path, flags, mode);
    // The created file's path is read back from /proc/self/fd, which gives where it landed
    // whatever folder descriptor and relative path were used.
    if (fd >= 0 && (flags & O_CREAT) && failedWriteOutLosesData)
        createdSinceWriteOut_
            << QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    return fd;
}

ssize_t FaultyFileSystem::read(int fd, void* buffer, size_t count) {
    return failsNow(Op::Read) ? -1 : real_.read(fd, buffer, count);
}

ssize_t FaultyFileSystem::writeAt(int fd, const void* data, size_t count, off_t offset) {
    return failsNow(Op::WriteAt) ? -1 : real_.writeAt(fd, data, count, offset);
}

ssize_t FaultyFileSystem::readAt(int fd, void* buffer, size_t count, off_t offset) {
    return failsNow(Op::ReadAt) ? -1 : real_.readAt(fd, buffer, count, offset);
}

ssize_t FaultyFileSystem::copyRange(int from, int to, size_t count) {
    return failsNow(Op::CopyRange) ? -1 : real_.copyRange(from, to, count);
}

ssize_t FaultyFileSystem::write(int fd, const void* data, size_t count) {
    return failsNow(Op::Write) ? -1 : real_.write(fd, data, count);
}

int FaultyFileSystem::fsync(int fd) { return failsNow(Op::Fsync) ? -1 : real_.fsync(fd); }

int FaultyFileSystem::close(int fd) {
    if (!failsNow(Op::Close)) return real_.close(fd);
    // A failed close has released the descriptor all the same.
    const int e = errno;
    // errno is kept across the real close so the caller sees the planned value.
    real_.close(fd);
    errno = e;
    return -1;
}

int FaultyFileSystem::statAt(int folder, const char* path, struct stat* st, int flags) {
    return failsNow(Op::Stat) ? -1 : real_.statAt(folder, path, st, flags);
}

int FaultyFileSystem::fstat(int fd, struct stat* st) {
    return failsNow(Op::Fstat) ? -1 : real_.fstat(fd, st);
}

int FaultyFileSystem::renameNoReplace(int fromFolder, const char* from, int toFolder,
                                      const char* to) {
    return failsNow(Op::RenameNoReplace) ? -1
                                         : real_.renameNoReplace(fromFolder, from, toFolder, to);
}

int FaultyFileSystem::rename(int fromFolder, const char* from, int toFolder, const char* to) {
    return failsNow(Op::Rename) ? -1 : real_.rename(fromFolder, from, toFolder, to);
}

int FaultyFileSystem::link(int fromFolder, const char* from, int toFolder, const char* to) {
    return failsNow(Op::Link) ? -1 : real_.link(fromFolder, from, toFolder, to);
}

int FaultyFileSystem::unlinkAt(int folder, const char* path, int flags) {
    return failsNow(Op::Unlink) ? -1 : real_.unlinkAt(folder, path, flags);
}

int FaultyFileSystem::mkdirAt(int folder, const char* path, mode_t mode) {
    return failsNow(Op::Mkdir) ? -1 : real_.mkdirAt(folder, path, mode);
}

int FaultyFileSystem::listFolder(int folder, QList<QByteArray>& names) {
    return failsNow(Op::List) ? -1 : real_.listFolder(folder, names);
}

int FaultyFileSystem::setTimes(int fd, const struct timespec times[2]) {
    return failsNow(Op::SetTimes) ? -1 : real_.setTimes(fd, times);
}

int FaultyFileSystem::setMode(int fd, mode_t mode) {
    return failsNow(Op::SetMode) ? -1 : real_.setMode(fd, mode);
}

int FaultyFileSystem::syncFileSystem(int fd) {
    if (failsNow(Op::SyncFileSystem)) {
        // Saved because the QFile calls below may overwrite errno.
        const int e = errno;
        // The kernel marks the pages it could not write clean: after a remount the files
        // read back as zeros.
        for (const QString& path : std::as_const(createdSinceWriteOut_)) {
            QFile file(path);
            if (file.exists() && file.open(QIODevice::ReadWrite))
                file.write(QByteArray(file.size(), '\0'));
        }
        createdSinceWriteOut_.clear();
        errno = e;
        return -1;
    }
    // Once a write-out succeeds, the files created before it drop out of the list and are spared
    // by a later failure.
    createdSinceWriteOut_.clear();
    return real_.syncFileSystem(fd);
}

}  // namespace qzn::test
