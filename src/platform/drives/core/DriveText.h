#pragma once

#include <QChar>
#include <QString>

namespace qzn {

// A text read as a Windows drive: "E", "E:", "E:\" or "E:/" (either letter case) name drive
// E: itself; "E:\Music" and "E:/Music" lie on it, with "Music" below its root. Any other text
// (empty, a native path, a letter outside A to Z, "E:Music") names no drive.
struct DriveText {
    QChar letter;   // upper case; null when the text names no drive
    QString below;  // the path below the root; empty for the root itself
    bool isRoot() const { return !letter.isNull() && below.isEmpty(); }
};

DriveText parseDriveText(const QString& text);

// The upper-case drive letter a character names, or null: only A to Z name drives.
QChar driveLetterOf(QChar c);

}  // namespace qzn
