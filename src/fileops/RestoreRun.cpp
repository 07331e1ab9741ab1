/*
 * Restores a thumbdrive from its backup folder in steps run() takes in order: a snapshot of the
 * backup folder and the plan made from it, the user's Yes and a listing of the stick, a check that
 * every source opens, that the files fit and that the stick takes writes, then the change. The
 * change moves the stick's files into the program's recycle bin through RestoreWriter and then
 * writes the plan. A refusal before the change leaves the stick untouched, and the stick's
 * presence is checked again after boxes the user may leave open. stickGone_, failed_ and
 * movedToBin_ carry the change's outcome to the closing report.
 */
#include "fileops/RestoreRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <QFileInfo>

#include "fileops/CommandContext.h"
#include "fileops/RestoreWriter.h"
#include "fileops/WriteCheck.h"
#include "fileops/core/BackupPlan.h"
#include "fileops/core/NameLists.h"
#include "fileops/core/RecycleNames.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/FileLister.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

using restoreplan::Write;

const QString kRestoreTitle = QStringLiteral("RESTORE THUMBDRIVE");
// Appended to each refusal that comes before the stick is touched.
const QString kNothingChanged = QStringLiteral("Nothing was changed on the THUMBDRIVE.");
// Closes the report of failed copies.
const QString kWhereFilesAre = QStringLiteral(
    "The THUMBDRIVE's earlier files are in the program's recycle bin, and the backup folder is "
    "unchanged.");

// The routine answers its own failures no longer, however the run ends.
class OwnErrorsEnd {
public:
    explicit OwnErrorsEnd(Routine& r) : r_(r) {}
    // Clearing in the destructor covers every return of run(), early ones included.
    ~OwnErrorsEnd() { r_.onError = nullptr; }
    OwnErrorsEnd(const OwnErrorsEnd&) = delete;
    OwnErrorsEnd& operator=(const OwnErrorsEnd&) = delete;

private:
    Routine& r_;
};

std::pair<qint64, qint64> volumeSpace(const QString& folder) {
    struct statfs st {};
    // A failed statfs gives -1 free bytes, which makes checkBeforeWriting skip the space check
    // rather than refuse.
    if (::statfs(QFile::encodeName(folder).constData(), &st) != 0) return {-1, 0};
    // Free bytes are the blocks open to the user times the block size, e.g. 1000 blocks of 4096
    // bytes give 4,096,000; the block size goes out as the cluster size.
    return {static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_bsize),
            static_cast<qint64>(st.f_bsize)};
}

// The size the space check counts for a file; one that cannot be looked at counts as empty.
qint64 sizeOrNone(FileSystem& fs, const QString& path) {
    struct stat st {};
    if (fs.statAt(AT_FDCWD, QFile::encodeName(path).constData(), &st, 0) != 0) return 0;
    return static_cast<qint64>(st.st_size);
}

}  // namespace

RestoreRun::RestoreRun(frmMain& w, CommandContext& command)
    : w_(w), command_(command), r_(command.routine()), fs_(command.fs()) {}

bool RestoreRun::run() {
    const OwnErrorsEnd ownErrors(r_);
    stick_ = command_.stickInDrive();
    if (!stick_) {
        noticeStickGone(QStringLiteral("Nothing was changed."));
        return false;
    }
    // The question is asked only once the backup folder has given a plan with files.
    if (!takeSnapshot() || !askToGoOn()) return false;
    if (!checkBeforeWriting()) return false;
    // Said only once the rest is sure to be restored; the stick may go while it is open.
    if (noticeUnnamable() && !stickStillThere()) return false;
    changeStick();
    reportEnd();
    return true;
}

// ---- Before the stick is touched ----------------------------------------------------------

bool RestoreRun::takeSnapshot() {
    CodeModule& cm = command_.cm();
    // An empty Docs list ends the run with the no-files box before the backup folder is looked
    // for.
    if (w_.flbDocs->ListCount() == 0) {
        noFilesFound();
        return false;
    }
    const std::optional<QString> folder =
        backupplan::backupFolderPath(cm.DocumentsFolder, stick_->label, stick_->serial);
    // No folder path for this stick's label and serial, or a path that is not a folder, counts as
    // no files.
    if (!folder || !QFileInfo(*folder).isDir()) {
        noFilesFound();
        return false;
    }
    backupFolder_ = *folder;
    command_.progress().setTotal(w_.flbDocs->ListCount());
    QStringList presets;
    QStringList recordings;
    QStringList listing;
    r_.step(QString(), [&] {
        presets = namelists::folderNameList(backupFolder_, namelists::presetExtensions());
    });
    r_.step(QString(), [&] {
        recordings = namelists::folderNameList(backupFolder_, namelists::recordingExtensions());
    });
    r_.step(QString(), [&] {
        unnamableInBackup_.clear();
        listing = FileLister::files(backupFolder_, ListPattern(), unnamableInBackup_);
    });
    // mid(1) drops the empty first entry of each name list; a list left empty by a failed step
    // stays empty.
    plan_ = restoreplan::planRestore(presets.mid(1), recordings.mid(1), listing);
    // The counts are set before the empty case is tested, so they are set even when the run then
    // stops.
    w_.TotalFileCount = plan_.totalFiles;
    w_.PresetCount = plan_.presetCount;
    w_.RecordingCount = plan_.recordingCount;
    if (plan_.totalFiles == 0) {
        noFilesFound();
        return false;
    }
    return true;
}

