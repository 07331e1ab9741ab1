/*
 * Records the stick that a scan accepted, along with the device and inode its organ folder has at
 * this moment, so a later comparison can tell that same folder apart from one made in its place.
 */
#include "shell/AcceptedStick.h"

#include <sys/stat.h>

#include <QFile>

namespace qzn {

AcceptedStick acceptStick(QChar letter, const QString& root, const QString& organFolder,
                          const QString& deviceId, const QString& serial, const QString& label) {
    AcceptedStick stick{letter, root, organFolder, deviceId, serial, label};
    struct stat st {};
    // When stat fails, the device and inode stay 0, and comparisons then match only on the other
    // fields.
    if (::stat(QFile::encodeName(organFolder).constData(), &st) == 0) {
        stick.folderDevice = st.st_dev;
        stick.folderInode = st.st_ino;
    }
    return stick;
}

}  // namespace qzn
