/*
 * Runs the backup row's commands on the main window's controls. The prologue empties the work list
 * and clicks the series menu round to ALL, noting the series that was in force. The body picks
 * Update, Add All or one of the two pool copies by button index, and the epilogue empties the
 * lists, analyses the stick again and clicks the menu back. Each command takes the stick at the
 * click, asks its question, checks the stick again, lists the organ folder and then passes naming
 * and copying to a BackupRun, whose outcome picks the notice shown. Most window actions run inside
 * `r_.step`, so the Routine handles their errors.
 */
#include "fileops/BackupRowCommands.h"

#include <fcntl.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "fileops/BackupRun.h"
#include "fileops/BackupSwap.h"
#include "fileops/CommandContext.h"
#include "fileops/core/BackupPlan.h"
#include "fileops/core/PoolPlan.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/Trash.h"
#include "platform/files/core/FileLister.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/core/OrganFolder.h"

namespace qzn {

namespace {

// Highest 1-based index of `SelectedFiles` that the prologue empties and that Add All may fill;
// index 0 is never touched.
constexpr int kLastWorkListEntry = 1500;
// Highest index the epilogue empties, which is lower than the range the prologue empties.
constexpr int kLastEntryEmptiedAfter = 1000;

// Every entry of a folder, hidden ones and folders included, for names a copy must not take.
organnames::EntryNames everyEntryOf(const QString& folder) {
    // NoDotAndDotDot drops "." and "..", so only real entries count as taken names; Hidden and
    // System add entries a plain listing would skip.
    return organnames::EntryNames(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot));
}

// The path is encoded to the local 8-bit form and made relative to AT_FDCWD; a nonzero result is
// rethrown from errno, so the caller's `r_.step` sees the failure.
void makeBackupFolder(FileSystem& fs, const QString& path) {
    if (fs.mkdirAt(AT_FDCWD, QFile::encodeName(path).constData(), 0777) != 0)
        throwErrno(errno, true);
}

}  // namespace

// Every member is a reference, so the window and the command context must outlive this object; the
// Routine is fetched once here.
BackupRowCommands::BackupRowCommands(frmMain& w, CommandContext& command)
    : w_(w), command_(command), r_(command.routine()) {}

// ---- Frame --------------------------------------------------------------------------------

std::uint8_t BackupRowCommands::prologue() {
    // Clears entries 1..1500 so that nothing left from an earlier command stays in the work list.
    r_.step(QString(), [&] {
        for (int i = 1; i <= kLastWorkListEntry; ++i) w_.SelectedFiles[i].clear();
    });
    std::uint8_t seriesAtStart = 0;
    bool noted = false;
    // Indexed by series number: 0 is ALL, then 1, 2 and 3, matching `s` below and the value
    // returned.
    QAction* const items[] = {w_.mnuALL, w_.mnuSU, w_.mnuA, w_.mnuE};
    // Exactly one item shows: its click moves on to the next series, so at most three lead
    // to ALL. The first one noted is the series in force at the click.
    for (int clicks = 0; clicks < 4 && !w_.mnuALL->isVisible(); ++clicks) {
        // Only series 1..3 are checked: when ALL shows, the outer loop has already stopped. For
        // example, if item 2 shows, it is noted and clicked, then item 3, then ALL shows and 2 is
        // returned. The four-click bound ends the loop even if ALL never appears.
        for (std::uint8_t s = 1; s <= 3; ++s) {
            if (!items[s]->isVisible()) continue;
            if (!noted) seriesAtStart = s;
            noted = true;
            r_.step(QString(), [&] {
                if (s == 1) w_.mnuSU_Click();
                if (s == 2) w_.mnuA_Click();
                if (s == 3) w_.mnuE_Click();
            });
            break;
        }
    }
    // Runs after the series has reached ALL, or after four clicks.
    r_.step(QString(), [&] { w_.btnButtonBar_Click(0); });
    // 0 means ALL was already in force, and tells the epilogue to leave the menu alone.
    return seriesAtStart;
}

