#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "fileops/BackupStick.h"
#include "fileops/core/RestorePlan.h"
#include "platform/files/core/FileSystem.h"

namespace qzn {

class CommandContext;
class Routine;
class frmMain;

// One Restore TO Thumbdrive on the main window: the stick and the backup folder taken at the
// click, the plan made from a fresh listing of the backup, the questions, a check before the
// stick is touched, the stick's files moved into the program's own bin, and the backup
// written onto the stick, each file through a temporary and never over another file. A stick
// pulled or swapped stops the run with one notice, and nothing is written after that.
class RestoreRun {
public:
    RestoreRun(frmMain& w, CommandContext& command);
    // True when the run completed or changed the stick; false when it ended early.
    bool run();

private:
    bool takeSnapshot();
    bool askToGoOn();
    // The one notice of the files the run passes over because their names are no text.
    // True when it showed its notice.
    bool noticeUnnamable();
    bool checkBeforeWriting();
    // The stick's files into the bin, then the backup's onto the stick.
    void changeStick();
    void reportEnd();
    QString whereStickFilesAre() const;

    bool stickThere();
    // The same, with the one notice of a stop before anything was changed.
    bool stickStillThere();
    void noticeStickGone(const QString& whatStays);
    void notice(const QString& text);
    void noFilesFound();
    void showProgress(const QString& name);
    QString backupPath(const QString& name) const;

    frmMain& w_;
    CommandContext& command_;
    Routine& r_;
    FileSystem& fs_;
    std::optional<BackupStick> stick_;
    QString backupFolder_;
    restoreplan::Plan plan_;
    QStringList stickFiles_;
    // Files whose names are no text: the program can neither open nor move them by name.
    QList<QByteArray> unnamableInBackup_;
    QList<QByteArray> unnamableOnStick_;
    int count_ = 0;
    int failed_ = 0;
    int movedToBin_ = 0;
    bool stickGone_ = false;
};

}  // namespace qzn