bool RestoreRun::askToGoOn() {
    CodeModule& cm = command_.cm();
    const restoreplan::Question q =
        restoreplan::restoreQuestion(plan_.totalFiles, stick_->label, stick_->serial);
    // This answer is the command's own: MsgAnswer keeps the one before.
    if (cm.MsgBox(q.text, q.style, q.title) != MsgAnswerCode::Yes) return false;
    // The box may stand open while the stick is pulled, so its presence is checked again before
    // the stick is read.
    if (!stickStillThere()) return false;
    r_.step(QString(), [&] {
        unnamableOnStick_.clear();
        // The stick is listed only after the Yes, so the listing matches the stick at the time of
        // the answer.
        stickFiles_ = FileLister::files(stick_->organFolder, ListPattern(), unnamableOnStick_);
    });
    if (!plan_.organ.isEmpty()) return true;
    const ListPattern organFiles(QStringLiteral("*.?pg;*.?mr"));
    int organOnStick = 0;
    for (const QString& name : stickFiles_)
        if (organFiles.matches(name)) ++organOnStick;
    if (organOnStick == 0) return true;
    // With no organ file in the plan, those on the stick would go to the bin with nothing restored
    // in their place, so the user is asked again.
    const restoreplan::Question again = restoreplan::nothingToRestoreQuestion(organOnStick);
    if (cm.MsgBox(again.text, again.style, again.title) != MsgAnswerCode::Yes) return false;
    if (!stickStillThere()) return false;
    r_.step(QString(), [&] {
        unnamableOnStick_.clear();
        stickFiles_ = FileLister::files(stick_->organFolder, ListPattern(), unnamableOnStick_);
    });
    return true;
}

bool RestoreRun::noticeUnnamable() {
    QStringList parts;
    if (!unnamableOnStick_.isEmpty())
        parts << backupplan::unnamableOnStickText(unnamableOnStick_, QStringLiteral("move")) +
                     QStringLiteral(" They stay on the THUMBDRIVE as they are.");
    if (!unnamableInBackup_.isEmpty())
        parts << QString::number(unnamableInBackup_.size()) +
                     QStringLiteral(
                         " files of the backup folder have names that are not valid "
                         "text, so this program cannot restore them: ") +
                     backupplan::quotedNames(unnamableInBackup_) +
                     QStringLiteral(". They stay in the backup folder.");
    if (parts.isEmpty()) return false;
    // Both texts, when present, go into one box, parted by CRCR.
    notice(parts.join(command_.cm().CRCR) + command_.cm().CRCR +
           QStringLiteral("Every other file is restored."));
    // True only when a box was shown, so run() rechecks the stick only then.
    return true;
}

bool RestoreRun::checkBeforeWriting() {
    if (!stickStillThere()) return false;
    QStringList unreadable;
    QList<qint64> newSizes;
    const auto everySource = [&](const QList<Write>& writes) {
        for (const Write& w : writes) {
            // Each source is opened once; one that cannot be opened is named in unreadable and
            // adds no size.
            const QString source = backupPath(w.source);
            const int fd =
                fs_.openAt(AT_FDCWD, QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                unreadable << w.source;
                continue;
            }
            // The size of the file just opened: no second search of the folder for it.
            struct stat st {};
            newSizes << (fs_.fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : 0);
            fs_.close(fd);
        }
    };
    everySource(plan_.organ);
    everySource(plan_.mp3);
    everySource(plan_.midi);
    QList<Write> others;
    // Other files keep their own name, so the name fills both fields of its Write.
    for (const QString& name : plan_.others) others.push_back({name, name});
    everySource(others);
    if (!stickStillThere()) return false;
    // One unreadable file refuses the whole restore; the box gives the count and the first name.
    if (!unreadable.isEmpty()) {
        notice(QString::number(unreadable.size()) +
               QStringLiteral(" files of the backup folder cannot be read, the first \"") +
               unreadable.front() + QStringLiteral("\".") + command_.cm().CRCR + kNothingChanged);
        return false;
    }
    QList<qint64> oldSizes;
    // The stick's current files, counted beside the new sizes in the space check.
    for (const QString& name : stickFiles_)
        oldSizes << sizeOrNone(fs_, pathInFolder(stick_->organFolder, name));
    const auto [freeBytes, clusterBytes] =
        w_.StickSpace ? w_.StickSpace(stick_->organFolder) : volumeSpace(stick_->organFolder);
    if (freeBytes >= 0 && !restoreplan::fitsOnStick(newSizes, oldSizes, freeBytes, clusterBytes)) {
        notice(QStringLiteral("The THUMBDRIVE has too little free space for the files of the "
                              "backup folder.") +
               command_.cm().CRCR + kNothingChanged);
        return false;
    }
    // A write-protected stick, or one mounted read-only, refuses the first change: it is
    // found before anything moves.
    if (!canWriteIn(fs_, stick_->organFolder)) {
        // A pulled stick also refuses writes, so a missing stick gets the stick-gone notice
        // instead of the read-only one.
        if (!stickStillThere()) return false;
        notice(stickNotWritableText() + command_.cm().CRCR + kNothingChanged);
        return false;
    }
    return true;
}

