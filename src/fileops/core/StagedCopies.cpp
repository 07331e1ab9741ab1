/*
 * Stages each file under a name chosen by decideCopyName, which works from the shared entry names
 * and run state, and hands its copy to the CopyBatch. Each staged file also gets a Pending record
 * holding the run state before and after its naming. placeOldest always works on the front of the
 * queue, so copies are placed in the order they were staged. When a name is already taken,
 * placeOldest names that file again from its saved before-state and adds the change in duplicate
 * count to the shared state. The drop methods remove entries from the batch and the queue
 * together.
 */
#include "fileops/core/StagedCopies.h"

#include "platform/text/core/RuntimeError.h"

namespace qzn {

using organnames::CopyRunState;
using organnames::NamingDecision;

StagedCopies::StagedCopies(const QString& targetFolder, FileSystem& fs,
                           organnames::CopyDirection naming, int NumberSeq,
                           organnames::EntryNames& entries, CopyRunState& state,
                           StoredNameOf storedNameOf)
    : batch_(targetFolder, fs),
      naming_(naming),
      NumberSeq_(NumberSeq),
      entries_(entries),
      state_(state),
      storedNameOf_(std::move(storedNameOf)) {}

NamingDecision StagedCopies::stage(const QString& name, const QString& source) {
    // The state as it was before this naming is kept in the record, so placeOldest can name the
    // file again from the same starting point.
    const CopyRunState before = state_;
    const NamingDecision decision = organnames::decideCopyName(naming_, name, storedNameOf_(name),
                                                               entries_, NumberSeq_, state_);
    // When the decision has no name, nothing is staged, added to the entries or queued.
    if (!decision.targetName) return decision;
    batch_.stage(source);
    entries_.add(*decision.targetName);
    pending_.push_back({name, before, state_, *decision.targetName, decision.beyondOrganRange});
    return decision;
}

void StagedCopies::placeOldest() {
    // The queue must not be empty: front() on an empty deque is undefined.
    Pending& p = pending_.front();
    for (;;) {
        try {
            batch_.placeFirst(p.targetName);
        } catch (const RuntimeError& e) {
            if (e.number() != Err::FileAlreadyExists) throw;
            // Named again from where this file's numbering started; the run's duplicate count
            // takes this file's new count in place of its first one.
            CopyRunState renamed = p.before;
            const NamingDecision decision = organnames::decideCopyName(
                naming_, p.name, storedNameOf_(p.name), entries_, NumberSeq_, renamed);
            if (!decision.targetName) {
                batch_.discardData();  // nothing staged waits behind the error box
                throw;
            }
            // Only the difference is added. For example, if the first naming met 1 taken name and
            // the renaming met 3, the run's count grows by 2.
            state_.DuplicateCount += renamed.DuplicateCount - p.after.DuplicateCount;
            p.after = renamed;
            p.targetName = *decision.targetName;
            p.beyondRange = decision.beyondOrganRange;
            entries_.add(p.targetName);
            // Placing is tried again under the new name. The loop ends when placing succeeds, when
            // another error is thrown, or when no name is left.
            continue;
        }
        ++placed_;
        if (p.beyondRange) ++beyondRange_;
        pending_.pop_front();
        return;
    }
}

void StagedCopies::dropOldest() {
    if (pending_.empty()) return;
    batch_.dropFirst();
    pending_.pop_front();
}

void StagedCopies::dropAll() {
    batch_.dropAll();
    pending_.clear();
}

}  // namespace qzn
