#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "platform/files/core/FileSystem.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

// Every caller hands in the file system it works through: the program's comes from its
// platform, so a test's double is never bypassed by a forgotten argument.

// An open file descriptor, closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; 0 or the errno of the close's own failure (a write-back error shows up
    // here). An interrupted close has closed the descriptor all the same.
    int close(FileSystem& fs);
    void reset();

private:
    int fd_;
};

// The error of a failed open or look at `path`: a missing entry is "File not found" (53),
// or "Path not found" (76) when its folder is missing as well; other causes by their errno.
RuntimeError missingFileError(const QString& path, int errnoValue);

// What a reader does with an entry that is not a plain file: a FIFO, a socket, a device or
// a folder. Reading one can wait for ever (a FIFO without a writer) or act on a device, so
// no reader of the user's files ever opens one for its content.
enum class NonPlainFile {
    Refuse,      // fails with "Path/File access error" (75)
    ReadAsEmpty  // gives no descriptor and a size of 0
};

// A plain file opened for reading, with its size at the open.
struct UserFile {
    Fd fd;
    qint64 size = 0;
};

// The one way the user's files are opened for reading. The entry is looked at before the
// open and the open never waits (O_NONBLOCK); the descriptor is looked at again, as the
// entry may have been replaced in between. A missing entry fails as `missingFileError`,
// other failures by their errno.
UserFile openUserFileForRead(const QString& path, NonPlainFile notPlain, FileSystem& fs);

// The whole content of the plain file at `path`; failures as `openUserFileForRead` (refusing)
// and as RuntimeError of their errno.
QByteArray readWholeFile(const QString& path, FileSystem& fs);
// The same for at most the first `maxBytes` bytes.
QByteArray readFileStart(const QString& path, qint64 maxBytes, FileSystem& fs);

// Writes all `size` bytes, going on after short writes and interruptions.
void writeAll(int fd, const char* data, qint64 size, FileSystem& fs);

// Reads exactly `length` bytes at the 0-based `offset`; a file that ends before them fails
// with "Input past end of file" (62).
void preadFully(int fd, qint64 offset, char* dest, qint64 length, FileSystem& fs);

// Moves the finished temporary over the target; 0 or the errno of the failure.
using RenameOver = std::function<int(const QString& temporary, const QString& target)>;

// Replaces the file at `path` whole: `fill` writes the new content to a temporary in the
// same folder, which takes the old file's permission bits, is flushed, closed and renamed
// over `path`; the folder is flushed last. On any failure the temporary is removed and the
// old file stays as it was. Failures of this function's own calls are thrown with their
// errno, ENOENT as "Path not found" when `missingIsPath`; `fill` throws its own. Only the
// permission bits and the last flush of the folder are kept on a best-effort basis.
void replaceFileAtomically(const QString& path, const std::function<void(int fd)>& fill,
                           bool missingIsPath, const RenameOver& renameOver, FileSystem& fs);
void replaceFileAtomically(const QString& path, const QByteArray& bytes, bool missingIsPath,
                           FileSystem& fs);

// File operations with the rules a FAT thumbdrive and a Windows user expect on any Linux
// file system: names compare without regard to letter case, nothing is ever overwritten,
// and a partial file never stands under a real name. Failures are thrown as RuntimeError
// with the run-time number of the cause.

// True when `folder` holds an entry whose name equals `name` without regard to case,
// hidden entries included.
bool nameTaken(const QString& folder, const QString& name, FileSystem& fs);

// The real spelling of the entry that `name` names without regard to case (an exact match
// first); empty when there is none.
QString realEntryName(const QString& folder, const QString& name, FileSystem& fs);

// Copies the file `source` into `targetFolder` as `targetName`. The data goes to a temporary
// entry that is flushed and then put in place only if no entry of that name (in any letter
// case) exists; on any failure the temporary is removed. A clash fails with "File already
// exists" (58); a source that is not a plain file is refused as `openUserFileForRead` does.
// The copy keeps the source's modification time where the target's file system can.
void copyFileNoOverwrite(const QString& source, const QString& targetFolder,
                         const QString& targetName, FileSystem& fs);

// Renames the entry `oldName` of `folder` (found without regard to case) to `newName` without
// ever replacing another entry. A new name that differs from the old one only in letter case
// renames the same entry.
void renameNoReplace(const QString& folder, const QString& oldName, const QString& newName,
                     FileSystem& fs);

// True for the name `copyFileNoOverwrite` gives its temporary, and for no other.
bool isCopyTemporaryName(const QString& name);

// Removes the plain files of `folder` that `isCopyTemporaryName` names: what an interrupted
// copy left behind. Nothing else is touched and nothing fails; gives the count removed.
int removeLeftoverCopyTemporaries(const QString& folder, FileSystem& fs) noexcept;

// Writes out everything cached for the file system that holds `path`.
void syncVolume(const QString& path, FileSystem& fs);

namespace detail {

// The ways an entry is moved under a new name without replacing one, from the best to the
// last resort; each file system takes the first one it supports.
enum class Placement { NoReplaceRename, LinkThenUnlink, LockedCheckAndRename };

// Moves the entry `from` of the open folder `fromFolder` to `to` in `toFolder` only when no
// entry of that name exists there, starting with `first`; 0 or an errno value. A way the
// file system does not support passes on to the next; any other failure is the result. The
// last resort also refuses a name taken in another letter case.
int placeNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                   Placement first, FileSystem& fs);

// Fails with "Bad file name or number" (52) for a name no folder entry can bear.
void requireValidName(const QString& name);

// The real spelling of the entry of the open folder `folderFd` that `oldName` names without
// regard to case (an exact match first), which is to take the name `newName`. Fails with
// "File not found" (53) when there is none, and with "File already exists" (58) when any
// other entry bears `newName` in any letter case; the entry itself never counts.
QByteArray entryToRename(int folderFd, const QString& oldName, const QString& newName,
                         FileSystem& fs);

// A free hidden name in the open folder for an entry that steps aside while another takes
// its name in another letter case. `removeLeftoverCopyTemporaries` never takes it: it may be
// the only name of a user's file.
QByteArray parkingName(int folderFd, FileSystem& fs);

// Whether a copy's data is flushed to the disk on its own, or later with others.
enum class DataFlush { Now, Later };

// Writes the data of the open plain file `sourceFd` to a new copy temporary in the open
// folder `folderFd`, with the source's times and permission bits (less the umask), and gives
// the temporary's name. On a failure the temporary is removed and the errno thrown; a source
// whose size or modification time changed during the copy fails with "Path/File access
// error" (75).
QByteArray writeCopyTemporary(int sourceFd, int folderFd, DataFlush flush, FileSystem& fs);

}  // namespace detail

}  // namespace qzn
