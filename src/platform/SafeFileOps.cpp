/*
 * Carries out file operations on descriptors that never overwrite an existing entry. Names are
 * matched without regard to letter case, and the spelling found on the disk is the one used. New
 * data always goes to a hidden temporary entry in the target folder, which is synced and then
 * moved into place. placeNoReplace moves it with renameat2 RENAME_NOREPLACE, else link plus
 * unlink, else a check and rename under a folder lock. Every failure becomes a RuntimeError built
 * from errno, and a temporary left by a failure is removed.
 */
#include "platform/SafeFileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "platform/RuntimeError.h"

namespace qzn {

namespace {

[[noreturn]] void fail(int e, bool missingIsPath = false) {
    throw RuntimeError::fromErrno(e, missingIsPath);
}

Fd openFolder(const QString& folder) {
    // O_DIRECTORY makes a path that is not a folder fail with ENOTDIR instead of opening.
    Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) fail(errno, true);
    return fd;
}

// Every entry of the folder, hidden ones included, "." and ".." left out, into `names`;
// 0 or the errno of the failure.
int readEntryNames(int folderFd, QList<QByteArray>& names) {
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // used and the caller's descriptor stays open.
    const int own = ::dup(folderFd);
    if (own < 0) return errno;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int e = errno;
        ::close(own);
        return e;
    }
    ::rewinddir(dir);
    // readdir returns null both at the end and on failure; only a changed errno tells the two
    // apart.
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") names << name;
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    return readError;
}

QList<QByteArray> entryNames(int folderFd) {
    QList<QByteArray> names;
    if (const int e = readEntryNames(folderFd, names)) fail(e, true);
    return names;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// An exact byte match wins. Otherwise the first entry equal without regard to case, in the order
// readdir gave, is returned. An empty result means no match.
QByteArray findEntry(const QList<QByteArray>& names, const QString& name) {
    const QByteArray exact = QFile::encodeName(name);
    if (names.contains(exact)) return exact;
    for (const QByteArray& n : names)
        if (sameName(QFile::decodeName(n), name)) return n;
    return QByteArray();
}

bool takenIn(int folderFd, const QString& name) {
    return !findEntry(entryNames(folderFd), name).isEmpty();
}

// 0 when no entry of the folder bears `name` in any letter case, EEXIST when one does, or
// the errno of the listing that failed, so the caller reports the real cause.
int clashOrErrno(int folderFd, const QString& name) noexcept {
    try {
        QList<QByteArray> names;
        if (const int e = readEntryNames(folderFd, names)) return e;
        return findEntry(names, name).isEmpty() ? 0 : EEXIST;
    } catch (...) {
        // The listing allocates, and this function must not throw.
        return ENOMEM;  // the list of names could not be held
    }
}

// Rejects anything that is not a single entry of one folder: an empty name, "." or "..", or a name
// with a slash or NUL in it.
void requireValidName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(u'/') || name.contains(QChar(0)))
        throw RuntimeError(Err::BadFileNameOrNumber);
}

// A free name for a temporary entry; its leading point keeps it out of the listings.
QByteArray temporaryName(int folderFd) {
    // Draws random 32-bit hex names until fstatat says ENOENT; any other error is thrown.
    // AT_SYMLINK_NOFOLLOW makes a dangling link under a name count as taken. The name is only
    // reserved by the O_EXCL open that follows.
    for (;;) {
        const QByteArray name =
            ".qzn-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        struct stat st {};
        if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return name;
            fail(errno, true);
        }
    }
}

