/*
 * Carries out the installer's file work through the FileSystem seam: each path is encoded to
 * native bytes and checked or opened without following its last link, and any failure is thrown
 * through throwErrno. entryKind is the common first check: reading, removing a folder, listing and
 * moving each classify the path before acting on it. A new file is written to a hidden temporary,
 * flushed, and then placed with placeNoReplace. A move is a no-replace rename, or a copy followed
 * by an unlink when the two folders lie on different file systems, so an existing entry is never
 * overwritten.
 */
#include "installer/core/InstallerFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files/core/SafeFileOps.h"

namespace qzn::installer {

namespace {

// QFile::encodeName gives the local 8-bit bytes that the system calls take.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

Fd openFolder(const QString& path, FileSystem& fs) {
    // O_DIRECTORY with O_NOFOLLOW makes a link or a non-folder fail. The descriptor is then the
    // fixed parent for the *At calls that follow.
    Fd fd(fs.openAt(AT_FDCWD, native(path).constData(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) throwErrno(errno, true);
    return fd;
}

}  // namespace

QString parentOf(const QString& path) {
    // Examples: "/a/b" gives "/a"; "/a" has its slash at 0 and gives "/"; "a" has no slash (-1)
    // and also gives "/".
    const int slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// With no slash, lastIndexOf gives -1, so mid(0) returns the whole string.
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

EntryKind entryKind(const QString& path, FileSystem& fs) {
    struct stat st {};
    if (fs.statAt(AT_FDCWD, native(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // ENOTDIR means a level above is not a folder, so nothing can exist at the path; that is
        // reported as Missing, not thrown.
        if (errno == ENOENT || errno == ENOTDIR) return EntryKind::Missing;
        throwErrno(errno, true);
    }
    if (S_ISREG(st.st_mode)) return EntryKind::PlainFile;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    return EntryKind::Other;
}

namespace {

// The facts of the plain file at `path`; with `expectedSize` given, a file of another size
// is not read (its digest then stays empty).
FileFacts readFacts(const QString& path, FileSystem& fs, std::optional<qint64> expectedSize) {
    // A folder, link or missing entry is thrown as ENOENT, so matches turns it into false.
    if (entryKind(path, fs) != EntryKind::PlainFile) throwErrno(ENOENT, true);
    // Read in pieces: the main program is large, and only its digest is wanted.
    const UserFile file = openUserFileForRead(path, NonPlainFile::Refuse, fs);
    // A size mismatch returns an empty digest, which can never equal a stored digest, so matches
    // fails without reading the file.
    if (expectedSize && file.size != *expectedSize) return {file.size, {}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Most package files are small: a buffer of their own size (one more byte shows the
    // end) spares zeroing a large one for each of them.
    constexpr qint64 kPiece = 256 * 1024;
    // Examples: a 1000-byte file gets 1001 bytes, so the first read takes it all and the second
    // returns 0; an empty file gets 1; a 10 MiB file gets 262144.
    std::vector<char> buffer(static_cast<size_t>(std::clamp<qint64>(file.size + 1, 1, kPiece)));
    // The size is counted from the bytes actually hashed, not taken from the open, so size and
    // digest always describe the same data.
    qint64 size = 0;
    for (;;) {
        const ssize_t n = fs.read(file.fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR) continue;
            throwErrno(errno, true);
        }
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer.data(), n));
        size += n;
    }
    return {size, hash.result()};
}

}  // namespace

FileFacts factsOf(const QString& path, FileSystem& fs) { return readFacts(path, fs, std::nullopt); }

bool matches(const QString& path, const FileFacts& facts, FileSystem& fs) noexcept {
    try {
        // A size mismatch or a missing digest makes the comparison false; a thrown RuntimeError
        // also gives false, which keeps the noexcept promise.
        return readFacts(path, fs, facts.size) == facts;
    } catch (const RuntimeError&) {
        return false;
    }
}

void makeFolder(const QString& path, FileSystem& fs) {
    if (fs.mkdirAt(AT_FDCWD, native(path).constData(), 0755) != 0) throwErrno(errno, true);
}

bool removeEmptyFolder(const QString& path, FileSystem& fs) {
    // Anything other than a folder returns false untouched, so a file or link of that name is
    // never removed here.
    if (entryKind(path, fs) != EntryKind::Folder) return false;
    if (fs.unlinkAt(AT_FDCWD, native(path).constData(), AT_REMOVEDIR) == 0) return true;
    // A non-empty folder can fail with ENOTEMPTY or EEXIST; ENOENT means it went away after the
    // check. All three count as "not removed".
    if (errno == ENOTEMPTY || errno == EEXIST || errno == ENOENT) return false;
    throwErrno(errno, true);
}

void removeFile(const QString& path, FileSystem& fs) {
    if (fs.unlinkAt(AT_FDCWD, native(path).constData(), 0) != 0) throwErrno(errno, true);
}

QStringList folderEntries(const QString& path, FileSystem& fs) {
    // A missing path, or one that is not a folder, gives an empty list rather than a throw.
    // Sorting gives callers a fixed order.
    if (entryKind(path, fs) != EntryKind::Folder) return {};
    const Fd dir = openFolder(path, fs);
    QList<QByteArray> names;
    if (fs.listFolder(dir.get(), names) != 0) throwErrno(errno, true);
    QStringList out;
    for (const QByteArray& n : names) out << QFile::decodeName(n);
    out.sort();
    return out;
}

void moveNoReplace(const QString& from, const QString& to, FileSystem& fs) {
    // The target name is checked first, before anything is opened.
    detail::requireValidName(nameOf(to));
    if (entryKind(from, fs) != EntryKind::PlainFile) throwErrno(ENOENT, true);
    const Fd fromDir = openFolder(parentOf(from), fs);
    const Fd toDir = openFolder(parentOf(to), fs);
    const int e =
        detail::placeNoReplace(fromDir.get(), native(nameOf(from)), toDir.get(), native(nameOf(to)),
                               detail::Placement::NoReplaceRename, fs);
    if (e == 0) {
        // The rename is made durable by syncing the target folder; that sync's result is not
        // checked.
        fs.fsync(toDir.get());
        return;
    }
    // Only EXDEV, a cross-file-system move, falls back to copying; every other code is thrown.
    if (e != EXDEV) throwErrno(e, true);
    // Another file system: the copy is whole and in place before the source goes.
    copyFileNoOverwrite(from, parentOf(to), nameOf(to), fs);
    if (fs.unlinkAt(fromDir.get(), native(nameOf(from)).constData(), 0) != 0) {
        const int failure = errno;
        // The source stays: so that the move did nothing, its copy goes again.
        fs.unlinkAt(toDir.get(), native(nameOf(to)).constData(), 0);
        throwErrno(failure, true);
    }
}

QString writingTemporary(const QString& path) {
    // Example: "/opt/x/app" gives "/opt/x/.app.qzn-new".
    return parentOf(path) + QStringLiteral("/.") + nameOf(path) + QStringLiteral(".qzn-new");
}

void writeNewFile(const QString& path, const QByteArray& bytes, mode_t mode, FileSystem& fs) {
    detail::requireValidName(nameOf(path));
    const Fd dir = openFolder(parentOf(path), fs);
    const QByteArray temporary = native(nameOf(writingTemporary(path)));
    // O_EXCL makes a leftover temporary fail the write instead of being reused.
    Fd out(fs.openAt(dir.get(), temporary.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!out.valid()) throwErrno(errno, true);
    try {
        writeAll(out.get(), bytes.constData(), bytes.size(), fs);
        // The mode is set again because the mode given to open is reduced by the umask.
        if (fs.setMode(out.get(), mode) != 0) throwErrno(errno, true);
        if (fs.fsync(out.get()) != 0) throwErrno(errno, true);
        // A failed close is thrown because it can carry a delayed write error.
        if (const int e = out.close(fs)) throwErrno(e, true);
        const int e = detail::placeNoReplace(dir.get(), temporary, dir.get(), native(nameOf(path)),
                                             detail::Placement::NoReplaceRename, fs);
        if (e != 0) throwErrno(e, true);
    } catch (...) {
        // The descriptor is closed before the temporary is unlinked. No half-written file stays
        // behind, and the original exception goes on.
        out.reset();
        fs.unlinkAt(dir.get(), temporary.constData(), 0);
        throw;
    }
    fs.fsync(dir.get());
}

void setMode(const QString& path, mode_t mode, FileSystem& fs) {
    // O_NOFOLLOW makes a link at path fail instead of changing the mode of its target.
    Fd fd(fs.openAt(AT_FDCWD, native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) throwErrno(errno, true);
    if (fs.setMode(fd.get(), mode) != 0) throwErrno(errno, true);
}

}  // namespace qzn::installer
