/*
 * Shows a backup's progress per file with the bar's painting held off, and lets the window paint
 * and handle events only when the pace allows it; the bar's former painting state is kept and
 * restored.
 */
#include "fileops/BackupProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "fileops/SortPlan.h"

namespace qzn {

// With the last due call at 100 ms, a call at 120 gives false and one at 133 gives true.
bool ProgressPace::due(qint64 nowMs) {
    if (last_ && nowMs - *last_ < kLeastMsBetween) return false;
    last_ = nowMs;
    return true;
}

BackupProgress::BackupProgress(QLabel& panel, QProgressBar& bar)
    : panel_(panel), bar_(bar), barPainted_(bar.updatesEnabled()) {
    clock_.start();
}

BackupProgress::~BackupProgress() { bar_.setUpdatesEnabled(barPainted_); }

void BackupProgress::show(int count, int total, const QString& entryName) {
    bar_.setUpdatesEnabled(false);
    panel_.setText(QStringLiteral("Copying ") + entryName + QStringLiteral(" - ") +
                   sortplan::percentText(count, total));
    bar_.setValue(std::min(count, bar_.maximum()));
    if (!pace_.due(clock_.elapsed())) return;
    bar_.setUpdatesEnabled(barPainted_);
    QCoreApplication::processEvents();
}

}  // namespace qzn