class FolderLock {
public:
    // Blocks until this process holds the folder exclusively. flock is advisory, so it only keeps
    // out other callers that take the same lock.
    explicit FolderLock(int fd) : fd_(fd) { ::flock(fd_, LOCK_EX); }
    ~FolderLock() { ::flock(fd_, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Loops over partial writes and retries after EINTR; it returns 0, or the errno of the first real
// failure.
int writeAllOrErrno(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

int copyData(int from, int to) {
    // Copies in 256 KiB blocks until read returns 0 at the end of the file; the result is 0, or
    // the errno of the failed read or write.
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (const int e = writeAllOrErrno(to, buffer.data(), n)) return e;
    }
}

}  // namespace

int Fd::close() {
    // The descriptor is marked closed whatever happens, so it is never closed twice. EINTR counts
    // as success, since on Linux the descriptor is released even then.
    const int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc == 0 || errno == EINTR ? 0 : errno;
}

void Fd::reset() {
    // Ignores errors; it serves cleanup paths that are already failing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

RuntimeError missingFileError(const QString& path, int errnoValue) {
    // ENOENT becomes PathNotFound when the parent folder is missing too. For example,
    // "/no/such/dir/a.txt" gives PathNotFound, while a missing "/tmp/a.txt" keeps the file error
    // from errno.
    if (errnoValue == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return RuntimeError(Err::PathNotFound);
    return RuntimeError::fromErrno(errnoValue);
}

QByteArray readWholeFile(const QString& path) {
    return readFileStart(path, std::numeric_limits<qint64>::max());
}

QByteArray readFileStart(const QString& path, qint64 maxBytes) {
    const Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) fail(errno);
    QByteArray bytes;
    std::vector<char> buffer(64 * 1024);
    // Each read asks for at most 64 KiB or what is still allowed. With maxBytes 100000, the first
    // read asks 65536 and the second 34464. An earlier end of file stops the loop.
    while (bytes.size() < maxBytes) {
        const auto wanted = static_cast<size_t>(
            std::min<qint64>(static_cast<qint64>(buffer.size()), maxBytes - bytes.size()));
        const ssize_t n = ::read(fd.get(), buffer.data(), wanted);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        bytes.append(buffer.data(), n);
    }
    return bytes;
}

void writeAll(int fd, const char* data, qint64 size) {
    if (const int e = writeAllOrErrno(fd, data, size)) fail(e);
}

// pread leaves the file offset alone; the loop goes on until exactly length bytes have arrived,
// retrying after EINTR.
void preadFully(int fd, qint64 offset, char* dest, qint64 length) {
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, dest + got, static_cast<size_t>(length - got), offset + got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // The file shrank since its size was taken.
        if (n == 0) throw RuntimeError(Err::InputPastEndOfFile);
        got += n;
    }
}

void replaceFileAtomically(const QString& path, const std::function<void(int fd)>& fill,
                           bool missingIsPath, const RenameOver& renameOver) {
    const QFileInfo target(path);
    const QString folderPath = target.absolutePath();
    const QByteArray targetName = QFile::encodeName(target.fileName());
    const Fd dir(
        ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) fail(errno, missingIsPath);
    struct stat old {};
    // The old permission bits are carried over only when the current target is a regular file.
    // fstatat follows links here, so a link to one counts as one. A new file gets 0666 less the
    // umask.
    const bool keepMode =
        ::fstatat(dir.get(), targetName.constData(), &old, 0) == 0 && S_ISREG(old.st_mode);

    const QByteArray temporary = temporaryName(dir.get());
    Fd out(
        ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.valid()) fail(errno, missingIsPath);
    try {
        // fill writes the new content through the descriptor; anything it throws lands in the
        // catch below, which removes the temporary.
        fill(out.get());
        // Best effort: a FAT drive keeps no permission bits.
        if (keepMode) ::fchmod(out.get(), old.st_mode & 07777);
        if (::fsync(out.get()) != 0) fail(errno, missingIsPath);
        // Some file systems report write errors only at close, so its result is checked before the
        // rename.
        if (const int e = out.close()) fail(e, missingIsPath);
        int e = 0;
        // When given, renameOver gets full paths and returns 0 or an errno. Otherwise renameat
        // moves the temporary over the target within the same folder.
        if (renameOver)
            e = renameOver(folderPath + u'/' + QFile::decodeName(temporary), path);
        else if (::renameat(dir.get(), temporary.constData(), dir.get(), targetName.constData()) !=
                 0)
            e = errno;
        if (e != 0) fail(e, missingIsPath);
    } catch (...) {
        // On any failure the temporary is closed and removed, and the old target stays as it was.
        out.reset();
        ::unlinkat(dir.get(), temporary.constData(), 0);
        throw;
    }
    // The rename itself reaches the disk with the folder.
    ::fsync(dir.get());
}

void replaceFileAtomically(const QString& path, const QByteArray& bytes, bool missingIsPath) {
    replaceFileAtomically(
        path,
        [&](int fd) {
            // fail thrown here is caught by the outer function, which then removes the temporary.
            if (const int e = writeAllOrErrno(fd, bytes.constData(), bytes.size()))
                fail(e, missingIsPath);
        },
        missingIsPath);
}

namespace detail {

// Returns 0 when `from` now bears the name `to`, EEXIST when that name is taken, or another errno.
// `first` picks the strategy to start with; later ones in the order are tried when the earlier
// ones are not available.
int placeNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                   Placement first) {
    int e = 0;
    if (first == Placement::NoReplaceRename) {
        if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) ==
            0)
            return 0;
        e = errno;
        // These three errors mean RENAME_NOREPLACE cannot be used here, so the next strategy is
        // tried; any other error is final.
        if (e != EINVAL && e != ENOSYS && e != EOPNOTSUPP) return e;
    }
    if (first != Placement::LockedCheckAndRename) {
        // No RENAME_NOREPLACE here: a hard link is made only under a free name.
        if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0) {
            // If the old name cannot be removed, the new link is taken away again so the entry
            // keeps one name.
            if (::unlinkat(fromFolder, from.constData(), 0) == 0) return 0;
            e = errno;
            ::unlinkat(toFolder, to.constData(), 0);
            return e;
        }
        e = errno;
        // Any other link failure falls through to the locked check below.
        if (e == EEXIST) return e;
    }
    // No hard links either (FAT, some FUSE file systems): test and rename under an exclusive
    // lock that every placement of this program takes.
    FolderLock lock(toFolder);
    // The check ignores letter case, so on this path a name differing only in case counts as taken
    // too.
    if (const int e = clashOrErrno(toFolder, QFile::decodeName(to))) return e;
    if (::renameat(fromFolder, from.constData(), toFolder, to.constData()) != 0) return errno;
    return 0;
}

}  // namespace detail

