/*
 * Drives the window's progress widgets and carries a command's shared state. Each CommandProgress
 * call changes the bar or panel inside a routine step. show turns the bar's painting off, and only
 * paintWhenDue, when the pace says it is due, turns it back on and pumps events. The destructor
 * puts the bar's painting back as it was and hides bar and panel unless rest came last.
 * CommandContext holds the busy guard, the accepted stick and the progress; stickInDrive checks
 * the stick again on every call.
 */
#include "fileops/CommandContext.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "fileops/StickRemovedNotice.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

CommandProgress::CommandProgress(Routine& r, QLabel& panel, QProgressBar& bar)
    : r_(r), panel_(panel), bar_(bar), barPainted_(bar.updatesEnabled()) {
    clock_.start();
}

CommandProgress::~CommandProgress() {
    // show may have left painting off since the last due paint.
    bar_.setUpdatesEnabled(barPainted_);
    // Cleared by begin, show and say, so a command that ends without rest, as when a step fails,
    // still leaves the bar hidden.
    if (!atRest_) {
        bar_.setVisible(false);
        panel_.clear();
    }
}

void CommandProgress::begin(int total) {
    r_.step(QString(), [&] {
        // A total of 0 gives an end of 1, so the bar stands empty.
        bar_.setMaximum(std::max(total, 1));
        bar_.setValue(0);
        bar_.setVisible(true);
        atRest_ = false;
    });
}

void CommandProgress::setTotal(int total) {
    r_.step(QString(), [&] { bar_.setMaximum(std::max(total, 1)); });
}

void CommandProgress::show(int count, const QString& text) {
    r_.step(QString(), [&] {
        bar_.setUpdatesEnabled(false);
        panel_.setText(text);
        // A count past the end, such as 7 of 5, shows the bar full at 5.
        bar_.setValue(std::min(count, bar_.maximum()));
        atRest_ = false;
        paintWhenDue();
    });
}

void CommandProgress::say(const QString& text) {
    r_.step(QString(), [&] {
        panel_.setText(text);
        atRest_ = false;
    });
}

void CommandProgress::rest() {
    r_.step(QString(), [&] { panel_.clear(); });
    r_.step(QString(), [&] { bar_.setVisible(false); });
    atRest_ = true;
}

void CommandProgress::paintWhenDue() {
    if (!pace_.due(clock_.elapsed())) return;
    // Painting goes back to its state at construction, and processEvents paints the text and value
    // that are current now.
    bar_.setUpdatesEnabled(barPainted_);
    QCoreApplication::processEvents();
}

CommandContext::CommandContext(CodeModule& cm, Routine& r, FileSystem& fs,
                               std::optional<AcceptedStick> stick, QLabel& panel, QProgressBar& bar)
    : cm_(cm), r_(r), busy_(cm), fs_(fs), stick_(std::move(stick)), progress_(r, panel, bar) {}

std::optional<BackupStick> CommandContext::stickInDrive() const {
    // The drive table is read on every call; none when no USB is present or no stick was accepted.
    return takeBackupStick(*cm_.platform().drives, cm_.UsbPresent, stick_);
}

void CommandContext::noticeStickRemoved(const QString& whatStays) {
    // Only the first call reaches the shared notice.
    if (removedNoticed_) return;
    removedNoticed_ = true;
    qzn::noticeStickRemoved(cm_, r_, whatStays);
}

CommandContext commandOn(frmMain& w, Routine& r, FileSystem& fs) {
    return CommandContext(w.cm(), r, fs, w.acceptedStick, *w.sbarPanels[1], *w.pbarMain);
}

}  // namespace qzn
