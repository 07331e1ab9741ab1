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

void writeStoredName(const QString& path, const QByteArray& field, FileSystem& fs) {
    Q_ASSERT(field.size() == organfile::kStoredNameWriteLength);
    const QByteArray native = QFile::encodeName(path);
    Fd fd(fs.openAt(AT_FDCWD, native.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) throw missingFileError(path, errno);
    struct stat st {};
    if (fs.fstat(fd.get(), &st) != 0) throw RuntimeError::fromErrno(errno);
    if (!S_ISREG(st.st_mode) || st.st_size < kStoredNameProbeLength)
        throw RuntimeError(Err::PathFileAccessError);
    QByteArray start(kStoredNameProbeLength, '\0');
    preadFully(fd.get(), 0, start.data(), start.size(), fs);
    // Looked at again: the file may have been replaced since the rule was chosen.
    if (!hasStoredNameField(start)) throw RuntimeError(Err::PathFileAccessError);
    const QByteArray old = start.mid(kFieldOffset, organfile::kStoredNameWriteLength);
    try {
        writeField(fd.get(), field, fs);
    } catch (const RuntimeError&) {
        try {
            writeField(fd.get(), old, fs);
        } catch (const RuntimeError&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

void renameWithStoredName(const QString& folder, const QString& oldName, const QString& newName,
                          const QByteArray& field, FileSystem& fs) {
    renameNoReplace(folder, oldName, newName, fs);
    try {
        writeStoredName(folder + u'/' + newName, field, fs);
    } catch (const RuntimeError& writeFailure) {
        try {
            renameNoReplace(folder, newName, oldName, fs);
        } catch (const RuntimeError&) {
            throw RuntimeError(writeFailure.number(),
                               writeFailure.description() +
                                   QStringLiteral(" (the file is left as \"%1\")").arg(newName));
        }
        throw;
    }
}

}  // namespace qzn::renaming
