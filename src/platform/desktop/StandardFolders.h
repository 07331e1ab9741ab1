#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace qzn {

// A folder of the XDG base directories as Qt reads it. The XDG rules ignore a relative
// value; Qt before 6.5 hands it on, so it is replaced here by the default below home.
inline QString standardFolder(QStandardPaths::StandardLocation location, const QString& belowHome) {
    const QString folder = QStandardPaths::writableLocation(location);
    if (QDir::isAbsolutePath(folder)) return QDir::cleanPath(folder);
    return QDir(QDir::homePath()).filePath(belowHome);
}

}  // namespace qzn