using detail::placeNoReplace;

// True when any entry bears the name in any letter case.
bool nameTaken(const QString& folder, const QString& name) {
    const Fd dir = openFolder(folder);
    return takenIn(dir.get(), name);
}

// Returns the name as the disk spells it, or an empty string when no entry matches.
QString realEntryName(const QString& folder, const QString& name) {
    const Fd dir = openFolder(folder);
    const QByteArray found = findEntry(entryNames(dir.get()), name);
    return found.isEmpty() ? QString() : QFile::decodeName(found);
}

void copyFileNoOverwrite(const QString& source, const QString& targetFolder,
                         const QString& targetName) {
    requireValidName(targetName);
    Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) fail(errno);
    struct stat sourceStat {};
    if (::fstat(in.get(), &sourceStat) != 0) fail(errno);
    // A folder given as the source is refused with EISDIR.
    if (S_ISDIR(sourceStat.st_mode)) fail(EISDIR);

    const Fd dir = openFolder(targetFolder);
    // Checked before copying so that no data is written for a name that is already taken; it is
    // asked again after the copy.
    if (takenIn(dir.get(), targetName)) fail(EEXIST);

    const QByteArray temporary = temporaryName(dir.get());
    Fd out(
        ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.valid()) fail(errno, true);

    int e = copyData(in.get(), out.get());
    if (e == 0) {
        // The access and change times of the source are copied to the new file.
        const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        ::futimens(out.get(), times);  // a lost time stamp loses no data
        if (::fsync(out.get()) != 0) e = errno;
    }
    // The descriptor is always closed; a close error counts only when nothing failed earlier.
    if (const int closeError = out.close(); e == 0) e = closeError;
    if (e == 0) {
        // Asked again: the name may have been taken while the data was written.
        e = clashOrErrno(dir.get(), targetName);
    }
    if (e == 0) e = placeNoReplace(dir.get(), temporary, dir.get(), QFile::encodeName(targetName));
    // On any failure the temporary goes, so the target name never shows partial data.
    if (e != 0) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        fail(e, true);
    }
    ::fsync(dir.get());
}

void renameNoReplace(const QString& folder, const QString& oldName, const QString& newName) {
    requireValidName(newName);
    const Fd dir = openFolder(folder);
    const QList<QByteArray> names = entryNames(dir.get());
    // The old name is found without regard to case, and its real spelling on the disk is the one
    // that gets moved.
    const QByteArray from = findEntry(names, oldName);
    if (from.isEmpty()) fail(ENOENT);
    const QByteArray to = QFile::encodeName(newName);
    // The same bytes mean there is nothing to do: "a.txt" renamed to "a.txt" returns here.
    if (from == to) return;
    // The entry itself is left out of the clash check, so "a.txt" to "A.TXT" is not taken as a
    // clash with itself.
    QList<QByteArray> others = names;
    others.removeAll(from);
    if (!findEntry(others, newName).isEmpty()) fail(EEXIST);

    int e = placeNoReplace(dir.get(), from, dir.get(), to);
    if (e == EEXIST && sameName(QFile::decodeName(from), newName)) {
        // A case-insensitive file system finds the entry itself under its new spelling;
        // the change of case then goes through a temporary name.
        const QByteArray temporary = temporaryName(dir.get());
        // The move runs in two steps, `from` to the temporary and the temporary to `to`; if the
        // second step fails, the entry is moved back to its old name.
        e = placeNoReplace(dir.get(), from, dir.get(), temporary);
        if (e == 0) {
            e = placeNoReplace(dir.get(), temporary, dir.get(), to);
            if (e != 0 && placeNoReplace(dir.get(), temporary, dir.get(), from) != 0) {
                // The entry could not get its old name back: say where it is now.
                const RuntimeError cause = RuntimeError::fromErrno(e, true);
                throw RuntimeError(
                    cause.number(),
                    cause.description() + QStringLiteral(" (the file is left as \"%1\")")
                                              .arg(QFile::decodeName(temporary)));
            }
        }
    }
    if (e != 0) fail(e, true);
    ::fsync(dir.get());
}

void syncVolume(const QString& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO or device. syncfs flushes the whole file
    // system that holds the path, not just this file.
    const Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) fail(errno, true);
    if (::syncfs(fd.get()) != 0) fail(errno);
}

}  // namespace qzn