// Undoes the prologue in reverse order: lists first, then the stick analysis, then the series.
void BackupRowCommands::epilogue(std::uint8_t seriesAtStart) {
    r_.step(QString(), [&] {
        for (int i = 1; i <= kLastEntryEmptiedAfter; ++i) w_.SelectedFiles[i].clear();
    });
    r_.step(QString(), [&] {
        w_.PresetFileList.clear();
        w_.RecordingFileList.clear();
    });
    // A stick that has gone is counted by the removal's own handling instead.
    const std::optional<BackupStick> stick = stickAtClick();
    // The stick is looked up again here rather than reused, so a stick pulled during the run is
    // not analysed.
    if (stick) r_.step(QString(), [&] { w_.AnalyzeContent(QString(stick->letter)); });
    // The prologue found ALL already showing, so there is nothing to give back.
    if (seriesAtStart == 0) return;
    QAction* const items[] = {w_.mnuALL, w_.mnuSU, w_.mnuA, w_.mnuE};
    // Clicks go round the cycle until the noted series shows, wherever a click during the
    // run left it.
    for (int clicks = 0; clicks < 4 && !items[seriesAtStart]->isVisible(); ++clicks) {
        r_.step(QString(), [&] {
            if (w_.mnuALL->isVisible())
                w_.mnuALL_Click();
            else if (w_.mnuSU->isVisible())
                w_.mnuSU_Click();
            else if (w_.mnuA->isVisible())
                w_.mnuA_Click();
            else
                w_.mnuE_Click();
        });
    }
}

// Restore and any unknown index fall to `default` and report an early end.
bool BackupRowCommands::body(std::int16_t index) {
    switch (index) {
        case Update:
            return updateFromThumbdrive();
        case AddAll:
            return addAllToComputer();
        case AddPresets:
            return addToPool(true);
        case AddRecordings:
            return addToPool(false);
        default:
            return false;
    }
}

// The computer side is always refreshed; the thumbdrive list only while its path is still a
// directory.
void BackupRowCommands::refreshLists() {
    r_.step(QString(), [&] { w_.dirDocs->Refresh(); });
    r_.step(QString(), [&] { w_.flbDocs->Refresh(); });
    // A list whose stick has gone waits for the removal's own handling.
    if (QFileInfo(w_.flbUSB->Path()).isDir()) r_.step(QString(), [&] { w_.flbUSB->Refresh(); });
}

// ---- Shared steps -------------------------------------------------------------------------

std::optional<BackupStick> BackupRowCommands::stickAtClick() { return command_.stickInDrive(); }

// Checks without side effects; `stickStillThere` adds the notice.
bool BackupRowCommands::stickReachable(const BackupStick& stick) const {
    return stillThere(*w_.cm().platform().drives, stick);
}

// Called after a question and before any change, which is why its notice says nothing was changed.
bool BackupRowCommands::stickStillThere(const BackupStick& stick) {
    if (stickReachable(stick)) return true;
    noticeStickGone(QStringLiteral("Nothing was changed."));
    return false;
}

void BackupRowCommands::noticeStickGone(const QString& whatStays) {
    command_.noticeStickRemoved(whatStays);
}

// For example, failed=3 with whatStays "X" gives "3 files were not copied because their copy
// failed.", a blank line, then "X"; an empty whatStays adds nothing.
void BackupRowCommands::noticeFailures(const QString& title, int failed, const QString& whatStays) {
    r_.step(QString(), [&] {
        w_.cm().MsgBox(QString::number(failed) +
                           QStringLiteral(" files were not copied because their copy failed.") +
                           (whatStays.isEmpty() ? QString() : w_.cm().CRCR + whatStays),
                       MsgStyleCode::Exclamation, title);
    });
}

// Both failure paths have already shown their own notice, so callers just return false.
std::optional<BackupRowCommands::StickAndFolder> BackupRowCommands::stickAndBackupFolder() {
    std::optional<BackupStick> stick = stickAtClick();
    if (!stick) {
        noticeStickGone(QStringLiteral("Nothing was changed."));
        return std::nullopt;
    }
    std::optional<QString> folder = backupFolderOrNotice(*stick);
    if (!folder) return std::nullopt;
    return StickAndFolder{std::move(*stick), std::move(*folder)};
}

