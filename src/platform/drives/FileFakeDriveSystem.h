#pragma once

// Fake hardware from a text file
// ==============================
// When the environment variable QZN_FAKEHW names a file, the program takes its drives from
// that file alone and touches no real device. Each line describes one drive:
//
//     <letter>: <kind> <file system> "<label>" <serial> <folder> [nomedia]
//
//     # An organ thumbdrive and an empty card-reader slot.
//     E: removable FAT32 "ORGAN1" 1A2B3C4D /home/me/fake/organ1
//     F: removable -     ""       -        -                     nomedia
//     G: fixed     NTFS  "DATA"   0C0FFEE0 "/home/me/fake/data disk"
//
// - letter: D to Z, with or without the colon. C: is always "/" as a fixed disk and may not
//   be given; A: and B: are never used. Each letter at most once.
// - kind: removable, fixed, remote, cdrom or ramdisk (letter case ignored).
// - file system: the name as Windows spells it (FAT, FAT32, exFAT, NTFS, ...), or "-" for a
//   medium without a file system (its volume facts then cannot be read).
// - label: in double quotes, "" for none; it cannot hold a double quote.
// - serial: the 32-bit volume serial number in 1 to 8 hexadecimal digits, or "-" for none.
// - folder: the folder that stands for the drive's root; a relative path counts from the
//   folder of this file. Quote it when it holds blanks. "-" only together with nomedia.
// - nomedia: an empty slot: the drive is in the table, has no root and its volume facts
//   cannot be read.
// - The file is UTF-8.
// Blank lines and lines whose first non-blank character is "#" are ignored. A line that does
// not follow this form, names a folder that does not exist or is not valid UTF-8 is
// reported (with its line number) and skipped.
//
// The file is read at start and again whenever it changes (watched, with a poll once a
// second for editors that replace the file). A letter that appears raises one device
// arrival, a letter that goes raises one removal; a letter whose kind, folder, serial or
// nomedia flag changes leaves and arrives again. A change of label or file system alone
// raises nothing. Relabelling a drive writes the new label into the file; formatting one
// empties its folder and writes the new file system, label and serial number into the file,
// without events: the drive stays the same device.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "platform/drives/FakeDriveSystem.h"

namespace qzn {

// One line of a fake hardware file, as read.
struct FakeHardwareLine {
    int lineNumber = 0;  // 1-based
    FakeDrive drive;
    // Where fields stand in the line's text, so that a change rewrites only them.
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    Span fileSystem;
    Span label;  // with its quotes
    Span serial;
};

struct FakeHardwareFile {
    QList<QByteArray> lines;  // the file's lines as stored, without line ends
    QList<FakeHardwareLine> drives;
    QStringList problems;  // "line N: ..." for each line that was skipped
    bool crlf = false;     // lines end in CR LF
};

// Reads the content of a fake hardware file; relative folders count from `baseFolder`.
FakeHardwareFile parseFakeHardware(const QByteArray& content, const QString& baseFolder);

class FileFakeDriveSystem : public FakeDriveSystem {
    Q_OBJECT
public:
    explicit FileFakeDriveSystem(const QString& path, QObject* parent = nullptr);

    LabelProblem labelProblem(QChar letter, const QString& label) override;
    int setLabel(QChar letter, const QString& label) override;
    int format(QChar letter, const QString& fileSystem, const QString& label, bool quick) override;

    // Reads the file again at once and raises the events of what changed.
    void reload();
    // What was wrong with the file at the last reading (empty when nothing was).
    QStringList problems() const { return problems_; }

private:
    void reloadIfChanged();
    // False when the file could not be read; the drives then stay as they were.
    bool read(bool evenIfUnchanged);
    void apply(const FakeHardwareFile& file, bool announce);
    void watch();
    // The line of a letter in the file as it stands now; null when it has none. False when
    // the file could not be read.
    bool currentLine(QChar letter, const FakeHardwareLine*& line);
    // Replaces spans of a drive's line (each with its new text) and writes the file.
    int rewriteLine(const FakeHardwareLine& line,
                    QList<std::pair<FakeHardwareLine::Span, QString>> changes);

    QString path_;
    QByteArray lastContent_;
    bool everRead_ = false;
    bool started_ = false;
    FakeHardwareFile current_;
    QStringList problems_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer poll_;
};

// The fake drive system that QZN_FAKEHW asks for, or nullptr when the variable is not set.
std::unique_ptr<DriveSystem> makeFakeDriveSystemFromEnvironment();

}  // namespace qzn
