/*
 * Runs File > Delete, New Folder and Empty Recycle Bin. DeleteRun gathers the active list, the
 * folders and the recorded names into one request. recycle::planDelete turns that request into a
 * folder case, a file case or a nothing case. After its question, DeleteRun moves each file either
 * into the program's own bin or to the system trash. Files that stay are gathered in kept_ with a
 * reason and reported in one box at the end, and a stick found gone gives a single removed-stick
 * notice. Each risky step runs through the routine, so a failure reaches its error box.
 */
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "fileops/BackupStick.h"
#include "fileops/CommandContext.h"
#include "fileops/StickRemovedNotice.h"
#include "fileops/core/RecycleBin.h"
#include "fileops/core/RecycleNames.h"
#include "platform/desktop/MessageBox.h"
#include "platform/drives/core/DriveSystem.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/ScreenPointer.h"

namespace qzn {

namespace {

using recycle::Confirmation;
using recycle::DeleteKind;
using recycle::DeletePlan;
using recycle::Destination;
using recycle::KeptFile;
using recycle::KeptReason;

// Lists plain files matching *.* only. Sub-folders are not listed, so a folder can still hold
// entries after its listed files are recycled.
QStringList plainFilesOf(const QString& folder) {
    return listMatching(pathInFolder(folder, QStringLiteral("*.*")), ListKind::PlainFiles);
}

// One File > Delete: what it acts on is read once, before its question, and nothing
// clicked while it runs (its boxes and its progress let events through) changes that.
class DeleteRun {
public:
    DeleteRun(frmMain& w, CommandContext& command)
        : w_(w), command_(command), cm_(command.cm()), r_(command.routine()), fs_(command.fs()) {}

    void run() {
        const DeletePlan plan = recycle::planDelete(request());
        switch (plan.kind) {
            case DeleteKind::Folder:
                deleteFolder(plan);
                break;
            case DeleteKind::Files:
                if (plan.names.size() == 1)
                    deleteOneFile(plan);
                else
                    deleteSeveralFiles(plan);
                break;
            case DeleteKind::Nothing:
                // No file recorded for the active list: nothing is asked or removed.
                w_.refreshViews(r_, true);
                break;
        }
    }

private:
    QStringList stickRoots() const {
        QStringList roots;
        // With no stick present, the request carries no stick roots at all.
        if (!cm_.UsbPresent) return roots;
        if (command_.acceptedStick()) roots << command_.acceptedStick()->root;
        roots << w_.flbUSB->Path();
        return roots;
    }

    recycle::DeleteRequest request() const {
        recycle::DeleteRequest q;
        q.activeList = cm_.ActiveListName;
        q.highlightedFolder = w_.dirDocs->List(w_.dirDocs->ListIndex());
        q.computerFolder = w_.flbDocs->Path();
        q.thumbdriveFolder = w_.flbUSB->Path();
        q.recordedList = w_.SelectedListName;
        // Index 0 of SelectedFiles is not a name; names sit at indexes 1 to count. The clamp keeps
        // count inside the list. For example, a count of 7 with 4 entries reads names 1 to 3, and
        // a negative count reads none.
        const int count = std::clamp(w_.SelectedFileCount, 0, int(w_.SelectedFiles.size()) - 1);
        for (int i = 1; i <= count; ++i) q.recordedNames << w_.SelectedFiles[i];
        q.stickRoots = stickRoots();
        return q;
    }

    int ask(const Confirmation& c) { return cm_.Ask(c.title, c.style, c.text); }

