#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "fileops/SortRun.h"
#include "fileops/core/SortJournal.h"
#include "shell/AcceptedStick.h"

namespace qzn {

class CodeModule;
class CommandContext;
class FileSystem;
class Routine;
class frmMain;

// The alphabetical sort of the stick as the main window runs it: the questions, the
// progress texts and the notices around a SortRun, with the stick it started on held fast.
class SortCommand {
public:
    // `organFolder` is the stick's organ folder; by default the one the thumbdrive list shows.
    SortCommand(frmMain& w, CommandContext& command, const QString& organFolder = QString());

    // The Sort button: an earlier run cut short is offered first; otherwise the question,
    // the reading, the plan and the run.
    void run();
    // The arrival of a stick: offers an earlier run of that stick that was cut short.
    void offerEarlierRun();

    static QString workFolder(const CodeModule& cm);

private:
    enum class Origin { SortButton, Arrival };

    struct ListedFolder;
    // Handles a work folder left from an earlier run; false when this run must not go on.
    bool settleEarlierRun(Origin origin);
    // The Sort button's steps; each false ends the run, its notices given.
    bool confirmSort();
    bool readOrganFolder(ListedFolder& out);
    bool readSortKeys(const ListedFolder& listed, std::vector<sortplan::ListedFile>& files);
    bool readKeys(const QStringList& names, const QString& text,
                  std::vector<sortplan::ListedFile>& files);
    sortplan::SortPlan planSort(const std::vector<sortplan::ListedFile>& files,
                                const QStringList& entries);
    // The journal's run over the files whose names change.
    bool renameInOrder(const sortplan::SortPlan& plan);
    // A stick that refuses every change stops the sort with one notice before anything moves.
    bool stickWritable();
    void execute(SortJournal& journal, bool undo, bool earlierRun);
    SortRun::Hooks hooks();

    // The stick the command started on is still there, under the same identity.
    bool sameStickStillThere() const;
    void noticeStickGone();
    void noticeUnfinished();
    // One notice for the files that found their names taken; false when there were none.
    bool noticeDisplaced(const SortRun& run);
    // The one notice of the files the sort passes over because their names are no text.
    void noticeUnnamable(const QList<QByteArray>& unnamable);
    void closingSteps();
    std::int64_t nowMs() const;

    frmMain& w_;
    CommandContext& command_;
    CodeModule& cm_;
    Routine& r_;
    FileSystem& fs_;
    StickIdentity stick_;
    // The organ folder's device and entry at the start: a stick swapped at the same place
    // mounts another file system.
    dev_t stickDevice_ = 0;
    ino_t stickEntry_ = 0;
    bool stickGone_ = false;
};

}  // namespace qzn
