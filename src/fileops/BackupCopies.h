#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/files/core/FileSystem.h"

namespace qzn {

class Routine;

// One planned copy of a backup-row command: a file of the organ folder and its final name.
struct BackupCopy {
    QString entryName;
    QString targetName;
    // The task texts its error boxes show: at the copy of its data, and at its naming.
    QString copyTask;
    QString nameTask;
};

// Runs the copies of a backup-row command from the organ folder into one folder of the
// computer, each failing step through the routine's error box. Every copy goes straight to
// its final name and never replaces a file: the data is staged, written out, and only then
// given its name. A name another program took in the meantime moves the copy on to the
// name `nextName` gives.
class BackupCopies {
public:
    enum class OnFailure {
        SkipFile,  // Ignore goes on with the next file
        StopRun,   // the first failure not retried ends the copying
    };
    struct Hooks {
        // Shows the progress of the `count`-th file and pumps the window's events.
        std::function<void(int count, const QString& entryName)> progress;
        // False once the stick is pulled or swapped: the whole look, after a failure and
        // once a batch.
        std::function<bool()> stickThere;
        // The cheap look before each file; the whole one where none is given.
        std::function<bool()> stickStill;
        // The next name to try for a copy whose name was taken.
        std::function<QString(const QString& entryName, const QString& takenName)> nextName;
    };
    struct Outcome {
        int placed = 0;
        int failed = 0;
        bool stickGone = false;
        bool stopped = false;
        bool complete() const { return failed == 0 && !stickGone && !stopped; }
    };

    static Outcome run(Routine& r, FileSystem& fs, const QString& organFolder,
                       const QString& targetFolder, const QList<BackupCopy>& copies,
                       OnFailure onFailure, const Hooks& hooks);
};

}  // namespace qzn