    void deleteFolder(const DeletePlan& plan) {
        // Takes the last path part. A path with no slash gives -1 from lastIndexOf, so the whole
        // path is used.
        const QString name = plan.folder.mid(plan.folder.lastIndexOf(u'/') + 1);
        bool holdsFiles = false;
        // Whether the folder holds plain files decides the wording of the question and whether
        // files are recycled before the folder is removed.
        r_.step(QString(), [&] { holdsFiles = !plainFilesOf(plan.folder).isEmpty(); });
        // The tree's path is set before the question is asked, so it changes even when the answer
        // is No.
        r_.step(QString(), [&] {
            w_.dirDocs->setPath(
                recycle::treeFolderAfterFolderDelete(w_.dirDocs->Path(), plan.folder));
        });
        if (ask(recycle::folderConfirmation(name, holdsFiles)) != MsgAnswerCode::Yes) return;
        if (holdsFiles) {
            QStringList files;
            // The files are listed again after the answer, because the box let events through in
            // the meantime.
            r_.step(QString(), [&] { files = plainFilesOf(plan.folder); });
            recycleFiles(plan.folder, files, plan.destination, false);
        }
        // A folder that still holds a kept file stays; the notice names the file.
        if (kept_.empty())
            r_.step(QString(), [&] {
                // AT_REMOVEDIR removes only an empty directory, so any entry left inside makes
                // this call fail.
                if (fs_.unlinkAt(AT_FDCWD, QFile::encodeName(plan.folder).constData(),
                                 AT_REMOVEDIR) == 0)
                    return;
                // What is left is what the listing of plain files does not show: folders and
                // hidden files, which stay.
                if (errno == ENOTEMPTY || errno == EEXIST)
                    throw RuntimeError(Err::PathFileAccessError);
                throw RuntimeError::fromErrno(errno, true);
            });
        r_.step(QString(), [&] { w_.dirDocs->Refresh(); });
        reportKept(QStringLiteral("DELETE FOLDER"));
    }

    void deleteOneFile(const DeletePlan& plan) {
        // For one file there is no hourglass or progress bar. The record is cleared only on Yes,
        // while the views are refreshed either way.
        if (ask(recycle::filesConfirmation(plan.names)) == MsgAnswerCode::Yes) {
            recycleFiles(plan.folder, plan.names, plan.destination, false);
            forgetRecord();
        }
        w_.refreshViews(r_, true);
        reportKept(QStringLiteral("DELETE FILE"));
    }

    void deleteSeveralFiles(const DeletePlan& plan) {
        // The hourglass and progress bar go up, and pending events are handled, before the
        // question is asked.
        r_.step(QString(), [&] { showHourglass(); });
        command_.progress().begin(static_cast<int>(plan.names.size()));
        r_.step(QString(), [&] {
            QCoreApplication::processEvents();
            cm_.MsgAnswer = 0;
        });
        // On any answer other than Yes, nothing is refreshed or reported.
        if (ask(recycle::filesConfirmation(plan.names)) != MsgAnswerCode::Yes) return;
        recycleFiles(plan.folder, plan.names, plan.destination, true);
        forgetRecord();
        w_.refreshViews(r_, true);
        reportKept(QStringLiteral("DELETE FILE"));
    }

    // The record named files that are gone now, and the refreshed lists select nothing.
    void forgetRecord() {
        const int count = std::clamp(w_.SelectedFileCount, 0, int(w_.SelectedFiles.size()) - 1);
        // The names are cleared in place and the count is set to 0, so a later request() gathers
        // no names.
        for (int i = 1; i <= count; ++i) w_.SelectedFiles[i].clear();
        w_.SelectedFileCount = 0;
    }

    void showProgress(qsizetype index, const QString& name) {
        command_.progress().show(static_cast<int>(index + 1),
                                 QStringLiteral("Recycling file \"") + name + u'"');
    }

    void recycleFiles(const QString& folder, const QStringList& names, Destination destination,
                      bool withProgress) {
        // The stick is read before the first file moves, so every later check compares against the
        // stick present at the start.
        takeStick(folder, destination);
        // A folder counts as reachable while it is a directory and, for a stick folder, while the
        // same stick is in. When sameStick fails, it also sets stickGone_.
        const auto reachable = [this, folder] { return QFileInfo(folder).isDir() && sameStick(); };
        // A folder gone (a stick pulled out) keeps its files without a box for each.
        r_.onError = [reachable](const RuntimeError&) {
            return reachable() ? ErrorAction::Report : ErrorAction::Ignore;
        };
        QStringList paths;
        for (const QString& name : names) paths << pathInFolder(folder, name);
        // asked_ adds up across calls and gives the total in the notice of how many files went to
        // the bin.
        asked_ += paths.size();
        if (destination == Destination::OwnBin)
            moveToOwnBin(paths, reachable, withProgress);
        else
            moveToTrash(paths, reachable, withProgress);
        r_.onError = nullptr;
    }

