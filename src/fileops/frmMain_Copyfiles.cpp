#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <deque>
#include <optional>

#include "fileops/CommandContext.h"
#include "fileops/core/CopyNaming.h"
#include "fileops/core/StagedCopies.h"
#include "platform/desktop/MessageBox.h"
#include "platform/drives/core/DriveSystem.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/ScreenPointer.h"
#include "thumbdrive/core/OrganFolder.h"

namespace qzn {

namespace {

using organnames::CopyDirection;
using organnames::CopyRunState;
using organnames::EntryNames;

constexpr int kAddPresetsButton = 3;

std::optional<CopyDirection> namingOf(const QString& Direction) {
    if (Direction == QLatin1String("RIGHT")) return CopyDirection::Right;
    if (Direction == QLatin1String("LEFT")) return CopyDirection::Left;
    if (Direction == QLatin1String("DIFF")) return CopyDirection::Diff;
    if (Direction == QLatin1String("flbDocs") || Direction == QLatin1String("flbUSB"))
        return CopyDirection::SameFolder;
    return std::nullopt;
}

// Every entry counts as taken, hidden ones and folders included, in any letter case.
EntryNames entriesOf(const QString& folder) {
    return EntryNames(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot));
}

// What one run did, for the closing notice.
struct RunTally {
    int placed = 0;
    int passedOver = 0;   // no name can be told on the other side
    int failed = 0;       // a copy whose failure was answered Ignore
    int beyondRange = 0;  // placed under an organ number the organ does not list
    bool folderGone = false;
};

QString closingNotice(const RunTally& t) {
    QStringList lines;
    if (t.passedOver > 0)
        lines << QString::number(t.passedOver) +
                     QStringLiteral(
                         " files were not copied: their organ series cannot be told "
                         "from their names.");
    if (t.failed > 0)
        lines << QString::number(t.failed) +
                     QStringLiteral(" files were not copied because their copy failed.");
    if (t.beyondRange > 0)
        lines << QString::number(t.beyondRange) +
                     QStringLiteral(" copied files carry organ numbers the organ will not show.");
    return lines.join(QStringLiteral("\r\r"));
}

// One run of the copy engine over the recorded names: the copies are staged, written out and
// placed in batches, each failure with its own box; then the closing notices and the refresh.
class CopyRun {
public:
    CopyRun(frmMain& w, CommandContext& command, const QString& Direction,
            const QString& sourceFolder, const QString& targetFolder)
        : w_(w),
          command_(command),
          cm_(command.cm()),
          r_(command.routine()),
          fs_(command.fs()),
          Direction_(Direction),
          naming_(namingOf(Direction)),
          sourceFolder_(sourceFolder),
          targetFolder_(targetFolder),
          askEachDuplicate_(Direction == w.cm().ActiveListName) {}

    void run(const QStringList& names) {
        // What an interrupted earlier run left in the target folder goes before this run
        // writes there.
        removeLeftoverCopyTemporaries(targetFolder_, fs_);
        command_.progress().begin(static_cast<int>(names.size()));
        // The target folder is read once; each chosen name is added to it, and a name
        // someone else took meanwhile is found by the placing, which never replaces.
        entries_ = entriesOf(targetFolder_);
        // A folder that can no longer be reached (a stick pulled out) ends the run with one
        // notice instead of one error box for each file left.
        r_.onError = [this](const RuntimeError& e) { return onError(e); };
        openStaging(names.size());
        copyAll(names);
        // A stick pulled after the last copy was placed ends the run as one pulled during it.
        if (!foldersReachable()) tally_.folderGone = true;
        if (staged_) {
            tally_.placed = staged_->placed();
            tally_.beyondRange = staged_->beyondRange();
        }
        r_.onError = nullptr;
        if (tally_.folderGone) noticeFolderGone();
        updateStickButtons();
        closingBoxes();
        tidyUp();
    }

private:
    enum class Phase { Staging, WritingOut, Placing };