// `backupFolderPath` gives nullopt when the label cannot form a folder name; the result is passed
// through either way, with the notice added on nullopt.
std::optional<QString> BackupRowCommands::backupFolderOrNotice(const BackupStick& stick) {
    const std::optional<QString> folder =
        backupplan::backupFolderPath(w_.cm().DocumentsFolder, stick.label, stick.serial);
    if (!folder)
        r_.step(QString(), [&] {
            w_.cm().MsgBox(QStringLiteral("The thumbdrive's Volume Name \"") + stick.label +
                               QStringLiteral("\" cannot name a backup folder. Rename the "
                                              "thumbdrive first."),
                           MsgStyleCode::Exclamation, QStringLiteral("BACKUP FOLDER"));
        });
    return folder;
}

// The Trash and file system come from the platform and command context. The notice of old files
// left comes before the notice of old folders kept.
bool BackupRowCommands::recoverRetiredBackups(const QString& backupFolder, const QString& title) {
    CodeModule& cm = w_.cm();
    RetiredRecovery recovery;
    r_.step(QString(), [&] {
        recovery = qzn::recoverRetiredBackups(backupFolder, *cm.platform().trash, command_.fs());
    });
    noticeOldBackupLeft(recovery.left, title);
    noticeRetiredKept(recovery.kept, backupFolder, title);
    return recovery.putBack;
}

void BackupRowCommands::noticeRetiredKept(const QStringList& kept, const QString& backupFolder,
                                          const QString& title) {
    // Nothing was kept aside, so no notice is shown.
    if (kept.isEmpty()) return;
    QString folders;
    // Joins the names as in speech: ["a","b","c"] gives "a", "b" and "c" (each quoted), and a
    // single name gives just "a".
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i > 0) folders += i + 1 == kept.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        folders += u'"' + kept[i] + u'"';
    }
    r_.step(QString(), [&] {
        w_.cm().MsgBox(
            QStringLiteral("The backup folder \"") + backupFolder +
                QStringLiteral("\" is missing. ") +
                (kept.size() == 1
                     ? QStringLiteral("The folder ") + folders +
                           QStringLiteral(", which an earlier Update FROM Thumbdrive left, is "
                                          "kept as it is and is not put back as the backup.")
                     : QStringLiteral("The folders ") + folders +
                           QStringLiteral(", which earlier runs of Update FROM Thumbdrive left, "
                                          "are kept as they are and are not put back as the "
                                          "backup.")) +
                w_.cm().CRCR + QStringLiteral("A new backup is made from the THUMBDRIVE."),
            MsgStyleCode::Information, title);
    });
}

void BackupRowCommands::noticeOldBackupLeft(const OldBackupLeft& left, const QString& title) {
    // Zero files left means the old backup went fully to the trash, so nothing is reported.
    if (left.files == 0) return;
    r_.step(QString(), [&] {
        w_.cm().MsgBox(QString::number(left.files) +
                           QStringLiteral(" files of the old backup could not be moved to the "
                                          "trash; they are kept in the folder \"") +
                           left.folder + u'"',
                       MsgStyleCode::Exclamation, title);
    });
}

QStringList BackupRowCommands::organListing(const BackupStick& stick, const QString& pattern,
                                            QList<QByteArray>* unnamable) {
    QStringList names;
    // If the step fails, `names` stays empty and the caller sees an empty listing.
    r_.step(QString(), [&] {
        // In the thumbdrive list's own order, which the run's numbers follow.
        if (unnamable) {
            // Cleared first so that names from an earlier call are not reported again.
            unnamable->clear();
            names = FileLister::files(stick.organFolder, ListPattern(pattern), *unnamable);
        } else {
            names = FileLister::files(stick.organFolder, ListPattern(pattern));
        }
    });
    return names;
}

void BackupRowCommands::noticeUnnamable(const QList<QByteArray>& unnamable, const QString& title) {
    if (unnamable.isEmpty()) return;
    r_.step(QString(), [&] {
        w_.cm().MsgBox(backupplan::unnamableOnStickText(unnamable, QStringLiteral("copy")) +
                           w_.cm().CRCR +
                           QStringLiteral("They stay on the THUMBDRIVE as they are; every other "
                                          "file is copied."),
                       MsgStyleCode::Exclamation, title);
    });
}

