#include "fileops/BackupCopies.h"

#include <deque>
#include <optional>

#include "platform/files/core/CopyBatch.h"
#include "platform/files/core/PathCase.h"
#include "shell/Routine.h"

namespace qzn {

namespace {

// The staged copies with the names they are to get, in the order they were staged.
class Placing {
public:
    Placing(Routine& r, CopyBatch& batch, const BackupCopies::Hooks& hooks,
            BackupCopies::Outcome& outcome, BackupCopies::OnFailure onFailure)
        : r_(r), batch_(batch), hooks_(hooks), outcome_(outcome), onFailure_(onFailure) {}

    void staged(const BackupCopy& copy) { pending_.push_back(copy); }
    // The task in force once the copies staged so far are named.
    QString lastTask() const { return pending_.empty() ? lastTask_ : pending_.back().nameTask; }
    void failed(int files) {
        outcome_.failed += files;
        if (onFailure_ == BackupCopies::OnFailure::StopRun) outcome_.stopped = true;
    }

    // Writes the staged data out, then names each copy; nothing gets a final name before
    // its data is on the disk.
    void placeAll() {
        if (pending_.empty()) return;
        if (!r_.step(lastTask(), [&] { batch_.writeOut(); })) {
            failed(static_cast<int>(pending_.size()));
            batch_.dropAll();
            pending_.clear();
            return;
        }
        while (!pending_.empty()) {
            BackupCopy& copy = pending_.front();
            lastTask_ = copy.nameTask;
            const bool placed = r_.step(copy.nameTask, [&] { placeUnderFreeName(copy); });
            if (placed)
                ++outcome_.placed;
            else {
                failed(1);
                batch_.dropFirst();
            }
            pending_.pop_front();
        }
    }

private:
    void placeUnderFreeName(BackupCopy& copy) {
        for (;;) {
            try {
                batch_.placeFirst(copy.targetName);
                return;
            } catch (const RuntimeError& e) {
                if (e.number() != Err::FileAlreadyExists) throw;
                copy.targetName = hooks_.nextName(copy.entryName, copy.targetName);
            }
        }
    }

    Routine& r_;
    CopyBatch& batch_;
    const BackupCopies::Hooks& hooks_;
    BackupCopies::Outcome& outcome_;
    BackupCopies::OnFailure onFailure_;
    std::deque<BackupCopy> pending_;
    QString lastTask_;
};

}  // namespace

BackupCopies::Outcome BackupCopies::run(Routine& r, FileSystem& fs, const QString& organFolder,
                                        const QString& targetFolder,
                                        const QList<BackupCopy>& copies, OnFailure onFailure,
                                        const Hooks& hooks) {
    Outcome outcome;
    std::optional<CopyBatch> batch;
    if (!r.step(QString(), [&] { batch.emplace(targetFolder, fs); })) {
        outcome.failed = static_cast<int>(copies.size());
        outcome.stopped = true;
        return outcome;
    }
    Placing placing(r, *batch, hooks, outcome, onFailure);
    // While files are read, a failure of a stick that is gone ends the copying without a
    // box: one notice says so afterwards. Placing on the computer reports as always.
    struct StickWatch {
        Routine& r;
        Outcome& outcome;
        const Hooks& hooks;
        void on() {
            r.onError = [this](const RuntimeError&) {
                if (hooks.stickThere()) return ErrorAction::Report;
                outcome.stickGone = true;
                return ErrorAction::Ignore;
            };
        }
        void off() { r.onError = nullptr; }
        ~StickWatch() { off(); }
    } watch{r, outcome, hooks};
    watch.on();
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const BackupCopy& copy = copies[i];
        hooks.progress(static_cast<int>(i + 1), copy.entryName);
        if (!(hooks.stickStill ? hooks.stickStill() : hooks.stickThere())) {
            outcome.stickGone = true;
            break;
        }
        const bool staged =
            r.step(copy.copyTask, [&] { batch->stage(pathInFolder(organFolder, copy.entryName)); });
        if (outcome.stickGone) break;
        if (staged)
            placing.staged(copy);
        else
            placing.failed(1);
        if (outcome.stopped) break;
        if (batch->full()) {
            watch.off();
            placing.placeAll();
            if (outcome.stopped) break;
            if (!hooks.stickThere()) {
                outcome.stickGone = true;
                break;
            }
            watch.on();
        }
    }
    // What was read before a stick went is whole and is kept; a run that stops at its first
    // failure keeps nothing more.
    watch.off();
    if (!outcome.stopped) placing.placeAll();
    if (outcome.placed > 0) r.step(placing.lastTask(), [&] { batch->flush(); });
    return outcome;
}

}  // namespace qzn