    void moveToOwnBin(const QStringList& paths, const std::function<bool()>& reachable,
                      bool withProgress) {
        // Each move runs through the routine's step, and reachability is asked before each file.
        // Progress is shown only when the caller asks for it.
        BinMoveHooks hooks;
        hooks.step = [this](const std::function<void()>& fn) { return r_.step(QString(), fn); };
        hooks.sourcesReachable = reachable;
        if (withProgress)
            hooks.beforeEach = [&](qsizetype i, const QString& path) {
                showProgress(i, path.mid(path.lastIndexOf(u'/') + 1));
            };
        BinMoveOutcome outcome = moveIntoOwnBin(paths, cm_.RecycleBinFolder(), hooks, fs_);
        // moved_ counts the files now in the program's bin. The files moveIntoOwnBin kept are
        // added to kept_ with their reasons.
        moved_ += outcome.moved.size();
        for (KeptFile& k : outcome.kept) kept_.push_back(std::move(k));
    }

    void moveToTrash(const QStringList& paths, const std::function<bool()>& reachable,
                     bool withProgress) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (withProgress) showProgress(i, paths[i].mid(paths[i].lastIndexOf(u'/') + 1));
            // Once the folder is unreachable, this file and every file after it are kept as
            // FolderGone without being tried.
            if (!reachable()) {
                for (qsizetype j = i; j < paths.size(); ++j)
                    kept_.push_back({paths[j], KeptReason::FolderGone, QString()});
                return;
            }
            QString reason;
            // When the trash refuses a file, the file is kept with the reason Recycle gave, and
            // the loop goes on with the next file.
            if (!cm_.Recycle(paths[i], 1, Destination::SystemTrash, &reason))
                kept_.push_back({paths[i], KeptReason::TrashRefused, reason});
        }
    }

    // The stick files are deleted from, taken once the question is answered. A stick pulled
    // and another put in its place mounts at the same folder: the look before each file is
    // one stat of the organ folder, whose device and inode then differ.
    void takeStick(const QString& folder, Destination destination) {
        const std::optional<AcceptedStick>& accepted = command_.acceptedStick();
        // Only moves into the program's own bin from at or below the accepted stick's root count
        // as on the stick. A trash delete never checks the stick.
        onStick_ =
            destination == Destination::OwnBin && accepted && isAtOrBelow(folder, accepted->root);
        // stick_ may come back empty, in which case sameStick reports the stick as gone before the
        // first file.
        if (onStick_) stick_ = command_.stickInDrive();
    }

    bool sameStick() {
        // Off the stick the answer is always true. On the stick, a missing stick_ or a different
        // organ folder marks the stick gone, and stickGone_ stays true for the rest of the run.
        if (!onStick_ || (stick_ && sameOrganFolder(*stick_))) return true;
        stickGone_ = true;
        return false;
    }

    // A stick gone stops the delete with the one notice; the files it kept are on that stick
    // and need no list of their own.
    void noticeStickGone() {
        // Only FolderGone entries are dropped. Files the trash refused still appear in the kept
        // notice. For example, with 5 files asked and 2 moved, the notice reads "2 of the 5
        // files…".
        std::erase_if(kept_, [](const KeptFile& k) { return k.reason == KeptReason::FolderGone; });
        command_.noticeStickRemoved(
            moved_ == 0 ? nothingWasChanged()
                        : QStringLiteral("%1 of the %2 files are in the program's recycle bin; "
                                         "the others are still on the thumbdrive.")
                              .arg(moved_)
                              .arg(asked_));
    }

    void reportKept(const QString& title) {
        // The stick notice comes first; any files still kept then follow in one box under the
        // given title.
        if (stickGone_) noticeStickGone();
        const QString notice = recycle::keptNotice(kept_);
        if (notice.isEmpty()) return;
        r_.step(QString(), [&] { cm_.MsgBox(notice, MsgStyleCode::Exclamation, title); });
    }

