/*
 * Reads stored names from the stick, plans copy names through a BackupNamer, and hands the copies
 * to `BackupCopies::run` with hooks that report progress and check the stick. While a name is
 * read, the Routine's error handler is swapped for one that tells a pulled stick apart from an
 * ordinary read error. Once `stickGone_` is set, later reads return empty and `copy` returns a
 * stickGone outcome without copying.
 */
#include "fileops/BackupRun.h"

#include "fileops/core/BackupPlan.h"
#include "platform/files/core/PathCase.h"
#include "shell/Routine.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn {

QString BackupRun::storedNameOf(const QString& entryName, const QString& task) {
    QString name;
    if (stickGone_) return name;
    // Saved and restored after the step, so the temporary handler affects only this read.
    const auto before = r_.onError;
    // A stick still present reports the error as usual; a missing one marks the run gone and
    // ignores the error, leaving `name` empty.
    r_.onError = [&](const RuntimeError&) {
        if (stillThere(drives_, stick_)) return ErrorAction::Report;
        stickGone_ = true;
        return ErrorAction::Ignore;
    };
    r_.step(task, [&] {
        name = organfile::storedNameFromLine(
            organfile::readFirstLine(pathInFolder(stick_.organFolder, entryName), nameReads_));
    });
    r_.onError = before;
    return name;
}

QList<BackupCopy> BackupRun::planCopies(backupplan::BackupNamer& namer,
                                        const QStringList& listing) {
    QList<BackupCopy> copies;
    copies.reserve(listing.size());
    for (const QString& entry : listing) {
        // A task text stays in force from the step that sets it, the next file's copy
        // included.
        BackupCopy copy{entry, QString(), namer.taskText(), QString()};
        // The namer gets a callable, so a stored name is read only when the namer asks for it,
        // under the copy's task text.
        copy.targetName = namer.nameFor(entry, [&] { return storedNameOf(entry, copy.copyTask); });
        copy.nameTask = namer.taskText();
        copies.push_back(copy);
    }
    return copies;
}

BackupCopies::Outcome BackupRun::copyListing(backupplan::BackupNamer& namer,
                                             const QStringList& listing, const QString& target,
                                             BackupCopies::OnFailure onFailure) {
    const QList<BackupCopy> copies = planCopies(namer, listing);
    // Used when a planned name was taken meanwhile; later reads use no task text.
    return copy(copies, target, onFailure, [&](const QString& entry, const QString& taken) {
        namer.markTaken(taken);
        return namer.nameFor(entry, [&] { return storedNameOf(entry); });
    });
}

BackupCopies::Outcome BackupRun::copy(const QList<BackupCopy>& copies, const QString& target,
                                      BackupCopies::OnFailure onFailure, NextName nextName) {
    BackupCopies::Outcome outcome;
    // Set by an earlier name read, so no copy is attempted.
    if (stickGone_) {
        outcome.stickGone = true;
        return outcome;
    }
    return BackupCopies::run(r_, fs_, stick_.organFolder, target, copies, onFailure,
                             hooks(static_cast<int>(copies.size()), std::move(nextName)));
}

BackupCopies::Hooks BackupRun::hooks(int total, NextName nextName) {
    BackupCopies::Hooks hooks;
    // `total` is captured per run; an empty `progress` member is simply skipped.
    hooks.progress = [this, total](int count, const QString& name) {
        if (progress) progress(count, total, name);
    };
    // `stickThere` checks the drive is still there; `stickStill` checks it still holds the same
    // organ folder.
    hooks.stickThere = [this] { return stillThere(drives_, stick_); };
    hooks.stickStill = [this] { return sameOrganFolder(stick_); };
    hooks.nextName = std::move(nextName);
    return hooks;
}

}  // namespace qzn
