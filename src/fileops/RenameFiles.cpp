#include "fileops/RenameFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "fileops/core/RenameRules.h"
#include "platform/files/core/SafeFileOps.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::renaming {

namespace {

constexpr qint64 kFieldOffset = organfile::kStoredNamePosition - 1;

// Writes `bytes` at the field's place and flushes them; throws the failure.
void writeField(int fd, const QByteArray& bytes, FileSystem& fs) {
    if (::lseek(fd, kFieldOffset, SEEK_SET) < 0) throw RuntimeError::fromErrno(errno);
    writeAll(fd, bytes.constData(), bytes.size(), fs);
    if (fs.fsync(fd) != 0) throw RuntimeError::fromErrno(errno);
}

UserFile openWithStoredNameField(const QString& path, FileSystem& fs) {
    UserFile in = openUserFileForRead(path, NonPlainFile::Refuse, fs);
    if (in.size < kStoredNameProbeLength) throw RuntimeError(Err::PathFileAccessError);
    QByteArray start(kStoredNameProbeLength, '\0');
    preadFully(in.fd.get(), 0, start.data(), start.size(), fs);
    // Looked at again: the file may have been replaced since the rule was chosen.
    if (!hasStoredNameField(start)) throw RuntimeError(Err::PathFileAccessError);
    return in;
}

// The copy of the open file with the new field, under a temporary name in the folder; a
// failure leaves no temporary behind.
QByteArray writeRenamedCopy(int in, int dir, const QByteArray& field, FileSystem& fs) {
    const QByteArray temporary = detail::writeCopyTemporary(in, dir, detail::DataFlush::Later, fs);
    try {
        Fd out(fs.openAt(dir, temporary.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!out.valid()) throw RuntimeError::fromErrno(errno, true);
        // The flush also carries the copied data to the disk.
        writeField(out.get(), field, fs);
        if (const int e = out.close(fs)) throw RuntimeError::fromErrno(e);
    } catch (const RuntimeError&) {
        fs.unlinkAt(dir, temporary.constData(), 0);
        throw;
    }
    return temporary;
}

// The written copy takes the new name, then the old name goes; each failure undoes what it
// can and says where the file is when it cannot.
class CopyPlacement {
public:
    CopyPlacement(int dir, FileSystem& fs, const QByteArray& old, const QString& newName,
                  const QByteArray& temporary)
        : dir_(dir),
          fs_(fs),
          old_(old),
          from_(QFile::decodeName(old)),
          newName_(newName),
          to_(QFile::encodeName(newName)),
          temporary_(temporary) {}

    void placeCopy() {
        int e = place(temporary_, to_);
        if (e == EEXIST && from_.compare(newName_, Qt::CaseInsensitive) == 0) {
            // A folder that ignores case (a FAT stick) finds the old file under the new
            // spelling: the old file steps aside under a hidden name until the copy stands
            // under the new one.
            try {
                parked_ = detail::parkingName(dir_, fs_);
            } catch (const RuntimeError&) {
                dropTemporary();
                throw;
            }
            e = place(old_, parked_);
            if (e != 0) {
                parked_.clear();
            } else if ((e = place(temporary_, to_)) != 0) {
                if (place(parked_, old_) != 0) {
                    dropTemporary();
                    throw leftAs(e, quoted(QFile::decodeName(parked_)));
                }
                parked_.clear();
            }
        }
        if (e != 0) {
            dropTemporary();
            throw RuntimeError::fromErrno(e, true);
        }
    }

    // The new name reaches the disk before the old file goes; otherwise the new name goes and
    // the old file keeps or takes back its name.
    void removeOldName() {
        const QByteArray gone = parked_.isEmpty() ? old_ : parked_;
        int e = fs_.fsync(dir_) == 0 ? 0 : errno;
        if (e == 0 && fs_.unlinkAt(dir_, gone.constData(), 0) != 0) e = errno;
        if (e != 0) {
            const QString goneName = QFile::decodeName(gone);
            if (fs_.unlinkAt(dir_, to_.constData(), 0) != 0)
                throw leftAs(e, quoted(goneName) + QStringLiteral(" and as ") + quoted(newName_));
            if (!parked_.isEmpty() && place(parked_, old_) != 0) throw leftAs(e, quoted(goneName));
            fs_.fsync(dir_);
            throw RuntimeError::fromErrno(e, true);
        }
        fs_.fsync(dir_);
    }

private:
    int place(const QByteArray& a, const QByteArray& b) {
        return detail::placeNoReplace(dir_, a, dir_, b, detail::Placement::NoReplaceRename, fs_);
    }
    void dropTemporary() { fs_.unlinkAt(dir_, temporary_.constData(), 0); }
    // Says where the file is when a step could not be undone.
    static RuntimeError leftAs(int e, const QString& where) {
        const RuntimeError cause = RuntimeError::fromErrno(e, true);
        return RuntimeError(
            cause.number(),
            cause.description() + QStringLiteral(" (the file is left as %1)").arg(where));
    }
    static QString quoted(const QString& name) { return u'"' + name + u'"'; }

    const int dir_;
    FileSystem& fs_;
    const QByteArray old_;
    const QString from_;
    const QString newName_;
    const QByteArray to_;
    const QByteArray temporary_;
    QByteArray parked_;
};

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
    const UserFile in = openWithStoredNameField(folder + u'/' + from, fs);
    const QByteArray temporary = writeRenamedCopy(in.fd.get(), dir.get(), field, fs);
    CopyPlacement placement(dir.get(), fs, old, newName, temporary);
    placement.placeCopy();
    placement.removeOldName();
}

}  // namespace qzn::renaming