    frmMain& w_;
    CommandContext& command_;
    CodeModule& cm_;
    Routine& r_;
    FileSystem& fs_;
    // Files not removed, each with its reason, gathered across every recycleFiles call of this
    // run.
    std::vector<KeptFile> kept_;
    bool onStick_ = false;
    // The stick read when the delete began; it is empty when the delete is off the stick or when
    // stickInDrive returned none.
    std::optional<BackupStick> stick_;
    bool stickGone_ = false;
    std::size_t moved_ = 0;
    qsizetype asked_ = 0;
};

}  // namespace

void frmMain::mnuFileDelete_Click() {
    // A Delete given while another command runs (through its event pump) waits for the user
    // to give it again.
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileDelete_Click"), [&](Routine& r) {
        const DefaultPointerOnExit pointer;
        CommandContext context = commandOn(*this, r, *CopyFileSystem);
        DeleteRun(*this, context).run();
    });
}

void frmMain::mnuFileNewFldr_Click() {
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileNewFldr_Click"), [&](Routine& r) {
        const QString title = QStringLiteral("CREATE NEW FOLDER");
        const QString parent = dirDocs->Path();
        QString name;
        r.step(QString(), [&] {
            name = cm_.platform().inputBox->ask(
                QStringLiteral("Please enter the NAME for the new folder that will be appended "
                               "to... ") +
                    cm_.CRCR + parent,
                title, QString());
        });
        // An empty name creates nothing. A refused name gets its notice. A usable name that is
        // already taken in the parent gets the existing-folder notice and is not created.
        switch (recycle::checkNewFolderName(name)) {
            case recycle::FolderNameCheck::Empty:
                break;
            case recycle::FolderNameCheck::Refused:
                r.step(QString(), [&] {
                    cm_.MsgBox(recycle::refusedFolderNameNotice(name), MsgStyleCode::Exclamation,
                               title);
                });
                break;
            case recycle::FolderNameCheck::Usable:
                if (nameTaken(parent, name, *cm_.platform().files)) {
                    r.step(QString(), [&] {
                        cm_.MsgBox(recycle::existingFolderNotice(name, parent),
                                   MsgStyleCode::Exclamation, title);
                    });
                    break;
                }
                r.step(QString(), [&] {
                    const QByteArray path = QFile::encodeName(pathInFolder(parent, name));
                    // A failure is thrown with its errno, so the step sends it to the error box.
                    if (cm_.platform().files->mkdirAt(AT_FDCWD, path.constData(), 0777) != 0)
                        throw RuntimeError::fromErrno(errno, true);
                });
                break;
        }
        // The tree is refreshed in every case, including when the name was empty or refused.
        r.step(QString(), [&] { dirDocs->Refresh(); });
    });
}

void frmMain::mnuFileEmpty_Click() {
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.mnuFileEmpty_Click"), [&](Routine& r) {
        DefaultPointerOnExit pointer;
        const Confirmation c = recycle::emptyBinConfirmation();
        if (cm_.Ask(c.title, c.style, c.text) != MsgAnswerCode::Yes) return;
        std::vector<KeptFile> kept;
        r.step(QString(), [&] { showHourglass(); });
        const QString bin = cm_.RecycleBinFolder();
        QStringList files;
        // If the listing fails, files stays empty and nothing is sent to the trash.
        r.step(QString(), [&] { files = plainFilesOf(bin); });
        for (const QString& name : files) {
            const QString path = pathInFolder(bin, name);
            QString reason;
            // Each file goes to the system trash one at a time. A refusal keeps that file with its
            // reason, and the loop goes on.
            if (!cm_.Recycle(path, 1, Destination::SystemTrash, &reason))
                kept.push_back({path, KeptReason::TrashRefused, reason});
        }
        r.step(QString(), [&] { flbDocs->Refresh(); });
        // The pointer is restored before the notice of kept files is shown.
        r.step(QString(), [&] { restoreDefaultPointer(); });
        const QString notice = recycle::keptNotice(kept);
        if (!notice.isEmpty())
            r.step(QString(), [&] { cm_.MsgBox(notice, MsgStyleCode::Exclamation, c.title); });
    });
}

}  // namespace qzn
