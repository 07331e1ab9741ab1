#include "fileops/RenameFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "fileops/RenameRules.h"
#include "platform/SafeFileOps.h"
#include "thumbdrive/OrganFile.h"

namespace qzn::renaming {

namespace {

constexpr qint64 kFieldOffset = organfile::kStoredNamePosition - 1;

// Writes `bytes` at the field's place and flushes them; throws the failure.
void writeField(int fd, const QByteArray& bytes, FileSystem& fs) {
    if (::lseek(fd, kFieldOffset, SEEK_SET) < 0) throw RuntimeError::fromErrno(errno);
    writeAll(fd, bytes.constData(), bytes.size(), fs);
    if (fs.fsync(fd) != 0) throw RuntimeError::fromErrno(errno);
}

}  // namespace

bool carriesStoredNameField(const QString& path, FileSystem& fs) {
    return hasStoredNameField(readFileStart(path, kStoredNameProbeLength, fs));
}

void renameWithStoredName(const QString& folder, const QString& oldName, const QString& newName,
                          const QByteArray& field, FileSystem& fs) {
    Q_ASSERT(field.size() == organfile::kStoredNameWriteLength);
    detail::requireValidName(newName);
    const QString from = realEntryName(folder, oldName);
    if (from.isEmpty()) throw missingFileError(folder + u'/' + oldName, ENOENT);
    const QString holder = realEntryName(folder, newName);
    if (!holder.isEmpty() && holder != from) throw RuntimeError::fromErrno(EEXIST);

    // The file is never changed where it stands: its new content is written to a copy, which
    // takes the new name beside the old file before the old name goes. Whenever the program
    // stops, each name in the folder holds the stored name that belongs to it.
    const Fd dir(fs.openAt(AT_FDCWD, QFile::encodeName(folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) throw RuntimeError::fromErrno(errno, true);
    const UserFile in = openUserFileForRead(folder + u'/' + from, NonPlainFile::Refuse, fs);
    if (in.size < kStoredNameProbeLength) throw RuntimeError(Err::PathFileAccessError);
    QByteArray start(kStoredNameProbeLength, '\0');
    preadFully(in.fd.get(), 0, start.data(), start.size(), fs);
    // Looked at again: the file may have been replaced since the rule was chosen.
    if (!hasStoredNameField(start)) throw RuntimeError(Err::PathFileAccessError);

    const QByteArray temporary =
        detail::writeCopyTemporary(in.fd.get(), dir.get(), detail::DataFlush::Later, fs);
    const auto dropTemporary = [&] { fs.unlinkAt(dir.get(), temporary.constData(), 0); };
    try {
        Fd out(fs.openAt(dir.get(), temporary.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!out.valid()) throw RuntimeError::fromErrno(errno, true);
        // The flush also carries the copied data to the disk.
        writeField(out.get(), field, fs);
        if (const int e = out.close(fs)) throw RuntimeError::fromErrno(e);
    } catch (const RuntimeError&) {
        dropTemporary();
        throw;
    }
    const QByteArray to = QFile::encodeName(newName);
    if (const int e = detail::placeNoReplace(dir.get(), temporary, dir.get(), to,
                                             detail::Placement::NoReplaceRename, fs)) {
        dropTemporary();
        throw RuntimeError::fromErrno(e, true);
    }

    // The new name reaches the disk before the old one goes; otherwise neither is removed.
    const QByteArray old = QFile::encodeName(from);
    int e = fs.fsync(dir.get()) == 0 ? 0 : errno;
    if (e == 0 && fs.unlinkAt(dir.get(), old.constData(), 0) != 0) e = errno;
    if (e != 0) {
        const RuntimeError cause = RuntimeError::fromErrno(e, true);
        if (fs.unlinkAt(dir.get(), to.constData(), 0) != 0)
            throw RuntimeError(
                cause.number(),
                cause.description() + QStringLiteral(" (the file is left as \"%1\" and as \"%2\")")
                                          .arg(from, newName));
        fs.fsync(dir.get());
        throw cause;
    }
    fs.fsync(dir.get());
}

}  // namespace qzn::renaming