// Copies go through the command's FileSystem, while stored names are read through the platform's
// files. The progress lambda captures `this`, not the run, so it stays valid after the run is
// returned by value.
BackupRun BackupRowCommands::runOn(const BackupStick& stick) {
    BackupRun run(r_, command_.fs(), *w_.cm().platform().files, *w_.cm().platform().drives, stick);
    run.progress = [this](int count, int total, const QString& entryName) {
        command_.progress().show(count, backupplan::progressText(entryName, count, total));
    };
    return run;
}

void BackupRowCommands::showBar(int total) { command_.progress().begin(total); }

bool BackupRowCommands::makeFolderOrNotice(FileSystem& fs, const QString& path,
                                           const QString& title, int files,
                                           const QString& whatStays) {
    // `r_.step` returns true when the folder was made; otherwise the bar is ended before the
    // notice so the message is not covered by progress.
    if (r_.step(QString(), [&] { makeBackupFolder(fs, path); })) return true;
    endProgress();
    noticeFailures(title, files, whatStays);
    return false;
}

void BackupRowCommands::endProgress() { command_.progress().rest(); }

// The Button value is used directly as the index into `btnUSB_Docs`.
void BackupRowCommands::setButton(Button b, bool on) {
    r_.step(QString(), [&] { w_.setCommandEnabled(w_.btnUSB_Docs[b], on); });
}

// ---- Update FROM Thumbdrive ---------------------------------------------------------------

bool BackupRowCommands::updateFromThumbdrive() {
    CodeModule& cm = w_.cm();
    // A missing stick or a label that cannot name a folder ends early; the notice was already
    // given.
    const std::optional<StickAndFolder> at = stickAndBackupFolder();
    if (!at) return false;
    const BackupStick& stick = at->stick;
    const QString& backupFolder = at->backupFolder;
    command_.progress().setTotal(w_.TotalFileCount);
    // Asked directly rather than inside a step, because the answer decides the run.
    const int answer = cm.MsgBox(
        QStringLiteral("This process will UPDATE the COMPUTERS's files to reflect the "
                       "THUMBDRIVE's contents.") +
            cm.CRCR +
            QStringLiteral("Any files on the COMPUTER that are NOT on the THUMBDRIVE, "
                           "will be removed!") +
            cm.CRCR + QStringLiteral("Do you want to continue?"),
        MsgStyleCode::YesNo | MsgStyleCode::Information, QStringLiteral("UPDATE COMPUTER"));
    if (answer != MsgAnswerCode::Yes) return false;
    // The stick went during the question: the notice is given and the command counts as completed.
    if (!stickStillThere(stick)) return true;
    // An old backup an interrupted run left aside is finished with first, as its staging
    // folder is below.
    recoverRetiredBackups(backupFolder, QStringLiteral("UPDATE COMPUTER"));

    const QString documents = cm.DocumentsFolder;
    const QString backupName = QFileInfo(backupFolder).fileName();
    // The staging folder sits in Documents next to the backup and is named after it.
    const QString staging = pathInFolder(documents, backupplan::stagingFolderName(backupName));
    FileSystem& fs = command_.fs();
    QList<QByteArray> unnamable;
    const QStringList listing = organListing(stick, QStringLiteral("*.*"), &unnamable);
    noticeUnnamable(unnamable, QStringLiteral("UPDATE COMPUTER"));
    showBar(static_cast<int>(listing.size()));

    // The new backup is built beside the old one, which stays untouched until every copy
    // is made; a staging folder an earlier run left holds only copies.
    struct StagingGuard {
        QString path;
        bool keep = false;
        ~StagingGuard() {
            if (!keep && !path.isEmpty()) QDir(path).removeRecursively();
        }
    } guard;
    // A staging folder left by an earlier run is removed so the new copy starts empty.
    if (QFileInfo::exists(staging)) QDir(staging).removeRecursively();
    // A whole new backup whose swap was cut before the old one was touched is older than
    // the copies about to be made.
    const QString complete =
        pathInFolder(documents, backupplan::completeStagingFolderName(backupName));
    // A symlink under that name is left alone rather than followed into a recursive delete.
    if (QFileInfo(complete).isDir() && !QFileInfo(complete).isSymLink())
        QDir(complete).removeRecursively();
    // If the folder cannot be made, the whole listing counts as not copied and the old backup
    // stays as it was.
    if (!makeFolderOrNotice(fs, staging, QStringLiteral("UPDATE COMPUTER"),
                            static_cast<int>(listing.size()),
                            QStringLiteral("The backup folder was left as it was.")))
        return true;
    guard.path = staging;

    backupplan::BackupNamer namer(backupplan::Command::Update, cm.NumberSeq);
    const BackupCopies::Outcome outcome =
        runOn(stick).copyListing(namer, listing, staging, BackupCopies::OnFailure::StopRun);
    bool swapped = false;
    if (outcome.complete()) {
        OldBackupLeft left;
        // The swap runs only after every copy has succeeded; `swapped` is false if the step fails.
        swapped = r_.step(QString(), [&] {
            left = swapInStaging(backupFolder, staging, *cm.platform().trash, fs);
        });
        noticeOldBackupLeft(left, QStringLiteral("UPDATE COMPUTER"));
        // After the swap the staging path is no longer a leftover, so the guard must not delete
        // it; if the swap failed, the guard removes the staging folder.
        if (swapped) guard.path.clear();
    }
    const bool swapFailed = outcome.complete() && !swapped;
    endProgress();
    const QString untouched = QStringLiteral("The backup folder was left as it was.");
    // Only one notice is shown, in this order of priority: stick gone, copies incomplete, swap
    // failed.
    if (outcome.stickGone)
        noticeStickGone(untouched);
    else if (!outcome.complete())
        noticeFailures(QStringLiteral("UPDATE COMPUTER"), std::max(outcome.failed, 1), untouched);
    else if (swapFailed)
        r_.step(QString(), [&] {
            cm.MsgBox(
                QStringLiteral("The new backup could not be put in place.") + cm.CRCR + untouched,
                MsgStyleCode::Exclamation, QStringLiteral("UPDATE COMPUTER"));
        });
    // A backup now exists, so Add All is switched off.
    if (swapped) setButton(AddAll, false);
    return true;
}

