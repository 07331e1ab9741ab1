#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "fileops/core/SortJournal.h"
#include "platform/files/core/FileSystem.h"
#include "platform/files/core/SafeFileOps.h"

namespace qzn {

// Carries out a sort's journal on the stick: safety copies of the files that change their
// names into the work folder, a write-out, every such file renamed in place to a temporary
// name and then to its new name (never over another entry), a write-out of the stick, and
// the work folder removed. Each stage is recorded in the journal before it starts, so a run
// cut short anywhere can be completed or undone from the journal alone; a file found
// nowhere on the stick is brought back from its safety copy.
class SortRun {
public:
    struct Hooks {
        // Runs one step so that its failure reaches the error box; false when the answer was
        // to go on without it.
        std::function<bool(const QString& task, const std::function<void()>& fn)> step;
        // Status text and progress value.
        std::function<void(const QString& text, int value)> progress;
        // Lets waiting window events run.
        std::function<void()> pump;
        // True once the stick can no longer be reached.
        std::function<bool()> stickGone;
        // Hears each point the run passes: each journal write and each file done.
        std::function<void(const QString& point)> reached;
    };

    enum class Outcome {
        Completed,   // every file bears its new name, the work folder is gone
        Undone,      // every file bears its old name again, the work folder is gone
        StickGone,   // stopped: the stick is gone; the journal stays for the next time
        Unfinished,  // stopped: a file could not be put back; the journal stays
    };

    SortRun(SortJournal& journal, QString workFolder, FileSystem& fs, Hooks hooks);

    // Makes the work folder and writes the journal's first stage; false when that failed
    // and the stick was left untouched.
    bool begin();
    // Goes on from the journal's stage to the end. A step skipped on the way turns the run
    // back: everything is undone.
    Outcome complete();
    // Puts every file back under its old name.
    Outcome undo();

    QString journalPath() const;

    // A file that found the name it was to take borne by another file, and was given the free
    // name `givenName` instead; its safety copy stays in the work folder.
    struct Displaced {
        QString key;
        QString givenName;
    };
    const std::vector<Displaced>& displaced() const { return displaced_; }

private:
    // Writes out a journal taken up again; true at once for a run still copying.
    bool settleJournal();
    // What undo does once the journal is on the disk.
    Outcome rollBack();
    bool saveStage(SortJournal::Stage stage, SortJournal::Flush flush = SortJournal::Flush::Now);
    bool makeSafetyCopies();
    bool renameToTemporaries();
    bool placeNewNames();
    bool returnToTemporaries();
    bool returnToOldNames();
    bool syncStick(const QString& point);
    bool syncWorkFolder();
    // Removes the safety copies and the journal; with `finalName` set, only the copies whose
    // file is found under that name.
    bool removeWorkFolder(QString sortplan::SortRow::*finalName = nullptr);
    // Moves each file from its name `from` to its name `to`, or, when it bears neither,
    // brings it back under `to` from its safety copy; a file whose `to` another file bears
    // goes to a free name instead. False at the first step skipped.
    bool moveAll(QString sortplan::SortRow::*from, QString sortplan::SortRow::*to,
                 const QString& point, const QString& progressText);
    enum class Holder { Nothing, RowFile, OtherEntry };
    // What the entry `name` of the open folder is to the row, from one look; a look that fails
    // for another reason than a missing entry throws.
    Holder holderOf(int folder, const QString& name, const sortplan::SortRow& row) const;
    bool holdsRowFile(int folder, const QString& name, const sortplan::SortRow& row) const {
        return holderOf(folder, name, row) == Holder::RowFile;
    }
    sortplan::FileIdentity identityAt(int folder, const QString& name) const;
    // A name of the row's organ form that no entry of the open folder and no row bears.
    QString freeNameFor(int folder, const sortplan::SortRow& row) const;
    Fd openFolder(const QString& path) const;
    void requireSameStick() const;
    QString stickPath(const QString& name) const;
    QString workPath(const QString& name) const;
    Outcome stopped() const;
    void reached(const QString& point);

    SortJournal& journal_;
    QString workFolder_;
    FileSystem& fs_;
    Hooks hooks_;
    std::vector<Displaced> displaced_;
    // Rows whose safety copy must stay: their file is not where the run put the others.
    std::vector<bool> keepCopy_;
};

}  // namespace qzn
