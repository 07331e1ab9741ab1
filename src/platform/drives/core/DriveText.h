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

// One drive, A to Z, or none. A drive kept as text had to be parsed back at each use; this
// form is written as text only where it is shown or handed to a routine that takes text.
class DriveLetter {
public:
    DriveLetter() = default;
    // None unless `c` is a letter A to Z, of either case.
    explicit DriveLetter(QChar c) : letter_(driveLetterOf(c)) {}
    // The drive a text's first character names: "E", "e:" and "E:\Music" give E.
    static DriveLetter ofText(const QString& text) {
        return text.isEmpty() ? DriveLetter() : DriveLetter(text.at(0));
    }

    bool isNull() const { return letter_.isNull(); }
    // Upper case; null for none.
    QChar letter() const { return letter_; }
    // The letter alone, without colon; empty for none.
    QString text() const { return isNull() ? QString() : QString(letter_); }
    friend bool operator==(const DriveLetter&, const DriveLetter&) = default;

private:
    QChar letter_;
};

}  // namespace qzn
