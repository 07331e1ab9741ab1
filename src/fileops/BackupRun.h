#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "fileops/BackupCopies.h"
#include "fileops/BackupStick.h"

namespace qzn {

class DriveSystem;
class Routine;

namespace backupplan {
class BackupNamer;
}

// The copying part of a backup-row command, without the window: the stored names read from
// the stick, the copies named and run, and the stick watched between them. The window
// gives the progress; a stick pulled or swapped ends the run, said in the outcome.
class BackupRun {
public:
    using NextName = std::function<QString(const QString& entryName, const QString& takenName)>;

    // The copies are made through `fs`, the stored names read through `nameReads`: a test
    // that fails the copies' calls counts those alone.
    BackupRun(Routine& r, FileSystem& fs, FileSystem& nameReads, DriveSystem& drives,
              const BackupStick& stick)
        : r_(r), fs_(fs), nameReads_(nameReads), drives_(drives), stick_(stick) {}

    // Called before the `count`-th of `total` files is copied.
    std::function<void(int count, int total, const QString& entryName)> progress;

    // The stored name of the organ folder's `entryName`; an unreadable one is empty, as the
    // reader of stored names gives on Ignore. Once the stick has gone, empty without a look.
    QString storedNameOf(const QString& entryName, const QString& task = QString());
    bool stickGone() const { return stickGone_; }

    // Every file of `listing` named by `namer` (each stored name read once) and copied into
    // `target`; a name taken meanwhile moves the copy on to the namer's next one.
    BackupCopies::Outcome copyListing(backupplan::BackupNamer& namer, const QStringList& listing,
                                      const QString& target, BackupCopies::OnFailure onFailure);

    // `copies`, named already, copied into `target`.
    BackupCopies::Outcome copy(const QList<BackupCopy>& copies, const QString& target,
                               BackupCopies::OnFailure onFailure, NextName nextName);

private:
    QList<BackupCopy> planCopies(backupplan::BackupNamer& namer, const QStringList& listing);
    BackupCopies::Hooks hooks(int total, NextName nextName);

    Routine& r_;
    FileSystem& fs_;
    FileSystem& nameReads_;
    DriveSystem& drives_;
    BackupStick stick_;
    bool stickGone_ = false;
};

}  // namespace qzn
