/*
 * Loads a preset file and records its device, inode, size and modification time; PresetFileWriter
 * then patches bytes into it only while those four still match. Both finish and the destructor
 * copy the file's current identity back into the shared LoadedPresetFile, so a later writer on
 * that same record accepts the file this one left.
 */
#include "tools/core/PresetFile.h"

#include <fcntl.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

QString refusal(const QString& reason) {
    return RuntimeError::standardDescription(Err::PathFileAccessError) +
           QStringLiteral(" (%1)").arg(reason);
}

[[noreturn]] void refuse(const QString& reason) {
    throw RuntimeError(Err::PathFileAccessError, refusal(reason));
}

[[noreturn]] void refuseChanged() {
    throw PresetFileChanged(false, QStringLiteral("the file changed since it was loaded"));
}

// Nanoseconds count too, so a rewrite within the same second still shows as a change.
bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void takeIdentity(LoadedPresetFile& file, const struct stat& st) {
    file.size = st.st_size;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.modified = st.st_mtim;
}

}  // namespace

LoadedPresetFile loadPresetFile(const QString& path, FileSystem& fs) {
    LoadedPresetFile file;
    // canonicalFilePath is empty for a path that cannot be resolved; the given path is then kept
    // so that the open below reports the failure.
    file.path = QFileInfo(path).canonicalFilePath();
    if (file.path.isEmpty()) file.path = path;
    UserFile opened = openUserFileForRead(file.path, NonPlainFile::Refuse, fs);
    struct stat st {};
    if (fs.fstat(opened.fd.get(), &st) != 0) throwErrno(errno);
    takeIdentity(file, st);
    // A 200000-byte file gives 65536 bytes of content, while size keeps 200000 for the writer's
    // checks.
    const qint64 wanted = std::min<qint64>(file.size, kMaxPresetFileRead);
    file.content.resize(wanted);
    preadFully(opened.fd.get(), 0, file.content.data(), wanted, fs);
    if (const int e = opened.fd.close(fs)) throwErrno(e);
    return file;
}

PresetFileChanged::PresetFileChanged(bool gone, const QString& reason)
    : RuntimeError(Err::PathFileAccessError, refusal(reason)), gone_(gone) {}

PresetFileWriter::PresetFileWriter(LoadedPresetFile& file, FileSystem& fs) : file_(file), fs_(fs) {
    open();
}

PresetFileWriter::~PresetFileWriter() {
    if (fd_ < 0) return;
    // Left before the end (a failure the user passed over, or Abort): what was written is
    // this editor's own, so the next Commit must still accept the file.
    struct stat st {};
    if (fs_.fstat(fd_, &st) == 0) takeIdentity(file_, st);
    fs_.close(fd_);
}

void PresetFileWriter::open() {
    // Without O_CREAT a removed file gives ENOENT instead of a new empty file; O_NONBLOCK keeps
    // the open from waiting on a special file, which the S_ISREG test then refuses.
    Fd fd(fs_.openAt(AT_FDCWD, QFile::encodeName(file_.path).constData(),
                     O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            throw PresetFileChanged(true, QStringLiteral("the file is no longer there"));
        // A link put in the file's place is not followed.
        if (errno == ELOOP) refuseChanged();
        throwErrno(errno);
    }
    struct stat st {};
    if (fs_.fstat(fd.get(), &st) != 0) throwErrno(errno);
    if (!S_ISREG(st.st_mode) || st.st_dev != file_.device || st.st_ino != file_.inode ||
        st.st_size != file_.size || !sameTime(st.st_mtim, file_.modified))
        refuseChanged();
    fd_ = fd.release();
}

void PresetFileWriter::write(qint64 offset, const QByteArray& bytes) {
    // Bounded by the bytes read, not by the file's size: with 65536 bytes read, 10 bytes at offset
    // 65530 are refused.
    if (offset < 0 || offset + bytes.size() > file_.content.size())
        refuse(QStringLiteral("the name lies past the end of the file"));
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            fs_.writeAt(fd_, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        done += n;
    }
}

void PresetFileWriter::finish() {
    // A close that failed has let the descriptor go all the same: a second try opens the
    // file again, as it was left, to flush it.
    if (fd_ < 0) open();
    if (fs_.fsync(fd_) != 0) throwErrno(errno);
    struct stat st {};
    if (fs_.fstat(fd_, &st) != 0) throwErrno(errno);
    takeIdentity(file_, st);
    // fd_ is cleared before the close, so a failing close leaves nothing for the destructor to
    // close again, and a second finish goes back through open.
    const int fd = std::exchange(fd_, -1);
    if (fs_.close(fd) != 0) throwErrno(errno);
}

}  // namespace qzn
