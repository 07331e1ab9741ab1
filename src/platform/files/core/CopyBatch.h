#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <deque>

#include "platform/files/core/FileSystem.h"
#include "platform/files/core/SafeFileOps.h"

namespace qzn {

// Copies into one folder that reach the disk together. Flushing every copy on its own costs
// two waits for the disk per file, which makes a thousand small presets take seconds;
// here each file's data goes to a temporary without a flush of its own, the file system is
// written out once for all of them, and only then does each copy get its final name. So a
// final name still never stands on data that is not on the disk, and what was never placed
// is only a temporary, removed with the batch or at the next run into the folder.
//
// The copies are placed in the order they were staged. Failures are thrown as RuntimeError
// with the run-time number of the cause.
class CopyBatch {
public:
    // Enough data that writing it out takes a noticeable while on a slow stick, and little
    // enough that a pulled stick takes no more than that of the run with it.
    static constexpr qint64 kMostBytesStaged = 64LL * 1024 * 1024;

    // Opens the target folder; a missing one fails with "Path not found" (76).
    explicit CopyBatch(const QString& targetFolder, FileSystem& fs);
    // Removes the temporary of every copy not placed.
    ~CopyBatch();
    CopyBatch(const CopyBatch&) = delete;
    CopyBatch& operator=(const CopyBatch&) = delete;

    // Writes the data of the plain file `source` to a new temporary of the folder, keeping
    // the source's modification time. A source that is not a plain file is refused as
    // `openUserFileForRead` does; on a failure nothing is left behind.
    void stage(const QString& source);

    bool empty() const { return staged_.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(staged_.size()); }
    // True once the staged copies hold so much data, or have waited so long, that they
    // should be written out and placed before more are staged.
    bool full() const;

    // Writes out everything cached for the folder's file system, flushes the folder itself
    // (a FAT file system sends the device's cache flush only for an fsync), and reads the
    // folder's names for the placing. Needed before `placeFirst`, again after any later
    // `stage`. The kernel reports a failed write-out once and forgets the data it could not
    // write, so a failure discards the staged data (`discardData`) before it is thrown.
    void writeOut();
    // Writes out everything cached for the folder's file system, the names placed included,
    // through the batch's own descriptor: a write-back error since the batch opened the
    // folder is seen, and a stick pulled and mounted anew in its place is not synced instead.
    void flush();
    // Gives the oldest staged copy the name `name`, never replacing an entry: a name taken
    // in any letter case, in the names read at the write-out or in the folder as it is now,
    // fails with "File already exists" (58) and leaves the copy staged, so the caller can
    // choose another. Any other failure discards the staged data before it is thrown. Data
    // discarded is copied again from the sources and written out first.
    void placeFirst(const QString& name);
    // Removes the temporaries of the copies not placed; they stay in the batch by their
    // sources and are copied again at the next write-out. Nothing staged then waits behind
    // an error box, where a pulled stick or the program's end would take it.
    void discardData();
    // Removes the oldest staged copy's temporary: it will not be placed.
    void dropFirst();
    void dropAll();

private:
    struct Staged {
        QString source;
        QByteArray temporary;  // empty while discarded
        qint64 bytes;
    };
    QByteArray copyToTemporary(const QString& source, qint64& bytes);
    void copyDiscardedAgain();
    // Adds the names the folder holds now; a name gone meanwhile stays taken.
    void readNewNames();
    // Watches the folder from before its names are read, so that each name added after
    // that reading is learnt without reading the whole folder again.
    void watchFromNow();
    // Adds the names added to the folder since it was last read: those its watch reported,
    // or all it holds where it has no watch or the watch lost count.
    void readAddedNames();
    FileSystem& fs_;
    Fd folder_;
    std::deque<Staged> staged_;
    qint64 stagedBytes_ = 0;
    QElapsedTimer sinceFirstStaged_;
    bool writtenOut_ = false;
    bool discarded_ = false;
    QSet<QByteArray> namesRead_;
    QSet<QString> takenNames_;  // case-folded
    Fd watch_;                  // invalid where the folder's names must be listed each time
    bool watchTried_ = false;
};

}  // namespace qzn
