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
    const Fd dir(fs.openAt(AT_FDCWD, QFile::encodeName(folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) throw RuntimeError::fromErrno(errno, true);
    // The file itself never holds the new name against it: only another entry, in any letter
    // case, does, even when the folder lists the file first.
    const QByteArray old = detail::entryToRename(dir.get(), oldName, newName, fs);
    const QString from = QFile::decodeName(old);

    // The file is never changed where it stands: its new content is written to a copy, which
    // takes the new name beside the old file before the old name goes. Whenever the program
    // stops, each name in the folder holds the stored name that belongs to it.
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
    const auto place = [&](const QByteArray& a, const QByteArray& b) {
        return detail::placeNoReplace(dir.get(), a, dir.get(), b,
                                      detail::Placement::NoReplaceRename, fs);
    };
    // Says where the file is when a step could not be undone.
    const auto leftAs = [&](int e, const QString& where) {
        const RuntimeError cause = RuntimeError::fromErrno(e, true);
        return RuntimeError(
            cause.number(),
            cause.description() + QStringLiteral(" (the file is left as %1)").arg(where));
    };
    const auto quoted = [](const QString& name) { return u'"' + name + u'"'; };

    const QByteArray to = QFile::encodeName(newName);
    QByteArray parked;
    int e = place(temporary, to);
    if (e == EEXIST && from.compare(newName, Qt::CaseInsensitive) == 0) {
        // A folder that ignores case (a FAT stick) finds the old file under the new spelling:
        // the old file steps aside under a hidden name until the copy stands under the new one.
        try {
            parked = detail::parkingName(dir.get(), fs);
        } catch (const RuntimeError&) {
            dropTemporary();
            throw;
        }
        e = place(old, parked);
        if (e != 0) {
            parked.clear();
        } else if ((e = place(temporary, to)) != 0) {
            if (place(parked, old) != 0) {
                dropTemporary();
                throw leftAs(e, quoted(QFile::decodeName(parked)));
            }
            parked.clear();
        }
    }
    if (e != 0) {
        dropTemporary();
        throw RuntimeError::fromErrno(e, true);
    }

    // The new name reaches the disk before the old file goes; otherwise the new name goes and
    // the old file keeps or takes back its name.
    const QByteArray gone = parked.isEmpty() ? old : parked;
    e = fs.fsync(dir.get()) == 0 ? 0 : errno;
    if (e == 0 && fs.unlinkAt(dir.get(), gone.constData(), 0) != 0) e = errno;
    if (e != 0) {
        const QString goneName = QFile::decodeName(gone);
        if (fs.unlinkAt(dir.get(), to.constData(), 0) != 0)
            throw leftAs(e, quoted(goneName) + QStringLiteral(" and as ") + quoted(newName));
        if (!parked.isEmpty() && place(parked, old) != 0) throw leftAs(e, quoted(goneName));
        fs.fsync(dir.get());
        throw RuntimeError::fromErrno(e, true);
    }
    fs.fsync(dir.get());
}

}  // namespace qzn::renaming
