#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "fileops/core/CopyNaming.h"
#include "platform/files/core/CopyBatch.h"

namespace qzn {

// The copies of one run into one folder between their staging and their final names: each
// file is named as the run's naming rules say and staged in a batch, and the batch's copies
// are placed in order once it is written out. A name another program took in the meantime
// moves that copy on to the next free name.
class StagedCopies {
public:
    // Gives the reader of the stored name of the run's file `name`.
    using StoredNameOf = std::function<organnames::StoredNameReader(const QString& name)>;

    // Opens the target folder as CopyBatch does. `entries` are the target folder's names;
    // every name chosen is added to them. `state` runs on from file to file.
    StagedCopies(const QString& targetFolder, FileSystem& fs, organnames::CopyDirection naming,
                 int NumberSeq, organnames::EntryNames& entries, organnames::CopyRunState& state,
                 StoredNameOf storedNameOf);

    // Names the file `name` of the source folder (at `source`) and stages its copy; the
    // decision, whose missing name means the file is passed over. The run's numbers advance
    // from where they stand, also when the staging then fails.
    organnames::NamingDecision stage(const QString& name, const QString& source);

    bool empty() const { return pending_.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(pending_.size()); }
    bool full() const { return batch_.full(); }

    void writeOut() { batch_.writeOut(); }
    void flush() { batch_.flush(); }
    // Places the oldest staged copy after a write-out; a failure leaves it staged.
    void placeOldest();
    void dropOldest();
    void dropAll();

    int placed() const { return placed_; }
    // Placed under an organ number the organ does not list.
    int beyondRange() const { return beyondRange_; }

private:
    struct Pending {
        QString name;
        organnames::CopyRunState before;
        organnames::CopyRunState after;
        QString targetName;
        bool beyondRange;
    };
    CopyBatch batch_;
    organnames::CopyDirection naming_;
    int NumberSeq_;
    organnames::EntryNames& entries_;
    organnames::CopyRunState& state_;
    StoredNameOf storedNameOf_;
    std::deque<Pending> pending_;
    int placed_ = 0;
    int beyondRange_ = 0;
};

}  // namespace qzn