// ---- Add ALL to Computer ------------------------------------------------------------------

bool BackupRowCommands::addAllToComputer() {
    CodeModule& cm = w_.cm();
    const std::optional<StickAndFolder> at = stickAndBackupFolder();
    if (!at) return false;
    const BackupStick& stick = at->stick;
    const QString& backupFolder = at->backupFolder;
    // A backup is never merged into: that is what Update FROM Thumbdrive is for. Asked
    // first, so that an old backup beside it is not sent to the trash by a command that
    // copies nothing.
    if (nameTaken(cm.DocumentsFolder, QFileInfo(backupFolder).fileName(), *cm.platform().files)) {
        r_.step(QString(), [&] {
            cm.MsgBox(QStringLiteral("The backup folder \"") + backupFolder +
                          QStringLiteral("\" exists already, so nothing was copied.") + cm.CRCR +
                          QStringLiteral("Use \"Update FROM Thumbdrive\" to bring it up to date."),
                      MsgStyleCode::Information, QStringLiteral("BACKUP EXISTS"));
        });
        return false;
    }
    // An interrupted Update may have left the backup aside: it is the stick's backup still.
    if (recoverRetiredBackups(backupFolder, QStringLiteral("ADD ALL TO COMPUTER"))) {
        r_.step(QString(), [&] {
            cm.MsgBox(QStringLiteral("An interrupted Update FROM Thumbdrive had left the backup "
                                     "folder \"") +
                          backupFolder +
                          QStringLiteral("\" aside; it has its name again, so nothing was "
                                         "copied.") +
                          cm.CRCR +
                          QStringLiteral("Use \"Update FROM Thumbdrive\" to bring it up to date."),
                      MsgStyleCode::Information, QStringLiteral("BACKUP EXISTS"));
        });
        setButton(Update, true);
        setButton(Restore, true);
        setButton(AddAll, false);
        // The lists show it, as the scan shows a backup it finds.
        r_.step(QString(), [&] { w_.dirDocs->setPath(backupFolder); });
        r_.step(QString(), [&] { w_.flbDocs->setPath(backupFolder); });
        return true;
    }
    FileSystem& fs = command_.fs();
    QList<QByteArray> unnamable;
    // Listed only after both early exits, so nothing is read from the stick for a command that
    // copies nothing.
    const QStringList listing = organListing(stick, QStringLiteral("*.*"), &unnamable);
    noticeUnnamable(unnamable, QStringLiteral("ADD ALL TO COMPUTER"));
    const int total = static_cast<int>(listing.size());
    showBar(total);
    // An empty whatStays gives no second paragraph, because no earlier backup exists to keep.
    if (!makeFolderOrNotice(fs, backupFolder, QStringLiteral("ADD ALL TO COMPUTER"), total,
                            QString()))
        return true;
    // The work list ends at its 1500th entry: a longer listing is reported once, and every
    // file of it is still copied.
    r_.step(QString(), [&] {
        for (int i = 0; i < total; ++i) {
            if (i + 1 > kLastWorkListEntry) throw RuntimeError(Err::SubscriptOutOfRange);
            // 1-based: listing[0] goes to entry 1.
            w_.SelectedFiles[i + 1] = listing[i];
        }
    });
    backupplan::BackupNamer namer(backupplan::Command::AddAll, cm.NumberSeq);
    const BackupCopies::Outcome outcome =
        runOn(stick).copyListing(namer, listing, backupFolder, BackupCopies::OnFailure::SkipFile);
    command_.progress().rest();
    // Set whatever the outcome, because the backup folder now exists even if some copies failed.
    setButton(Update, true);
    setButton(Restore, true);
    setButton(AddAll, false);
    const QString kept = QStringLiteral("The files already copied stay in the backup folder.");
    if (outcome.stickGone)
        noticeStickGone(kept);
    else if (outcome.failed > 0)
        noticeFailures(QStringLiteral("ADD ALL TO COMPUTER"), outcome.failed, QString());
    // Duplicates are counted by the namer while naming, and reported even after failures.
    if (namer.duplicates() > 0)
        r_.step(QString(), [&] {
            cm.Ask(QStringLiteral("DUPLICATE FILES"), MsgStyleCode::Information,
                   QStringLiteral("There are ") + QString::number(namer.duplicates()) +
                       QStringLiteral(" duplicate files marked with (#)"));
        });
    return true;
}

