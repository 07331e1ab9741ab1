#include "platform/files/core/SafeFileOps.h"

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

#include "platform/files/core/NativeName.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

Fd openFolder(const QString& folder, FileSystem& fs) {
    Fd fd(fs.openAt(AT_FDCWD, nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) throwErrno(errno, true);
    return fd;
}

QList<QByteArray> entryNames(int folderFd, FileSystem& fs) {
    QList<QByteArray> names;
    if (fs.listFolder(folderFd, names) != 0) throwErrno(errno, true);
    return names;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QByteArray findEntry(const QList<QByteArray>& names, const QString& name) {
    const QByteArray exact = nativePath(name);
    if (names.contains(exact)) return exact;
    for (const QByteArray& n : names)
        if (sameName(QFile::decodeName(n), name)) return n;
    return QByteArray();
}

// 0 when no entry of the folder bears `name` in any letter case, EEXIST when one does, or
// the errno of the listing that failed, so the caller reports the real cause.
int clashOrErrno(int folderFd, const QString& name, FileSystem& fs) noexcept {
    try {
        QList<QByteArray> names;
        if (fs.listFolder(folderFd, names) != 0) return errno;
        return findEntry(names, name).isEmpty() ? 0 : EEXIST;
    } catch (...) {
        return ENOMEM;  // the list of names could not be held
    }
}

constexpr char kTemporaryPrefix[] = ".qzn-";
// A copy's temporary holds nothing but a partial duplicate of a file that still exists, so
// its own prefix lets a later scan remove it; the other temporaries (a renamed entry parked
// on its way to a new spelling) may be the only home of a user's file.
constexpr char kCopyTemporaryPrefix[] = ".qzn-copy-";
constexpr char kTemporarySuffix[] = ".tmp";

QByteArray randomTemporaryName(const char* prefix) {
    return prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16) +
           kTemporarySuffix;
}

// A free name for a temporary entry; its leading point keeps it out of the listings.
QByteArray temporaryName(int folderFd, FileSystem& fs, const char* prefix = kTemporaryPrefix) {
    for (;;) {
        const QByteArray name = randomTemporaryName(prefix);
        struct stat st {};
        if (fs.statAt(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return name;
            throwErrno(errno, true);
        }
    }
}

// Creates a new temporary entry in the folder for writing; `mode` before the umask. The
// exclusive create itself tells a free name: a look before it would search the folder once
// more for every file copied.
Fd createTemporary(int folderFd, QByteArray& name, mode_t mode, bool missingIsPath, FileSystem& fs,
                   const char* prefix = kTemporaryPrefix) {
    for (;;) {
        name = randomTemporaryName(prefix);
        Fd out(
            fs.openAt(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (out.valid()) return out;
        if (errno != EEXIST) throwErrno(errno, missingIsPath);
    }
}

class FolderLock {
public:
    explicit FolderLock(int fd) : fd_(fd) { ::flock(fd_, LOCK_EX); }
    ~FolderLock() { ::flock(fd_, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

int writeAllOrErrno(int fd, const char* data, qint64 size, FileSystem& fs) {
    while (size > 0) {
        const ssize_t n = fs.write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// The failures by which a file system says it has no such way, rather than that it failed.
bool unsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// Copies from the kernel's side where it can, so large recordings do not pass through the
// program's memory. Between two file systems (the computer's and the stick's) the kernel
// may refuse, and the data goes by read and write; so does a file that claims no size
// although it has content, as some virtual files do.
// 0 when the copy is complete, -1 when it must go by read and write from the start, or the
// errno of a failure.
int copyInKernel(int from, int to, FileSystem& fs) {
    constexpr size_t kChunk = 64 * 1024 * 1024;
    bool copiedAny = false;
    for (;;) {
        const ssize_t n = fs.copyRange(from, to, kChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            if (!copiedAny && (e == EXDEV || unsupported(e))) return -1;
            return e;
        }
        if (n == 0) return copiedAny ? 0 : -1;
        copiedAny = true;
    }
}

int copyData(int from, int to, FileSystem& fs) {
    if (const int e = copyInKernel(from, to, fs); e >= 0) return e;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t n = fs.read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (const int e = writeAllOrErrno(to, buffer.data(), n, fs)) return e;
    }
}

// Whether the source was written to while it was copied: the copy would then hold a state
// the file never had. 0 when it was not, -1 when it was, or the errno of the look.
int changedSince(int fd, const struct stat& before, FileSystem& fs) {
    struct stat now {};
    if (fs.fstat(fd, &now) != 0) return errno;
    const bool changed = now.st_size != before.st_size ||
                         now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                         now.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
    return changed ? -1 : 0;
}

UserFile notPlainFile(NonPlainFile notPlain) {
    if (notPlain == NonPlainFile::Refuse) throw RuntimeError(Err::PathFileAccessError);
    return UserFile();
}

}  // namespace

int Fd::close(FileSystem& fs) {
    const int rc = fd_ >= 0 ? fs.close(fd_) : 0;
    fd_ = -1;
    return rc == 0 || errno == EINTR ? 0 : errno;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

RuntimeError missingFileError(const QString& path, int errnoValue) {
    if (errnoValue == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return RuntimeError(Err::PathNotFound);
    return RuntimeError::fromErrno(errnoValue);
}

UserFile openUserFileForRead(const QString& path, NonPlainFile notPlain, FileSystem& fs) {
    const QByteArray native = nativePath(path);
    struct stat st {};
    // Looked at first: even the open of a FIFO waits for a writer, and that of a device
    // may act on it.
    if (fs.statAt(AT_FDCWD, native.constData(), &st, 0) != 0) throw missingFileError(path, errno);
    if (!S_ISREG(st.st_mode)) return notPlainFile(notPlain);
    Fd fd(fs.openAt(AT_FDCWD, native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) throw missingFileError(path, errno);
    if (fs.fstat(fd.get(), &st) != 0) throwErrno(errno);
    if (!S_ISREG(st.st_mode)) return notPlainFile(notPlain);
    return UserFile{std::move(fd), static_cast<qint64>(st.st_size)};
}

QByteArray readWholeFile(const QString& path, FileSystem& fs) {
    return readFileStart(path, std::numeric_limits<qint64>::max(), fs);
}

QByteArray readFileStart(const QString& path, qint64 maxBytes, FileSystem& fs) {
    const UserFile file = openUserFileForRead(path, NonPlainFile::Refuse, fs);
    QByteArray bytes;
    std::vector<char> buffer(64 * 1024);
    while (bytes.size() < maxBytes) {
        const auto wanted = static_cast<size_t>(
            std::min<qint64>(static_cast<qint64>(buffer.size()), maxBytes - bytes.size()));
        const ssize_t n = fs.read(file.fd.get(), buffer.data(), wanted);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        if (n == 0) break;
        bytes.append(buffer.data(), n);
    }
    return bytes;
}

void writeAll(int fd, const char* data, qint64 size, FileSystem& fs) {
    if (const int e = writeAllOrErrno(fd, data, size, fs)) throwErrno(e);
}

void preadFully(int fd, qint64 offset, char* dest, qint64 length, FileSystem& fs) {
    qint64 got = 0;
    while (got < length) {
        const ssize_t n =
            fs.readAt(fd, dest + got, static_cast<size_t>(length - got), offset + got);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        // The file shrank since its size was taken.
        if (n == 0) throw RuntimeError(Err::InputPastEndOfFile);
        got += n;
    }
}

void replaceFileAtomically(const QString& path, const std::function<void(int fd)>& fill,
                           bool missingIsPath, const RenameOver& renameOver, FileSystem& fs) {
    const QFileInfo target(path);
    const QString folderPath = target.absolutePath();
    const QByteArray targetName = nativePath(target.fileName());
    const Fd dir(fs.openAt(AT_FDCWD, nativePath(folderPath).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) throwErrno(errno, missingIsPath);
    struct stat old {};
    if (fs.statAt(dir.get(), targetName.constData(), &old, 0) != 0) {
        // Unknown permissions must not turn into wider ones.
        if (errno != ENOENT) throwErrno(errno, missingIsPath);
        old.st_mode = 0;
    }
    const bool keepMode = S_ISREG(old.st_mode);

    // Created with no more rights than the old file: a private file never stands readable
    // to others, not even while the setting of its exact bits is pending.
    QByteArray temporary;
    Fd out = createTemporary(dir.get(), temporary, keepMode ? old.st_mode & 0777 : 0666,
                             missingIsPath, fs);
    try {
        fill(out.get());
        // Best effort: a FAT drive keeps no permission bits.
        if (keepMode) fs.setMode(out.get(), old.st_mode & 07777);
        if (fs.fsync(out.get()) != 0) throwErrno(errno, missingIsPath);
        if (const int e = out.close(fs)) throwErrno(e, missingIsPath);
        int e = 0;
        if (renameOver)
            e = renameOver(folderPath + u'/' + QFile::decodeName(temporary), path);
        else if (fs.rename(dir.get(), temporary.constData(), dir.get(), targetName.constData()) !=
                 0)
            e = errno;
        if (e != 0) throwErrno(e, missingIsPath);
    } catch (...) {
        out.reset();
        fs.unlinkAt(dir.get(), temporary.constData(), 0);
        throw;
    }
    // The rename itself reaches the disk with the folder.
    fs.fsync(dir.get());
}

void replaceFileAtomically(const QString& path, const QByteArray& bytes, bool missingIsPath,
                           FileSystem& fs) {
    replaceFileAtomically(
        path,
        [&](int fd) {
            if (const int e = writeAllOrErrno(fd, bytes.constData(), bytes.size(), fs))
                throwErrno(e, missingIsPath);
        },
        missingIsPath, {}, fs);
}

namespace detail {

int placeNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                   Placement first, FileSystem& fs) {
    if (first == Placement::NoReplaceRename) {
        if (fs.renameNoReplace(fromFolder, from.constData(), toFolder, to.constData()) == 0)
            return 0;
        if (const int e = errno; !unsupported(e)) return e;
    }
    if (first != Placement::LockedCheckAndRename) {
        // No RENAME_NOREPLACE here: a hard link is made only under a free name.
        if (fs.link(fromFolder, from.constData(), toFolder, to.constData()) == 0) {
            if (fs.unlinkAt(fromFolder, from.constData(), 0) == 0) return 0;
            const int e = errno;
            fs.unlinkAt(toFolder, to.constData(), 0);
            return e;
        }
        // EPERM: hard links are not allowed here, or not for a folder.
        if (const int e = errno; e != EPERM && !unsupported(e)) return e;
    }
    // No hard links either (FAT, some FUSE file systems): test and rename under an exclusive
    // lock that every placement of this program takes.
    FolderLock lock(toFolder);
    if (const int e = clashOrErrno(toFolder, QFile::decodeName(to), fs)) return e;
    if (fs.rename(fromFolder, from.constData(), toFolder, to.constData()) != 0) return errno;
    return 0;
}

}  // namespace detail

using detail::placeNoReplace;
using detail::requireValidName;

bool nameTaken(const QString& folder, const QString& name, FileSystem& fs) {
    const Fd dir = openFolder(folder, fs);
    return !findEntry(entryNames(dir.get(), fs), name).isEmpty();
}

QString realEntryName(const QString& folder, const QString& name, FileSystem& fs) {
    const Fd dir = openFolder(folder, fs);
    const QByteArray found = findEntry(entryNames(dir.get(), fs), name);
    return found.isEmpty() ? QString() : QFile::decodeName(found);
}

namespace detail {

void requireValidName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(u'/') || name.contains(QChar(0)))
        throw RuntimeError(Err::BadFileNameOrNumber);
}

QByteArray entryToRename(int folderFd, const QString& oldName, const QString& newName,
                         FileSystem& fs) {
    const QList<QByteArray> names = entryNames(folderFd, fs);
    const QByteArray from = findEntry(names, oldName);
    if (from.isEmpty()) throwErrno(ENOENT);
    QList<QByteArray> others = names;
    others.removeAll(from);
    if (!findEntry(others, newName).isEmpty()) throwErrno(EEXIST);
    return from;
}

QByteArray parkingName(int folderFd, FileSystem& fs) { return temporaryName(folderFd, fs); }

QByteArray writeCopyTemporary(int sourceFd, int folderFd, DataFlush flush, FileSystem& fs) {
    struct stat sourceStat {};
    if (fs.fstat(sourceFd, &sourceStat) != 0) throwErrno(errno);
    QByteArray temporary;
    // The source's permission bits less the umask, as cp gives them: a private file stays
    // private in its copy.
    Fd out = createTemporary(folderFd, temporary, sourceStat.st_mode & 0777, true, fs,
                             kCopyTemporaryPrefix);
    int e = copyData(sourceFd, out.get(), fs);
    if (e == 0) e = changedSince(sourceFd, sourceStat, fs);
    const bool sourceChanged = e == -1;
    if (e == 0) {
        const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        fs.setTimes(out.get(), times);  // a lost time stamp loses no data
        if (flush == DataFlush::Now && fs.fsync(out.get()) != 0) e = errno;
    }
    if (const int closeError = out.close(fs); e == 0) e = closeError;
    if (e != 0) {
        fs.unlinkAt(folderFd, temporary.constData(), 0);
        if (sourceChanged)
            throw RuntimeError(Err::PathFileAccessError,
                               RuntimeError::standardDescription(Err::PathFileAccessError) +
                                   QStringLiteral(" (the file changed while it was copied)"));
        throwErrno(e, true);
    }
    return temporary;
}

}  // namespace detail

void copyFileNoOverwrite(const QString& source, const QString& targetFolder,
                         const QString& targetName, FileSystem& fs) {
    requireValidName(targetName);
    const UserFile in = openUserFileForRead(source, NonPlainFile::Refuse, fs);
    const Fd dir = openFolder(targetFolder, fs);
    if (!findEntry(entryNames(dir.get(), fs), targetName).isEmpty()) throwErrno(EEXIST);

    const QByteArray temporary =
        detail::writeCopyTemporary(in.fd.get(), dir.get(), detail::DataFlush::Now, fs);
    // Asked again: the name may have been taken while the data was written.
    int e = clashOrErrno(dir.get(), targetName, fs);
    if (e == 0)
        e = placeNoReplace(dir.get(), temporary, dir.get(), nativePath(targetName),
                           detail::Placement::NoReplaceRename, fs);
    if (e != 0) {
        fs.unlinkAt(dir.get(), temporary.constData(), 0);
        throwErrno(e, true);
    }
    fs.fsync(dir.get());
}

void renameNoReplace(const QString& folder, const QString& oldName, const QString& newName,
                     FileSystem& fs) {
    requireValidName(newName);
    const Fd dir = openFolder(folder, fs);
    const QList<QByteArray> names = entryNames(dir.get(), fs);
    const QByteArray from = findEntry(names, oldName);
    if (from.isEmpty()) throwErrno(ENOENT);
    const QByteArray to = nativePath(newName);
    if (from == to) return;
    QList<QByteArray> others = names;
    others.removeAll(from);
    if (!findEntry(others, newName).isEmpty()) throwErrno(EEXIST);

    const auto place = [&](const QByteArray& a, const QByteArray& b) {
        return placeNoReplace(dir.get(), a, dir.get(), b, detail::Placement::NoReplaceRename, fs);
    };
    int e = place(from, to);
    if (e == EEXIST && sameName(QFile::decodeName(from), newName)) {
        // A case-insensitive file system finds the entry itself under its new spelling;
        // the change of case then goes through a temporary name.
        const QByteArray temporary = temporaryName(dir.get(), fs);
        e = place(from, temporary);
        if (e == 0) {
            e = place(temporary, to);
            if (e != 0 && place(temporary, from) != 0) {
                // The entry could not get its old name back: say where it is now.
                const RuntimeError cause = RuntimeError::fromErrno(e, true);
                throw RuntimeError(
                    cause.number(),
                    cause.description() + QStringLiteral(" (the file is left as \"%1\")")
                                              .arg(QFile::decodeName(temporary)));
            }
        }
    }
    if (e != 0) throwErrno(e, true);
    fs.fsync(dir.get());
}

bool isCopyTemporaryName(const QString& name) {
    const QString prefix = QLatin1String(kCopyTemporaryPrefix);
    const QString suffix = QLatin1String(kTemporarySuffix);
    if (!name.startsWith(prefix) || !name.endsWith(suffix)) return false;
    const QStringView digits =
        QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // The random part is a 32-bit number in lower-case hexadecimal, without leading zeros.
    if (digits.isEmpty() || digits.size() > 8 || (digits.size() > 1 && digits[0] == u'0'))
        return false;
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

int removeLeftoverCopyTemporaries(const QString& folder, FileSystem& fs) noexcept {
    int removed = 0;
    try {
        const Fd dir(fs.openAt(AT_FDCWD, nativePath(folder).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.valid()) return 0;
        QList<QByteArray> names;
        if (fs.listFolder(dir.get(), names) != 0) return 0;
        for (const QByteArray& name : names) {
            if (!isCopyTemporaryName(QFile::decodeName(name))) continue;
            struct stat st {};
            if (fs.statAt(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            if (fs.unlinkAt(dir.get(), name.constData(), 0) == 0) ++removed;
        }
        if (removed > 0) fs.fsync(dir.get());
    } catch (...) {
        // A folder that cannot be cleaned now is cleaned at a later run.
    }
    return removed;
}

void syncVolume(const QString& path, FileSystem& fs) {
    const Fd fd(
        fs.openAt(AT_FDCWD, nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) throwErrno(errno, true);
    if (fs.syncFileSystem(fd.get()) != 0) throwErrno(errno);
}

}  // namespace qzn
