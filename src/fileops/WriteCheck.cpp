/*
 * Tests whether a folder accepts a new file by creating an empty file with O_CREAT|O_EXCL under a
 * random name and unlinking it at once. It also supplies the notice text for a stick that refuses
 * writes.
 */
#include "fileops/WriteCheck.h"

#include <fcntl.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>

namespace qzn {

bool canWriteIn(FileSystem& fs, const QString& folder) {
    const int dir = fs.openAt(AT_FDCWD, QFile::encodeName(folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    bool written = false;
    // Named as the copies' temporaries are, so one a killed run leaves goes with theirs.
    for (int tries = 0; tries < 16; ++tries) {
        const QByteArray name =
            ".qzn-copy-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        const int fd =
            fs.openAt(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd >= 0) {
            // The result rests on the open and the close; the unlink's outcome does not change it.
            written = fs.close(fd) == 0;
            fs.unlinkAt(dir, name.constData(), 0);
        }
        break;
    }
    fs.close(dir);
    return written;
}

QString stickNotWritableText() {
    return QStringLiteral(
        "The THUMBDRIVE cannot be written to: it may be write-protected or mounted read-only.");
}

}  // namespace qzn
