/*
 * Carries out the half of a restore that changes the stick. The stick's files go into the own bin
 * through moveIntoOwnBin. Then the plan's files are staged from the backup folder into a
 * CopyBatch, written out and placed under their target names: organ, MP3 and MIDI in batches
 * through writeBatch, the others one at a time through writeOthers, which asks about each clash.
 * stickThere and stickStill share outcome_.stickGone, so once either finds the stick gone every
 * later look is false and each loop stops. A failure adds to outcome_.failed only while the stick
 * is still there.
 */
#include "fileops/RestoreWriter.h"

#include <QDir>
#include <QSet>
#include <optional>

#include "fileops/core/RecycleBin.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/CopyBatch.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/Routine.h"

namespace qzn {

namespace {

using restoreplan::Write;

// Names are compared after case folding, so an entry "Song.mp3" on the stick takes the name
// "SONG.MP3" too.
QString folded(const QString& name) { return name.toCaseFolded(); }

// While the writer runs, a failure of a stick that is gone stops the run without a box: one
// notice says so afterwards.
class StickWatch {
public:
    // The handler asks the writer's own stickThere, which also records a lost stick, so a silent
    // failure also stops the loops that check the flag afterwards.
    StickWatch(Routine& r, const std::function<bool()>& stickThere) : r_(r) {
        r_.onError = [stickThere](const RuntimeError&) {
            return stickThere() ? ErrorAction::Report : ErrorAction::Ignore;
        };
    }
    // The handler is cleared when the watch leaves scope; copying is deleted so only one object
    // clears it.
    ~StickWatch() { r_.onError = nullptr; }
    StickWatch(const StickWatch&) = delete;
    StickWatch& operator=(const StickWatch&) = delete;

private:
    Routine& r_;
};

}  // namespace

RestoreWriter::RestoreWriter(Routine& r, FileSystem& fs, QString organFolder, QString backupFolder,
                             QString binFolder, Hooks hooks)
    : r_(r),
      fs_(fs),
      organFolder_(std::move(organFolder)),
      backupFolder_(std::move(backupFolder)),
      binFolder_(std::move(binFolder)),
      hooks_(std::move(hooks)) {}

// Once the stick is seen gone, the hook is not asked again: the answer stays false for the rest of
// the writer's life.
bool RestoreWriter::stickThere() {
    if (outcome_.stickGone) return false;
    if (hooks_.stickThere()) return true;
    outcome_.stickGone = true;
    return false;
}

bool RestoreWriter::stickStill() {
    if (!hooks_.stickStill) return stickThere();
    // A stick found gone by either look stays gone for both.
    if (outcome_.stickGone) return false;
    if (hooks_.stickStill()) return true;
    outcome_.stickGone = true;
    return false;
}

bool RestoreWriter::moveToBin(const QStringList& paths, int* movedCount) {
    BinMoveHooks hooks;
    // Each bin step runs through the routine with no task text, so its failures meet the
    // StickWatch handler set by the callers.
    hooks.step = [this](const std::function<void()>& fn) { return r_.step(QString(), fn); };
    hooks.sourcesReachable = [this] { return stickThere(); };
    hooks.sourcesStill = [this] { return stickStill(); };
    BinMoveOutcome moved = moveIntoOwnBin(paths, binFolder_, hooks, fs_);
    if (movedCount) *movedCount = static_cast<int>(moved.moved.size());
    // A stick lost during the move, or found gone right after it, returns false before any kept
    // file is recorded; movedCount is already filled by then.
    if (moved.sourcesGone || !stickThere()) {
        outcome_.stickGone = true;
        return false;
    }
    for (recycle::KeptFile& k : moved.kept) outcome_.keptOnStick.push_back(std::move(k));
    return moved.kept.empty();
}

bool RestoreWriter::moveStickFilesToBin(const QStringList& stickFiles) {
    StickWatch watch(r_, [this] { return stickThere(); });
    QStringList paths;
    for (const QString& name : stickFiles) paths << pathInFolder(organFolder_, name);
    // Files the bin kept do not fail this call, since they go to outcome_.keptOnStick; only a lost
    // stick returns false.
    moveToBin(paths, &outcome_.movedToBin);
    return !outcome_.stickGone;
}

void RestoreWriter::write(const restoreplan::Plan& plan) {
    StickWatch watch(r_, [this] { return stickThere(); });
    std::optional<CopyBatch> batch;
    // A batch that cannot even be made writes nothing, so every planned file counts as failed
    // unless a lost stick explains it.
    if (!r_.step(QString(), [&] { batch.emplace(organFolder_, fs_); })) {
        if (!outcome_.stickGone) outcome_.failed = static_cast<int>(plan.writes());
        return;
    }
    // The organ names, MP3 and MIDI files are the run's own: a name taken among them is a
    // failed copy, never a replaced file.
    if (writeBatch(*batch, plan.organ) && writeBatch(*batch, plan.mp3) &&
        writeBatch(*batch, plan.midi))
        writeOthers(*batch, plan.others);
    // Nothing counts as restored before it is on the stick itself.
    if (!outcome_.stickGone) r_.step(QString(), [&] { batch->flush(); });
}

// pending holds the staged writes in the batch's own order; they are placed whenever the batch is
// full, and once more at the end. Returns false as soon as the stick is gone.
bool RestoreWriter::writeBatch(CopyBatch& batch, const QList<Write>& writes) {
    QList<Write> pending;
    for (const Write& write : writes) {
        hooks_.progress(write.target);
        if (!stickStill()) return false;
        if (r_.step(QString(), [&] { batch.stage(pathInFolder(backupFolder_, write.source)); }))
            pending.push_back(write);
        else if (stickThere())
            ++outcome_.failed;
        if (outcome_.stickGone) return false;
        if (batch.full() && !placeStaged(batch, pending)) return false;
    }
    return placeStaged(batch, pending);
}

// placeFirst and dropFirst always act on the batch's first file, so a failed place drops it to
// keep the batch and pending in step.
bool RestoreWriter::placeStaged(CopyBatch& batch, QList<Write>& pending) {
    if (pending.isEmpty()) return true;
    // A failed write-out leaves nothing to place. For example, five pending files and a failing
    // write-out add 5 to failed while the stick is there, and the batch is emptied.
    if (!r_.step(QString(), [&] { batch.writeOut(); })) {
        if (stickThere()) outcome_.failed += static_cast<int>(pending.size());
        batch.dropAll();
        pending.clear();
        return !outcome_.stickGone;
    }
    for (const Write& write : pending) {
        if (r_.step(QString(), [&] { batch.placeFirst(write.target); })) continue;
        batch.dropFirst();
        if (!stickThere()) break;
        ++outcome_.failed;
    }
    pending.clear();
    return stickThere();
}

void RestoreWriter::writeOthers(CopyBatch& batch, const QStringList& others) {
    // The stick's names are read for the others alone; most backups hold none.
    if (others.isEmpty()) return;
    // taken holds the folded names of every entry now in the organ folder, hidden and system ones
    // too. It grows with each file placed, so a later file of the others also clashes with an
    // earlier one.
    QSet<QString> taken;
    r_.step(QString(), [&] {
        const QStringList names =
            QDir(organFolder_)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& n : names) taken.insert(folded(n));
    });
    const auto isTaken = [&](const QString& name) { return taken.contains(folded(name)); };
    for (const QString& name : others) {
        hooks_.progress(name);
        if (!stickStill()) return;
        QString target = name;
        if (isTaken(name)) {
            // The files placed so far are written out before the question: a stick pulled
            // while it is open keeps every file the run already placed.
            r_.step(QString(), [&] { batch.flush(); });
            if (!stickThere()) return;
            const int answer = hooks_.askOnClash(name);
            if (!stickThere()) return;
            // Cancel passes the file over without counting it as failed.
            if (answer == MsgAnswerCode::Cancel) continue;
            // Yes places the file under the name restoreplan::renumbered makes, which is given
            // isTaken to steer clear of the names in use.
            if (answer == MsgAnswerCode::Yes) target = restoreplan::renumbered(name, isTaken);
            // The file replaced goes into the own bin first, like every file the run takes
            // off the stick.
            if (answer == MsgAnswerCode::No) {
                // The existing entry's name as the folder spells it, which may differ in case from
                // the backup's, is the one moved to the bin and dropped from taken.
                const QString existing = realEntryName(organFolder_, name, fs_);
                if (!moveToBin({pathInFolder(organFolder_, existing)})) {
                    if (outcome_.stickGone) return;
                    ++outcome_.failed;
                    continue;
                }
                taken.remove(folded(existing));
            }
        }
        bool placed = false;
        if (r_.step(QString(), [&] { batch.stage(pathInFolder(backupFolder_, name)); })) {
            if (r_.step(QString(), [&] { batch.writeOut(); })) {
                placed = r_.step(QString(), [&] { batch.placeFirst(target); });
                if (!placed) batch.dropFirst();
            } else {
                batch.dropAll();
            }
        }
        // After a placed file the cheap look is enough; after a failure the whole look tells a
        // lost stick from a plain failure.
        if (placed ? !stickStill() : !stickThere()) return;
        if (!placed) {
            ++outcome_.failed;
            continue;
        }
        taken.insert(folded(target));
    }
}

}  // namespace qzn