    bool foldersReachable() const {
        return QFileInfo(sourceFolder_).isDir() && QFileInfo(targetFolder_).isDir();
    }

    ErrorAction onError(const RuntimeError&) {
        if (foldersReachable()) {
            if (phase_ == Phase::Staging) settleStaged();
            if (!tally_.folderGone) return ErrorAction::Report;
        }
        tally_.folderGone = true;
        return ErrorAction::Ignore;
    }

    // Without a naming for the direction nothing is staged and every file is passed over.
    void openStaging(qsizetype count) {
        if (!naming_) return;
        const bool opened = r_.step(QString(), [&] {
            staged_.emplace(targetFolder_, fs_, *naming_, cm_.NumberSeq, entries_, state_,
                            [this](const QString& name) {
                                const QString source = pathInFolder(sourceFolder_, name);
                                return [this, source] {
                                    return w_.CheckName(w_.GetPresetName(source));
                                };
                            });
        });
        if (!opened && !tally_.folderGone) tally_.failed = static_cast<int>(count);
    }

    void copyAll(const QStringList& names) {
        try {
            for (qsizetype i = 0; i < names.size() && !tally_.folderGone; ++i)
                if (!copyOne(i, names[i])) break;
            if (tally_.folderGone)
                placeStagedQuietly();
            else
                settleStaged();
        } catch (...) {
            // Abort, or a failure with the error box turned off: the copies staged before the
            // failing file are kept; after a failure to write out or place, those not yet
            // placed are not.
            if (phase_ == Phase::Staging)
                placeStagedQuietly();
            else
                dropAllStaged();
            throw;
        }
    }

    // Stages the copy of one file; false when the run ends here.
    bool copyOne(qsizetype i, const QString& name) {
        command_.progress().show(static_cast<int>(i + 1),
                                 QStringLiteral("Copying file \"") + name + u'"');
        // The pump may have delivered the removal of the stick.
        if (!foldersReachable()) {
            tally_.folderGone = true;
            return false;
        }
        if (!staged_) {
            if (!naming_) ++tally_.passedOver;
            return true;
        }
        if (*naming_ == CopyDirection::SameFolder && askEachDuplicate_ && !confirmDuplicate())
            return false;
        const CopyRunState before = state_;
        const qsizetype stagedBefore = staged_->size();
        const bool done = r_.step(QString(), [&] {
            state_ = before;
            showHourglass();
            if (!staged_->stage(name, pathInFolder(sourceFolder_, name)).targetName)
                ++tally_.passedOver;
        });
        if (staged_->size() > stagedBefore)
            stagedDuplicates_.push_back(state_.DuplicateCount - before.DuplicateCount);
        if (!done && !tally_.folderGone) ++tally_.failed;
        if (staged_->full()) placeStaged();
        return true;
    }

    // The question before each duplicate in the folder itself; the copies before it are on
    // the disk while it is open.
    bool confirmDuplicate() {
        settleStaged();
        if (tally_.folderGone) return false;
        const int answer = cm_.MsgBox(
            QStringLiteral("Do you want to make a duplicate file in the \"") + targetFolder_ +
                QStringLiteral("\" folder?"),
            MsgStyleCode::YesNo | MsgStyleCode::Question, QStringLiteral("DUPLICATE FILE"));
        return answer == MsgAnswerCode::Yes;
    }

    // Writes the staged copies out, places them and writes their names out, each failure
    // with its own box. Data that may not be on the disk never gets a final name.
    void placeStaged() {
        if (!staged_ || staged_->empty()) return;
        phase_ = Phase::WritingOut;
        if (!r_.step(QString(), [&] { staged_->writeOut(); })) {
            if (!tally_.folderGone) tally_.failed += static_cast<int>(staged_->size());
            dropAllStaged();
        }
        phase_ = Phase::Placing;
        while (!staged_->empty() && !tally_.folderGone) {
            if (r_.step(QString(), [&] { staged_->placeOldest(); })) {
                oldestPlaced();
            } else {
                if (!tally_.folderGone) ++tally_.failed;
                dropOldestStaged();
            }
        }
        dropAllStaged();
        phase_ = Phase::Staging;
    }

