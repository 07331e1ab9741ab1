/*
 * Runs the Sort button's renaming of preset and recording files on the stick, and settles an
 * earlier sort that did not finish. run checks the stick, settles any earlier run and asks first.
 * It then lists the organ folder, reads each file's sort key, plans the new names and hands the
 * rows that move to a SortRun, which keeps its journal in the work folder. The organ folder's
 * device and inode are taken in the constructor. The routine's error handler sets stickGone_ once
 * sameStickStillThere fails, and the hooks given to SortRun then run no further step.
 */
#include "fileops/SortCommand.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "fileops/CommandContext.h"
#include "fileops/StickRemovedNotice.h"
#include "fileops/WriteCheck.h"
#include "fileops/core/BackupPlan.h"
#include "fileops/core/SortPlan.h"
#include "platform/desktop/MessageBox.h"
#include "platform/drives/core/FatAttributes.h"
#include "platform/files/core/FileLister.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/ListedNames.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/ScreenPointer.h"

namespace qzn {

namespace {

const QString kSortTitle = QStringLiteral("SORT PRESET AND RECORDING NAMES");
constexpr int kNotice = MsgStyleCode::OkOnly | MsgStyleCode::Exclamation;

// Milliseconds since the first call, from a timer started then; used when the window gives no sort
// clock.
std::int64_t processClockMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// A folder's device and inode; found stays false when the path cannot be read or is no folder.
struct Entry {
    dev_t device = 0;
    ino_t inode = 0;
    bool found = false;
};

Entry entryOf(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a folder gives the folder's own device and inode.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return {st.st_dev, st.st_ino, true};
}

// The stick as the journal records it: the accepted stick's letter, serial and label, and
// the organ folder the run works in.
StickIdentity stickIdentity(const std::optional<AcceptedStick>& accepted,
                            const QString& organFolder) {
    // Without an accepted stick only the organ folder is recorded; the letter, serial and label
    // stay empty.
    if (!accepted) return {QString(), QString(), QString(), organFolder};
    return {QString(accepted->letter), accepted->serial, accepted->label, organFolder};
}

}  // namespace

// Filled by readOrganFolder from one listing of the organ folder.
struct SortCommand::ListedFolder {
    // Plain files the presets' pattern and then the recordings' pattern take, each in the
    // order the folder hands its entries out: that order decides between equal names.
    QStringList presets;
    QStringList recordings;
    // Every entry, hidden ones and folders included.
    QStringList entries;
    // Files the sort would take whose names are no text: no path reaches them by such a
    // name, so they stay where they are, as they are.
    QList<QByteArray> unnamable;
};

SortCommand::SortCommand(frmMain& w, CommandContext& command, const QString& organFolder)
    : w_(w),
      command_(command),
      cm_(command.cm()),
      r_(command.routine()),
      fs_(command.fs()),
      stick_{stickIdentity(command.acceptedStick(),
                           organFolder.isEmpty() ? w.flbUSB->Path() : organFolder)} {
    // The folder's device and inode at this moment are what every later sameStickStillThere
    // compares against.
    const Entry at = entryOf(stick_.organFolder);
    stickDevice_ = at.device;
    stickEntry_ = at.inode;
    // A stick pulled out or swapped stops the run with one notice, not a box per file.
    r_.onError = [this](const RuntimeError&) {
        if (sameStickStillThere()) return ErrorAction::Report;
        stickGone_ = true;
        return ErrorAction::Ignore;
    };
}

QString SortCommand::workFolder(const CodeModule& cm) {
    return cm.DocumentsFolder + QStringLiteral("/FileSorting");
}

std::int64_t SortCommand::nowMs() const {
    return w_.SortClockMs ? w_.SortClockMs() : processClockMs();
}

// True only while a stick is present, the command's accepted stick equals the window's, and the
// organ folder is still a folder with the recorded device and inode. A folder at the same path on
// another mount differs in device or inode and counts as gone.
bool SortCommand::sameStickStillThere() const {
    const std::optional<AcceptedStick>& accepted = command_.acceptedStick();
    if (!cm_.UsbPresent || !accepted || w_.acceptedStick != accepted) return false;
    const Entry now = entryOf(stick_.organFolder);
    return now.found && now.device == stickDevice_ && now.inode == stickEntry_;
}

void SortCommand::noticeStickGone() {
    command_.noticeStickRemoved(
        QStringLiteral("Plug the same thumbdrive in again: the sort is then offered for "
                       "completion or undo. No file is lost."));
}

void SortCommand::noticeUnfinished() {
    cm_.MsgBox(QStringLiteral("The sort could not finish. Every file is kept on the thumbdrive "
                              "or in the folder ") +
                   workFolder(cm_) + u'.' + cm_.CRCR +
                   QStringLiteral("The next Sort offers to complete or undo it."),
               kNotice, kSortTitle);
}

// Returns true when it showed the list. It runs closingSteps before its box, so a caller that gets
// true returns at once, without closing again or showing its own end box. A file with no given
// name is reported as not found.
bool SortCommand::noticeDisplaced(const SortRun& run) {
    if (run.displaced().empty()) return false;
    closingSteps();
    QStringList lines;
    for (const SortRun::Displaced& file : run.displaced())
        lines << file.key + (file.givenName.isEmpty()
                                 ? QStringLiteral(" was not found on the thumbdrive")
                                 : QStringLiteral(" is now ") + file.givenName);
    cm_.MsgBox(QStringLiteral("Other files had taken the names these files were to get on the "
                              "thumbdrive, so they were given free names:") +
                   cm_.CRCR + lines.join(cm_.CR) + cm_.CRCR +
                   QStringLiteral("Their safety copies are kept in the folder ") + workFolder(cm_) +
                   u'.',
               kNotice, kSortTitle);
    return true;
}

void SortCommand::noticeUnnamable(const QList<QByteArray>& unnamable) {
    if (unnamable.isEmpty()) return;
    cm_.MsgBox(backupplan::unnamableOnStickText(unnamable, QStringLiteral("sort")) + cm_.CRCR +
                   QStringLiteral("They stay on the THUMBDRIVE as they are; every other file is "
                                  "sorted."),
               kNotice, kSortTitle);
}

// Runs before each final box and, in run, once more after the completion box.
void SortCommand::closingSteps() {
    r_.step(QString(), [&] { w_.sbarPanels[2]->clear(); });
    restoreDefaultPointer();
    command_.progress().rest();
    // The refresh command's steps; a stick pulled out gives its one notice and no box of
    // its list as well.
    w_.refreshViews(r_, true);
}

SortRun::Hooks SortCommand::hooks() {
    SortRun::Hooks h;
    // Once stickGone_ is set, no step reaches the routine, so nothing more is done on the stick.
    h.step = [this](const QString& task, const std::function<void()>& fn) {
        if (stickGone_) return false;
        return r_.step(task, fn);
    };
    h.progress = [this](const QString& text, int value) { command_.progress().show(value, text); };
    h.pump = [] { QCoreApplication::processEvents(); };
    // The flag is checked first; otherwise the stick is looked at afresh.
    h.stickGone = [this] { return stickGone_ || !sameStickStillThere(); };
    h.reached = [this](const QString& point) {
        if (w_.SortPointReached) w_.SortPointReached(point);
    };
    return h;
}

// Lists the organ folder through an open handle inside one routine step, so any failure fails the
// whole listing and returns false.
bool SortCommand::readOrganFolder(ListedFolder& out) {
    return r_.step(QStringLiteral("List the folder ") + stick_.organFolder, [&] {
        out = {};
        Fd folder(fs_.openAt(AT_FDCWD, QFile::encodeName(stick_.organFolder).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid()) throw RuntimeError::fromErrno(errno, true);
        QList<QByteArray> names;
        if (fs_.listFolder(folder.get(), names) != 0) throw RuntimeError::fromErrno(errno);
        const bool onFat = isOnFatFileSystem(folder.get());
        for (const QByteArray& native : names) {
            const QString name = QFile::decodeName(native);
            // Every name goes into entries before any filter, so hidden files, folders and names
            // of other kinds are still known to the plan.
            out.entries << name;
            // For example, "SONG.01G" is a preset, "SONG.01R" a recording, and "SONG.TXT" neither,
            // so it is only listed in entries.
            const bool preset = wildcardMatches(QStringLiteral("*.??G"), name);
            if (!preset && !wildcardMatches(QStringLiteral("*.??R"), name)) continue;
            if (hiddenByName(name) ||
                (onFat && hasFatHiddenOrSystemAttribute(folder.get(), native)))
                continue;
            struct stat st {};
            // Links are not followed, so a link to a file is no plain file and is left out.
            if (fs_.statAt(folder.get(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                throw RuntimeError::fromErrno(errno);
            if (!S_ISREG(st.st_mode)) continue;
            // Checked last, so the unnamable list holds only plain files the sort would otherwise
            // take.
            if (!FileLister::readsAsText(native)) {
                out.unnamable << native;
                continue;
            }
            (preset ? out.presets : out.recordings) << name;
        }
    });
}

void SortCommand::run() {
    // A new sort needs the same stick, and settleEarlierRun returns true only when no earlier sort
    // is pending.
    if (!cm_.UsbPresent || !sameStickStillThere()) return;
    if (!settleEarlierRun(Origin::SortButton)) return;
    if (!confirmSort()) return;
    // Timing starts after the question, so time spent answering is not counted.
    const std::int64_t startMs = nowMs();
    showHourglass();

    ListedFolder listed;
    if (!readOrganFolder(listed)) {
        if (stickGone_) noticeStickGone();
        closingSteps();
        return;
    }
    noticeUnnamable(listed.unnamable);
    std::vector<sortplan::ListedFile> files;
    // readSortKeys fails only when the stick changed, so its failure is always told as a pulled
    // stick.
    if (!readSortKeys(listed, files)) {
        noticeStickGone();
        closingSteps();
        return;
    }
    const sortplan::SortPlan plan = planSort(files, listed.entries);
    // Names held by files outside the sort stop the run before any file is touched.
    if (!plan.blockedNames.isEmpty()) {
        closingSteps();
        cm_.MsgBox(QStringLiteral("The sort was not started: these names are already taken on "
                                  "the thumbdrive by files it does not sort:") +
                       cm_.CRCR + listedNames(plan.blockedNames, cm_.CR),
                   kNotice, kSortTitle);
        return;
    }
    // When renameInOrder returns false it has already closed and given its notice.
    if (!renameInOrder(plan)) return;
    closingSteps();
    const std::int64_t endMs = nowMs();
    // Whole seconds by integer division: 61999 ms shows "Elapsed time: 61 seconds".
    cm_.Ask(kSortTitle, MsgStyleCode::OkOnly | MsgStyleCode::Information,
            QStringLiteral("Sorting complete") + cm_.CRCR + QStringLiteral("Elapsed time: ") +
                QString::number((endMs - startMs) / 1000) + QStringLiteral(" seconds"));
    closingSteps();
}

bool SortCommand::confirmSort() {
    // The question goes through the shared MsgTitle, MsgStyle and MsgText fields and is then shown
    // from them.
    cm_.MsgTitle = kSortTitle;
    cm_.MsgStyle = MsgStyleCode::YesNo | MsgStyleCode::Question;
    cm_.MsgText = QStringLiteral(
                      "This process will scan all Preset and Music Resording files and sort them "
                      "alphabetically.") +
                  cm_.CRCR + QStringLiteral("This process should only take a couple minutes.") +
                  cm_.CRCR + QStringLiteral("Do you want to continue?");
    if (cm_.MsgBox(cm_.MsgText, cm_.MsgStyle, cm_.MsgTitle) != MsgAnswerCode::Yes) {
        closingSteps();
        return false;
    }
    // Swapped while the question was open: this sort never started, so nothing is offered.
    if (!sameStickStillThere()) {
        command_.noticeStickRemoved(nothingWasChanged());
        return false;
    }
    return true;
}

bool SortCommand::readSortKeys(const ListedFolder& listed,
                               std::vector<sortplan::ListedFile>& files) {
    // Presets are read before recordings, into the same list, and the stick is checked once more
    // after the last file.
    if (!readKeys(listed.presets, QStringLiteral("READING PRESETS: "), files) ||
        !readKeys(listed.recordings, QStringLiteral("READING RECORDINGS: "), files) ||
        !sameStickStillThere())
        return false;
    command_.progress().say(QString());
    return true;
}

// The counter is the size of the whole list, so after 3 presets the first recording shows "READING
// RECORDINGS: 4".
bool SortCommand::readKeys(const QStringList& names, const QString& text,
                           std::vector<sortplan::ListedFile>& files) {
    for (const QString& name : names) {
        // The stick is looked at before each file is read, so a pull stops reading at the next
        // file.
        if (!sameStickStillThere()) return false;
        // The key is what the window's GetPresetName gives for the file's path, passed through its
        // CheckName.
        files.push_back({name, w_.CheckName(w_.GetPresetName(stick_.organFolder + u'/' + name))});
        command_.progress().say(text + QString::number(files.size()));
        QCoreApplication::processEvents();
        if (w_.SortPointReached) w_.SortPointReached(QStringLiteral("read ") + name);
    }
    return true;
}

sortplan::SortPlan SortCommand::planSort(const std::vector<sortplan::ListedFile>& files,
                                         const QStringList& entries) {
    const int n = static_cast<int>(files.size());
    if (n > 0) command_.progress().begin(n);
    // The plan's loop shows its progress only when the whole percent changes.
    QString shown;
    // row is 0-based, so the bar shows row + 1 of n. Equal texts are skipped, so the bar is
    // redrawn only when its text changes.
    sortplan::SortPlan plan = sortplan::makeSortPlan(files, entries, [&](qsizetype row) {
        const QString text = QStringLiteral("SORTING FILES: ") + sortplan::percentText(row + 1, n);
        if (text == shown) return;
        shown = text;
        command_.progress().show(static_cast<int>(row + 1), text);
    });
    if (w_.SortPointReached) w_.SortPointReached(QStringLiteral("sorted"));
    return plan;
}

bool SortCommand::renameInOrder(const sortplan::SortPlan& plan) {
    // Only rows that change a file's name go into the journal, which starts in the Copying stage.
    SortJournal journal{stick_, SortJournal::Stage::Copying, {}};
    for (const sortplan::SortRow& row : plan.rows)
        if (row.moves()) journal.rows.push_back(row);
    // Already in order: nothing is written, not even the writability check, and run goes on to
    // report completion.
    if (journal.rows.empty()) return true;
    if (!stickWritable()) return false;
    command_.progress().setTotal(static_cast<int>(journal.rows.size()));
    // SortRun works from the journal and the work folder; if begin fails, the only notice shown is
    // for a lost stick.
    SortRun sortRun(journal, workFolder(cm_), fs_, hooks());
    if (!sortRun.begin()) {
        if (stickGone_) noticeStickGone();
        closingSteps();
        return false;
    }
    const SortRun::Outcome outcome = sortRun.complete();
    // A completed run with displaced files returns false, so run skips its own completion box; the
    // list of those files is shown instead.
    if (outcome == SortRun::Outcome::Completed && noticeDisplaced(sortRun)) return false;
    if (outcome != SortRun::Outcome::Completed) {
        closingSteps();
        if (outcome == SortRun::Outcome::StickGone) noticeStickGone();
        if (outcome == SortRun::Outcome::Unfinished) noticeUnfinished();
        if (outcome == SortRun::Outcome::Undone)
            cm_.MsgBox(QStringLiteral("The sort was stopped. Every file keeps the name it "
                                      "had before."),
                       kNotice, kSortTitle);
        return false;
    }
    return true;
}

bool SortCommand::stickWritable() {
    // A look at the stick before the sort's own work, so it asks the stick itself rather than
    // the file system the sort's steps go through.
    if (canWriteIn(*cm_.platform().files, stick_.organFolder)) return true;
    // The window is closed before the box, which tells a pulled or swapped stick apart from a
    // stick that cannot be written.
    closingSteps();
    if (!sameStickStillThere())
        command_.noticeStickRemoved(nothingWasChanged());
    else
        cm_.MsgBox(stickNotWritableText() + cm_.CRCR + nothingWasChanged(), kNotice, kSortTitle);
    return false;
}

// On a stick's arrival, a leftover folder without a record and a run of another stick stay silent;
// an unreadable record is still reported.
void SortCommand::offerEarlierRun() {
    if (!cm_.UsbPresent || !sameStickStillThere()) return;
    settleEarlierRun(Origin::Arrival);
}

// Returns true only when no earlier sort is pending: there is no work folder, or an empty one it
// could remove. Every other case returns false, even after settling, so a Sort click that settles
// an earlier run does not start a new one.
bool SortCommand::settleEarlierRun(Origin origin) {
    const QString folder = workFolder(cm_);
    if (!QFileInfo::exists(folder)) return true;
    const QString journalPath = folder + u'/' + kSortJournalName;
    const std::optional<SortJournal> journal = SortJournal::load(journalPath);
    // A journal file that exists but does not load stops every sort until the folder is cleared by
    // hand.
    if (!journal && QFileInfo::exists(journalPath)) {
        // Nothing it names is trusted: it may point anywhere.
        cm_.MsgBox(QStringLiteral("The record of an earlier sort in the folder ") + folder +
                       QStringLiteral(" cannot be read, so no file was changed.") + cm_.CRCR +
                       QStringLiteral("Move the files it holds elsewhere, remove the folder and "
                                      "sort again."),
                   kNotice, kSortTitle);
        return false;
    }
    if (!journal) {
        // An empty work folder is what a run leaves when only its last removal failed.
        if (QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot) &&
            QDir().rmdir(folder))
            return true;
        if (origin == Origin::SortButton)
            cm_.MsgBox(QStringLiteral("The folder ") + folder +
                           QStringLiteral(" is left from an earlier sort and holds no record of "
                                          "it.") +
                           cm_.CRCR +
                           QStringLiteral("Move the files it holds elsewhere, remove the folder "
                                          "and sort again."),
                       kNotice, kSortTitle);
        return false;
    }
    // A journal of another stick blocks sorting any stick until that one is back.
    if (!journal->stick.sameStick(stick_)) {
        if (origin == Origin::SortButton)
            cm_.MsgBox(QStringLiteral("An earlier sort of the thumbdrive \"") +
                           journal->stick.label + QStringLiteral("\" did not finish.") + cm_.CRCR +
                           QStringLiteral("Plug that thumbdrive in to complete or undo it; until "
                                          "then no other thumbdrive can be sorted."),
                       kNotice, kSortTitle);
        return false;
    }
    const int answer = cm_.MsgBox(
        QStringLiteral("An earlier sort of this thumbdrive did not finish.") + cm_.CRCR +
            QStringLiteral("Yes completes the sort. No gives every file back the name it had "
                           "before.") +
            cm_.CRCR + QStringLiteral("Cancel leaves the files as they are for now."),
        MsgStyleCode::YesNoCancel | MsgStyleCode::Question, kSortTitle);
    if (answer == MsgAnswerCode::Cancel) return false;
    // The stick is looked at again, since it may have gone while the question was open.
    if (!sameStickStillThere()) {
        noticeStickGone();
        return false;
    }
    SortJournal resumed = *journal;
    // The stick may be mounted elsewhere now.
    resumed.stick.organFolder = stick_.organFolder;
    // No undoes and Yes completes; the last argument marks this as an earlier run for the end
    // notice.
    execute(resumed, answer == MsgAnswerCode::No, true);
    return false;
}

// Completes or undoes the journal's rows with a fresh SortRun and shows one end notice for the
// outcome.
void SortCommand::execute(SortJournal& journal, bool undo, bool earlierRun) {
    showHourglass();
    command_.progress().begin(static_cast<int>(journal.rows.size()));
    SortRun sortRun(journal, workFolder(cm_), fs_, hooks());
    const SortRun::Outcome outcome = undo ? sortRun.undo() : sortRun.complete();
    const bool settled =
        outcome == SortRun::Outcome::Completed || outcome == SortRun::Outcome::Undone;
    // When noticeDisplaced returns true it has already closed and told the outcome.
    if (settled && noticeDisplaced(sortRun)) return;
    closingSteps();
    switch (outcome) {
        case SortRun::Outcome::Completed:
            cm_.MsgBox(QStringLiteral("Sorting complete"), MsgStyleCode::Information, kSortTitle);
            break;
        case SortRun::Outcome::Undone:
            // earlierRun picks the wording: the undo of an earlier sort, or a stop of this one.
            cm_.MsgBox(earlierRun ? QStringLiteral("Every file has the name it had before the "
                                                   "sort again.")
                                  : QStringLiteral("The sort was stopped. Every file keeps the "
                                                   "name it had before."),
                       kNotice, kSortTitle);
            break;
        case SortRun::Outcome::StickGone:
            noticeStickGone();
            break;
        case SortRun::Outcome::Unfinished:
            noticeUnfinished();
            break;
    }
}

}  // namespace qzn