// ---- On the stick -------------------------------------------------------------------------

void RestoreRun::changeStick() {
    CodeModule& cm = command_.cm();
    RestoreWriter::Hooks hooks;
    hooks.progress = [this](const QString& name) { showProgress(name); };
    // This hook asks the platform directly and leaves stickGone_ alone; the writer's own outcome
    // reports a pulled stick.
    hooks.stickThere = [this] { return stillThere(*command_.cm().platform().drives, *stick_); };
    hooks.stickStill = [this] { return sameOrganFolder(*stick_); };
    hooks.askOnClash = [&cm](const QString& name) {
        const restoreplan::Question q = restoreplan::fileExistsQuestion(name);
        return cm.Ask(q.title, q.style, q.text);
    };
    RestoreWriter writer(r_, fs_, stick_->organFolder, backupFolder_, cm.RecycleBinFolder(), hooks);
    command_.progress().say(QStringLiteral("Preparing..."));
    // Nothing is written unless this move says the stick stays.
    const bool stickStays = writer.moveStickFilesToBin(stickFiles_);
    if (stickStays && !writer.outcome().keptOnStick.empty()) {
        const QString kept = recycle::keptNotice(writer.outcome().keptOnStick);
        r_.step(QString(), [&] { cm.MsgBox(kept, MsgStyleCode::Exclamation, kRestoreTitle); });
    }
    if (stickStays) {
        command_.progress().begin(static_cast<int>(plan_.writes()));
        writer.write(plan_);
    }
    stickGone_ = writer.outcome().stickGone;
    failed_ = writer.outcome().failed;
    movedToBin_ = writer.outcome().movedToBin;
}

void RestoreRun::reportEnd() {
    // Cleared here ahead of the guard, so a failure in the closing boxes is not answered by the
    // routine's handler.
    r_.onError = nullptr;
    command_.progress().rest();
    // A pulled stick is reported ahead of any failed copies.
    if (stickGone_)
        noticeStickGone(whereStickFilesAre());
    else if (failed_ > 0)
        notice(QString::number(failed_) +
               QStringLiteral(" files were not restored because their copy failed.") +
               command_.cm().CRCR + kWhereFilesAre);
}

// A stick pulled during the move into the bin leaves its files on both sides.
QString RestoreRun::whereStickFilesAre() const {
    const int total = static_cast<int>(stickFiles_.size());
    // With 10 files on the stick and 4 moved, the text says 4 of 10 are in the bin and the other 6
    // still on the stick.
    if (movedToBin_ == 0)
        return QStringLiteral(
            "None of the THUMBDRIVE's earlier files had been moved to the program's recycle "
            "bin yet: they are still on the THUMBDRIVE, and the backup folder is unchanged.");
    if (movedToBin_ < total)
        return QStringLiteral(
                   "%1 of the THUMBDRIVE's %2 earlier files are in the program's recycle bin; "
                   "the other %3 are still on the THUMBDRIVE. The backup folder is unchanged.")
            .arg(movedToBin_)
            .arg(total)
            .arg(total - movedToBin_);
    return QStringLiteral(
               "All %1 of the THUMBDRIVE's earlier files are in the program's recycle bin, and "
               "the backup folder is unchanged.")
        .arg(total);
}

// ---- Shared steps -------------------------------------------------------------------------

bool RestoreRun::stickThere() {
    // Once the stick is found gone, it stays gone for the rest of the run without asking the
    // platform again.
    if (stickGone_) return false;
    if (stillThere(*command_.cm().platform().drives, *stick_)) return true;
    stickGone_ = true;
    return false;
}

bool RestoreRun::stickStillThere() {
    if (stickThere()) return true;
    noticeStickGone(QStringLiteral("Nothing was changed."));
    return false;
}

void RestoreRun::noticeStickGone(const QString& whatStays) {
    command_.noticeStickRemoved(whatStays);
}

void RestoreRun::notice(const QString& text) {
    r_.step(QString(),
            [&] { command_.cm().MsgBox(text, MsgStyleCode::Exclamation, kRestoreTitle); });
}

void RestoreRun::noFilesFound() {
    r_.step(QString(), [&] {
        command_.cm().Ask(QStringLiteral("NO FILES FOUND"), MsgStyleCode::Information,
                          QStringLiteral("There are no files to restore."));
    });
}

void RestoreRun::showProgress(const QString& name) {
    // count_ rises by one per call from the writer and is shown against the plan's total files.
    ++count_;
    command_.progress().show(count_, restoreplan::progressText(name, count_, plan_.totalFiles));
}

QString RestoreRun::backupPath(const QString& name) const {
    return pathInFolder(backupFolder_, name);
}

}  // namespace qzn