    // Before any box and at the end, the names placed are written out as well: a stick
    // pulled while a box is open, or the end of the program on Abort, keeps every copy the
    // user saw done.
    void settleStaged() {
        placeStaged();
        if (!staged_ || tally_.folderGone || staged_->placed() == placedWrittenOut_) return;
        phase_ = Phase::WritingOut;
        if (r_.step(QString(), [&] { staged_->flush(); })) placedWrittenOut_ = staged_->placed();
        phase_ = Phase::Staging;
    }

    // Once the run is stopped, the copies staged before the stop are still placed where they
    // can be, without a box each, and written out.
    void placeStagedQuietly() {
        if (!staged_) return;
        try {
            if (!staged_->empty()) staged_->writeOut();
            while (!staged_->empty()) {
                try {
                    staged_->placeOldest();
                    oldestPlaced();
                } catch (const RuntimeError&) {
                    dropOldestStaged();
                }
            }
            if (staged_->placed() > 0) staged_->flush();
        } catch (const RuntimeError&) {
            dropAllStaged();  // nothing more can be done for a folder that is gone
        }
    }

    // The taken names each staged copy met, in the order the copies wait to be placed, and
    // their sum over the copies placed: a run that stopped reports the duplicates it made.
    void oldestPlaced() {
        if (stagedDuplicates_.empty()) return;
        placedDuplicates_ += stagedDuplicates_.front();
        stagedDuplicates_.pop_front();
    }
    void dropOldestStaged() {
        staged_->dropOldest();
        if (!stagedDuplicates_.empty()) stagedDuplicates_.pop_front();
    }
    void dropAllStaged() {
        staged_->dropAll();
        stagedDuplicates_.clear();
    }

    void noticeFolderGone() {
        r_.step(QString(), [&] {
            cm_.MsgBox(QStringLiteral("The copy stopped: the folder \"") +
                           (QFileInfo(sourceFolder_).isDir() ? targetFolder_ : sourceFolder_) +
                           QStringLiteral("\" can no longer be reached. The files already "
                                          "copied stay."),
                       MsgStyleCode::Exclamation, QStringLiteral("COPY STOPPED"));
        });
    }

    // The stick may be gone by now: the removal's own handling clears what it showed, so the
    // closing steps pass over it instead of reporting it.
    QString stickRoot() const {
        if (!command_.acceptedStick()) return QString();
        const AcceptedStick& stick = *command_.acceptedStick();
        const bool mounted = cm_.platform().drives->rootOf(stick.letter) == stick.root;
        return mounted && QFileInfo(stick.root).isDir() ? stick.root : QString();
    }

    void updateStickButtons() {
        if (!tally_.folderGone && !stickRoot().isEmpty())
            r_.step(QString(),
                    [&] { w_.AnalyzeContent(QString(command_.acceptedStick()->letter)); });
        bool organFiles = false;
        r_.step(QString(), [&] {
            const QString root = stickRoot();
            if (root.isEmpty()) return;
            const QString folder = findOrganFolder(root);
            organFiles =
                !folder.isEmpty() &&
                !listMatchingAny(folder, {QStringLiteral("*.?pg"), QStringLiteral("*.?mr")},
                                 ListKind::PlainFiles)
                     .isEmpty();
        });
        r_.step(QString(), [&] {
            if (!organFiles)
                w_.setCommandEnabled(w_.btnUSB_Docs[kAddPresetsButton], false);
            else
                w_.setCommandEnabled(w_.btnSort, true);
        });
    }

