#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <optional>

class QLabel;
class QProgressBar;

namespace qzn {

// When a long run lets the window paint: often enough to look smooth, seldom enough that
// painting a thousand small copies does not cost more than the copies themselves.
class ProgressPace {
public:
    static constexpr qint64 kLeastMsBetween = 33;  // some 30 paints a second

    // True for the first call and then once at least kLeastMsBetween have passed, on a
    // monotonic clock, since the last call that was true.
    bool due(qint64 nowMs);

private:
    std::optional<qint64> last_;
};

// The status panel's "Copying <name> - <n>%" and the progress bar of a backup-row run. Both
// follow every file, so whatever reads them sees the file at hand; the window paints them
// and handles its events only at the pace's times. (A progress bar repaints itself at once
// for each visible step of its own.)
class BackupProgress {
public:
    BackupProgress(QLabel& panel, QProgressBar& bar);
    // The bar paints as it did before.
    ~BackupProgress();
    BackupProgress(const BackupProgress&) = delete;
    BackupProgress& operator=(const BackupProgress&) = delete;

    // The `count`-th file of `total`, `entryName`, is about to be copied.
    void show(int count, int total, const QString& entryName);

private:
    QLabel& panel_;
    QProgressBar& bar_;
    bool barPainted_;
    QElapsedTimer clock_;
    ProgressPace pace_;
};

}  // namespace qzn
