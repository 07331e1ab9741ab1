#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/files/core/FileSystem.h"

namespace qzn::test {

// A file system that hands every call on to the real one, except the calls it is told to
// fail: those fail with the chosen errno and leave the disk alone. It counts the calls of
// each kind, so a test can learn how many calls a run makes and then fail each in turn.
class FaultyFileSystem : public FileSystem {
public:
    enum class Op {
        Open,
        Read,
        ReadAt,
        Write,
        Fsync,
        Close,
        Stat,
        Fstat,
        RenameNoReplace,
        Rename,
        Link,
        Unlink,
        Mkdir,
        List,
        SetTimes,
        SetMode,
        SyncFileSystem,
        CopyRange,
        WriteAt,
    };
    static const std::vector<Op>& allOps();
    static QString name(Op op);

    // The `n`-th call of kind `op` (1-based, counted from the start) fails with `errnoValue`.
    // Another failure planned for the same call gives way to this one.
    void failNth(Op op, int n, int errnoValue);
    // Every call of kind `op` fails with `errnoValue`, as on a file system without that way.
    void failAlways(Op op, int errnoValue);

    // A failed write-out loses the data of every file created since the last write-out, as
    // the kernel does: it reports the failure once and then forgets the data.
    bool failedWriteOutLosesData = false;

    int calls(Op op) const { return calls_[index(op)]; }
    // How many of the failures planned with failNth have happened.
    int nthFailuresDone() const { return nthDone_; }

    int openAt(int folder, const char* path, int flags, mode_t mode) override;
    ssize_t read(int fd, void* buffer, size_t count) override;
    ssize_t readAt(int fd, void* buffer, size_t count, off_t offset) override;
    ssize_t write(int fd, const void* data, size_t count) override;
    ssize_t copyRange(int from, int to, size_t count) override;
    ssize_t writeAt(int fd, const void* data, size_t count, off_t offset) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int statAt(int folder, const char* path, struct stat* st, int flags) override;
    int fstat(int fd, struct stat* st) override;
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override;
    int rename(int fromFolder, const char* from, int toFolder, const char* to) override;
    int link(int fromFolder, const char* from, int toFolder, const char* to) override;
    int unlinkAt(int folder, const char* path, int flags) override;
    int mkdirAt(int folder, const char* path, mode_t mode) override;
    int listFolder(int folder, QList<QByteArray>& names) override;
    int setTimes(int fd, const struct timespec times[2]) override;
    int setMode(int fd, mode_t mode) override;
    int syncFileSystem(int fd) override;

private:
    struct Fault {
        Op op;
        int nth;  // 0: every call
        int errnoValue;
    };
    static size_t index(Op op) { return static_cast<size_t>(op); }
    // Counts the call; true, with errno set, when it is to fail.
    bool failsNow(Op op);

    std::vector<Fault> faults_;
    QStringList createdSinceWriteOut_;
    std::vector<int> calls_ = std::vector<int>(allOps().size(), 0);
    int nthDone_ = 0;
    FileSystem& real_ = realFileSystem();
};

}  // namespace qzn::test