// ---- Pools --------------------------------------------------------------------------------

bool BackupRowCommands::addToPool(bool presets) {
    CodeModule& cm = w_.cm();
    const poolplan::Pool pool = presets ? poolplan::Pool::Presets : poolplan::Pool::Recordings;
    const std::optional<BackupStick> stick = stickAtClick();
    // With no stick at the click, a plain notice is shown instead of the stick-removed notice.
    if (!stick) {
        r_.step(QString(), [&] {
            cm.MsgBox(QStringLiteral("There is no thumbdrive to copy from."),
                      MsgStyleCode::Information, QStringLiteral("NO THUMBDRIVE"));
        });
        return false;
    }
    const QString pattern = poolplan::stickPattern(pool);
    // The folder name starts with a no-break space after the separator, for example Documents +
    // "/" + U+00A0 + "Preset Pool".
    const QString target =
        cm.DocumentsFolder + u'/' + QChar(0x00A0) +
        (presets ? QStringLiteral("Preset Pool") : QStringLiteral("Music Recordings"));
    // Cancel ends early; a stick gone after the question ends as completed, with the notice.
    if (!confirmAddToPool(presets, *stick, pattern)) return false;
    if (!stickStillThere(*stick)) return true;
    copyToPool(presets, *stick, pattern, target);
    return true;
}

