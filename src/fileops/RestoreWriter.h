#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "fileops/core/RecycleNames.h"
#include "fileops/core/RestorePlan.h"
#include "platform/files/core/FileSystem.h"

namespace qzn {

class CopyBatch;
class Routine;

// The part of Restore TO Thumbdrive that changes the stick, without a window: the stick's
// files moved into the program's own bin by the verified move of File > Delete, then the
// planned files written, each through a temporary and placed without replacing another
// file, and the stick written out before the run counts as done. Each failing step goes
// through the routine's error box; once the stick is gone nothing more is written.
class RestoreWriter {
public:
    struct Hooks {
        // Shows the progress of the file about to be written under `name`; pumps events.
        std::function<void(const QString& name)> progress;
        // False once the stick is pulled or swapped: the whole look, once a batch, after a
        // failure and around a question.
        std::function<bool()> stickThere;
        // The cheap look before each file; the whole one where none is given.
        std::function<bool()> stickStill;
        // The answer (Yes, No, Cancel) to "FILE ALREADY EXISTS" for a file of the others.
        std::function<int(const QString& name)> askOnClash;
    };
    struct Outcome {
        int failed = 0;      // files of the plan not written
        int movedToBin = 0;  // of the stick's files handed to moveStickFilesToBin
        bool stickGone = false;
        std::vector<recycle::KeptFile> keptOnStick;  // the bin's move did not take them
    };

    RestoreWriter(Routine& r, FileSystem& fs, QString organFolder, QString backupFolder,
                  QString binFolder, Hooks hooks);

    // Moves the plain files `stickFiles` of the organ folder into the bin; false when the
    // stick went meanwhile.
    bool moveStickFilesToBin(const QStringList& stickFiles);
    // Writes the plan's files in its order.
    void write(const restoreplan::Plan& plan);
    const Outcome& outcome() const { return outcome_; }

private:
    bool writeBatch(CopyBatch& batch, const QList<restoreplan::Write>& writes);
    bool placeStaged(CopyBatch& batch, QList<restoreplan::Write>& pending);
    void writeOthers(CopyBatch& batch, const QStringList& others);
    // Moves `paths` into the bin; `movedCount`, where given, receives how many reached it.
    bool moveToBin(const QStringList& paths, int* movedCount = nullptr);
    bool stickThere();
    bool stickStill();

    Routine& r_;
    FileSystem& fs_;
    QString organFolder_;
    QString backupFolder_;
    QString binFolder_;
    Hooks hooks_;
    Outcome outcome_;
};

}  // namespace qzn