    void closingBoxes() {
        // Names met by copies that never got to the folder made no duplicate files.
        const int duplicates = tally_.folderGone ? placedDuplicates_ : state_.DuplicateCount;
        if (duplicates > 0)
            r_.step(QString(), [&] {
                cm_.Ask(QStringLiteral("DUPLICATE FILES"), MsgStyleCode::Information,
                        QStringLiteral("There are ") + QString::number(duplicates) +
                            QStringLiteral(" duplicate files marked with (#)"));
            });
        const QString notice = closingNotice(tally_);
        if (!notice.isEmpty())
            r_.step(QString(), [&] {
                cm_.MsgBox(notice, MsgStyleCode::Exclamation, QStringLiteral("COPY FILES"));
            });
    }

    void tidyUp() {
        r_.step(QString(), [&] { w_.ClipboardSource = 0; });
        command_.progress().rest();
        r_.step(QString(), [&] { w_.sbarPanels[2]->clear(); });
        refreshAfterTheRun();
        r_.step(QString(), [&] { restoreDefaultPointer(); });
    }

    // After the one notice of a folder that is gone, its list waits for the removal's own
    // handling instead of raising an error box of its own. The stick may also go after the
    // run's last look at it, while a closing box is open: the refresh then passes over its
    // list, and when the copy's own folder went with it, the command gives its one notice.
    void refreshAfterTheRun() {
        bool goneSince = !tally_.folderGone && stickPulled() && !foldersReachable();
        r_.onError = [&](const RuntimeError&) {
            if (!stickPulled()) return ErrorAction::Report;
            goneSince = !tally_.folderGone && !foldersReachable();
            return ErrorAction::Ignore;
        };
        w_.refreshViews(r_, tally_.folderGone || stickPulled());
        r_.onError = nullptr;
        if (goneSince)
            command_.noticeStickRemoved(QStringLiteral(
                "The copy had ended before it was removed: the files it copied stay."));
    }

    bool stickPulled() const { return command_.acceptedStick() && stickRoot().isEmpty(); }

    frmMain& w_;
    CommandContext& command_;
    CodeModule& cm_;
    Routine& r_;
    FileSystem& fs_;
    const QString Direction_;
    const std::optional<CopyDirection> naming_;
    // Commands that the event pump lets run between two files may record a new copy; this
    // run keeps the folders it started with.
    const QString sourceFolder_;
    const QString targetFolder_;
    // Whether each duplicate is asked for, as the list the copy started in says: a click in
    // the other list meanwhile makes no duplicate without its question.
    const bool askEachDuplicate_;
    EntryNames entries_;
    CopyRunState state_;
    std::optional<StagedCopies> staged_;
    Phase phase_ = Phase::Staging;
    int placedWrittenOut_ = 0;
    RunTally tally_;
    std::deque<int> stagedDuplicates_;
    int placedDuplicates_ = 0;
};

}  // namespace

void frmMain::Copyfiles(const QString& Direction) {
    int count = SelectedFileCount;
    if (count == 0) count = SelectedFiles[0].toInt();
    count = std::clamp(count, 0, static_cast<int>(SelectedFiles.size()) - 1);
    QStringList names;
    for (int i = 1; i <= count; ++i) names << SelectedFiles[i];
    copyFileNames(Direction, names);
}

void frmMain::copyFileNames(const QString& Direction, const QStringList& recorded) {
    // The run keeps the names it was given: a drag or a Copy between two files records new
    // ones in the very list it may have been handed.
    const QStringList names = recorded;
    // Nothing recorded: nothing to copy and nothing to report.
    if (names.isEmpty()) return;
    FileSystem& fs = *CopyFileSystem;
    DefaultPointerOnExit pointerGuard;
    const QString sourceFolder = CopySourceFolder;
    const QString targetFolder = CopyTargetFolder;
    bool ended = false;
    runRoutine(cm_, QStringLiteral("frmMain.Copyfiles"), [&](Routine& r) {
        CommandContext command = commandOn(*this, r, fs);
        CopyRun(*this, command, Direction, sourceFolder, targetFolder).run(names);
        ended = true;
    });
    // A run left on Abort (in debug mode) skipped its closing steps: its bar and panel 1 go
    // with its context, and the folder's panel goes all the same.
    if (!ended) sbarPanels[2]->clear();
}

}  // namespace qzn