bool BackupRowCommands::confirmAddToPool(bool presets, const BackupStick& stick,
                                         const QString& pattern) {
    CodeModule& cm = w_.cm();
    const poolplan::Pool pool = presets ? poolplan::Pool::Presets : poolplan::Pool::Recordings;
    // Counts only the listed files that `isPoolFile` accepts, so the number asked about can differ
    // from the raw listing.
    const auto poolFiles = [&](const QStringList& listing) {
        int n = 0;
        for (const QString& name : listing)
            if (poolplan::isPoolFile(pool, name)) ++n;
        return n;
    };
    const int shownCount = poolFiles(organListing(stick, pattern));
    cm.Ask(presets ? QStringLiteral("COPY PRESETS TO POOL")
                   : QStringLiteral("COPY RECORDINGS TO POOL"),
           MsgStyleCode::OkCancel | MsgStyleCode::Information,
           presets ? QStringLiteral("This will copy ") + QString::number(shownCount) +
                         QStringLiteral(" PRESET files to the \"Preset Pool\"")
                   : QStringLiteral("This will copy ") + QString::number(shownCount) +
                         QStringLiteral(" RECORDING files to \"Music Recordings\""));
    // The answer is read from `cm.MsgAnswer`; anything but Cancel goes ahead.
    return cm.MsgAnswer != MsgAnswerCode::Cancel;
}

void BackupRowCommands::copyToPool(bool presets, const BackupStick& stick, const QString& pattern,
                                   const QString& target) {
    const poolplan::Pool pool = presets ? poolplan::Pool::Presets : poolplan::Pool::Recordings;
    // Listed again after the question, so files changed meanwhile are planned from the current
    // stick.
    const QStringList listing = organListing(stick, pattern);
    BackupRun run = runOn(stick);
    // Seeded with every entry already in the pool folder, so a new copy never takes an existing
    // name.
    poolplan::PoolNamer namer(pool, everyEntryOf(target));
    QList<BackupCopy> copies;
    QStringList leftAlone;
    for (const QString& entry : listing) {
        if (!poolplan::isPoolFile(pool, entry)) {
            leftAlone << entry;
            continue;
        }
        // The stored name is read for every pool file as it is planned, and empty task texts are
        // passed.
        copies.push_back(
            {entry, namer.nameFor(entry, run.storedNameOf(entry)), QString(), QString()});
    }
    const int total = static_cast<int>(copies.size());
    showBar(total);
    r_.step(QString(), [&] { w_.flbUSB->setPattern(pattern); });
    BackupCopies::Outcome outcome;
    // An empty run leaves the pool folder alone, made or not.
    if (total > 0 || run.stickGone())
        outcome = run.copy(copies, target, BackupCopies::OnFailure::SkipFile,
                           [&](const QString& entry, const QString& taken) {
                               // The clashing name is marked taken before a new one is asked for,
                               // so the namer cannot give it again.
                               namer.markTaken(taken);
                               return namer.nameFor(entry, run.storedNameOf(entry));
                           });
    endProgress();
    // Add All is switched off after every pool copy, whatever its outcome.
    setButton(AddAll, false);
    noticePoolOutcome(presets, outcome, leftAlone, namer.duplicates());
}

void BackupRowCommands::noticePoolOutcome(bool presets, const BackupCopies::Outcome& outcome,
                                          const QStringList& leftAlone, int duplicates) {
    CodeModule& cm = w_.cm();
    const QString title = presets ? QStringLiteral("COPY PRESETS TO POOL")
                                  : QStringLiteral("COPY RECORDINGS TO POOL");
    if (outcome.stickGone)
        noticeStickGone(QStringLiteral("The files already copied stay in the pool."));
    else if (outcome.failed > 0)
        noticeFailures(title, outcome.failed, QString());
    if (!leftAlone.isEmpty())
        r_.step(QString(), [&] {
            cm.MsgBox(QString::number(leftAlone.size()) +
                          (presets ? QStringLiteral(" files were left on the thumbdrive: they "
                                                    "are no organ presets.")
                                   : QStringLiteral(" files were left on the thumbdrive: they "
                                                    "are no organ recordings.")),
                      MsgStyleCode::Information, title);
        });
    // The duplicate notice is shown only for recordings, never for presets.
    if (!presets && duplicates > 0)
        r_.step(QString(), [&] {
            cm.Ask(QStringLiteral("DUPLICATE FILES"), MsgStyleCode::Information,
                   QStringLiteral("There are ") + QString::number(duplicates) +
                       QStringLiteral(" duplicate files marked with (#)"));
        });
}

}  // namespace qzn
