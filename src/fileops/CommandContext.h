#pragma once

#include <QElapsedTimer>
#include <QString>
#include <optional>

#include "fileops/BackupStick.h"
#include "fileops/ProgressPace.h"
#include "shell/AcceptedStick.h"
#include "shell/CodeModule.h"

class QLabel;
class QProgressBar;

namespace qzn {

class FileSystem;
class Routine;
class frmMain;

// The window's progress bar and status panel 1 as a long command drives them. Text and bar
// follow every call, so whatever reads them sees the file at hand; the window paints them and
// handles its events only at the pace's times. Every touch is a step of the command's
// routine, so a failure reaches the error box as any other step's. The bar rests again when
// the command ends, however it ends.
class CommandProgress {
public:
    CommandProgress(Routine& r, QLabel& panel, QProgressBar& bar);
    ~CommandProgress();
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    // The bar shown empty, for a run of `total` items (at least one).
    void begin(int total);
    // Only the bar's end, for a count known before the run's question.
    void setTotal(int total);
    // Panel 1 says `text` and the bar stands at `count` (at most its end).
    void show(int count, const QString& text);
    // Panel 1 says `text`, painted with the next paint.
    void say(const QString& text);
    // The bar hidden and panel 1 empty.
    void rest();

private:
    void paintWhenDue();

    Routine& r_;
    QLabel& panel_;
    QProgressBar& bar_;
    bool barPainted_;
    bool atRest_ = false;
    QElapsedTimer clock_;
    ProgressPace pace_;
};

// What a command that changes files or the stick is handed at its start: the program kept
// busy (no other such command starts while the context lives), the stick the last scan
// accepted, the file system it works through, the window's progress, the one notice of a
// stick pulled, and the routine whose steps send a failure to the error box. Commands read
// their inputs here instead of from the window's fields.
class CommandContext {
public:
    CommandContext(CodeModule& cm, Routine& r, FileSystem& fs, std::optional<AcceptedStick> stick,
                   QLabel& panel, QProgressBar& bar);
    CommandContext(const CommandContext&) = delete;
    CommandContext& operator=(const CommandContext&) = delete;

    CodeModule& cm() const { return cm_; }
    Routine& routine() const { return r_; }
    FileSystem& fs() const { return fs_; }
    CommandProgress& progress() { return progress_; }

    // The stick the last scan had accepted when the command started.
    const std::optional<AcceptedStick>& acceptedStick() const { return stick_; }
    // That stick, when it is still in its drive with the organ folder the scan found on it.
    std::optional<BackupStick> stickInDrive() const;

    // The command's one notice that it stopped because its stick was removed or changed;
    // `whatStays` says what became of the files. Later calls say nothing.
    void noticeStickRemoved(const QString& whatStays);

private:
    CodeModule& cm_;
    Routine& r_;
    const BusyGuard busy_;
    FileSystem& fs_;
    const std::optional<AcceptedStick> stick_;
    CommandProgress progress_;
    bool removedNoticed_ = false;
};

// The context of a command started on the main window: its accepted stick, its bar and
// panel, and `fs` for the files.
CommandContext commandOn(frmMain& w, Routine& r, FileSystem& fs);

}  // namespace qzn
