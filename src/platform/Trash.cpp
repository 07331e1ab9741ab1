#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "platform/FileSystem.h"

namespace qzn {

namespace {

// The home trash, where a plain file of the home's file system goes, when its folders are
// there already; empty otherwise.
QString homeTrash() {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    return QFileInfo(trash + QStringLiteral("/files")).isDir() &&
                   QFileInfo(trash + QStringLiteral("/info")).isDir()
               ? trash
               : QString();
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Qt's own move reads the mount table twice for each file, which makes the old files of a
// large backup take as long again as copying the new ones. A plain file on the home trash's
// file system is moved here in the freedesktop.org way instead: its information file is
// made under a free name first, then the file takes that name without replacing anything.
// Anything else, or any failure along the way, is left to Qt, the file untouched.
bool moveIntoHomeTrash(const QString& path) {
    const QString trash = homeTrash();
    if (trash.isEmpty()) return false;
    const QByteArray source = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat file {
    }, files{};
    if (::lstat(source.constData(), &file) != 0 || !S_ISREG(file.st_mode) ||
        ::stat(QFile::encodeName(trash + QStringLiteral("/files")).constData(), &files) != 0 ||
        file.st_dev != files.st_dev)
        return false;
    const QByteArray info =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QFile::decodeName(source), "/") +
        "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        '\n';
    const QString name = QFileInfo(path).fileName();
    for (int n = 1; n < 1000; ++n) {
        // The same further names as Qt gives: "Jazz.SPG-0001" and on.
        const QString trashed =
            n == 1 ? name : name + QStringLiteral("-%1").arg(n - 1, 4, 10, QChar(u'0'));
        const QByteArray infoPath = QFile::encodeName(trash + QStringLiteral("/info/") + trashed +
                                                      QStringLiteral(".trashinfo"));
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = writeAll(fd, info);
        if (::close(fd) != 0 || !written) {
            ::unlink(infoPath.constData());
            return false;
        }
        const QByteArray target = QFile::encodeName(trash + QStringLiteral("/files/") + trashed);
        if (realFileSystem().renameNoReplace(AT_FDCWD, source.constData(), AT_FDCWD,
                                             target.constData()) == 0)
            return true;
        const int cause = errno;
        ::unlink(infoPath.constData());
        if (cause != EEXIST) return false;
    }
    return false;
}

}  // namespace

Trash::~Trash() = default;

bool DesktopTrash::moveToTrash(const QString& path, QString* reason) {
    if (moveIntoHomeTrash(path)) return true;
    QFile entry(path);
    if (entry.moveToTrash()) return true;
    if (reason) {
        // Qt gives no cause of its own for a refusal; the common ones can be told apart.
        if (!QFileInfo::exists(path))
            *reason = QStringLiteral("the file is no longer there");
        else if (!entry.errorString().isEmpty())
            *reason = entry.errorString();
        else
            *reason = QStringLiteral("the trash refused it");
    }
    return false;
}

}  // namespace qzn
