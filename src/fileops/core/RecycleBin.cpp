/*
 * Moves files into the program's own bin by copying them in batches, and removes a source only
 * after its copy is checked. moveIntoOwnBin runs one BinMove. Its run makes the bin, opens a
 * CopyBatch, clears leftovers and reads the taken names, then stages sources one at a time,
 * settling whenever the batch is full and once at the end. settle writes the data out, places each
 * copy under a free name, flushes the names, then removes the sources and records each as moved or
 * kept. The step hook and the reachability checks decide whether a failure keeps a file or stops
 * the move.
 */
#include "fileops/core/RecycleBin.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <optional>

#include "platform/files/core/CopyBatch.h"
#include "platform/files/core/NativeName.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

using recycle::KeptReason;

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A path without a slash, or with only a leading one, gives "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

void makeFolderIfMissing(const QString& folder, FileSystem& fs) {
    // EEXIST counts as success, so an existing bin is no error; any other errno throws.
    if (fs.mkdirAt(AT_FDCWD, QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        throw RuntimeError::fromErrno(errno, true);
}

qint64 sizeOf(const QString& path, FileSystem& fs) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW measures a link itself, not its target.
    if (fs.statAt(AT_FDCWD, nativePath(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw missingFileError(path, errno);
    return st.st_size;
}

// The source goes only when the copy under its bin name holds as many bytes as it does.
void removeCopiedSource(const QString& source, const QString& copy, FileSystem& fs) {
    // A size mismatch throws PathFileAccessError before unlink, so the source stays.
    if (sizeOf(copy, fs) != sizeOf(source, fs)) throw RuntimeError(Err::PathFileAccessError);
    if (fs.unlinkAt(AT_FDCWD, nativePath(source).constData(), 0) != 0)
        throw RuntimeError::fromErrno(errno);
}

// One move's run: the batch of copies waiting for their write-out, then for their names,
// then for the removal of their sources.
class BinMove {
public:
    BinMove(const QString& binFolder, const BinMoveHooks& hooks, FileSystem& fs)
        : bin_(binFolder), hooks_(hooks), fs_(fs) {}

    BinMoveOutcome run(const QStringList& sources) {
        // If the bin cannot be made or the batch not opened, every source is kept, as FolderGone
        // when the sources are no longer reachable.
        if (!step([&] { makeFolderIfMissing(bin_, fs_); }) ||
            !step([&] { batch_.emplace(bin_, fs_); })) {
            for (const QString& s : sources) keep(s, reasonNow(KeptReason::CopyFailed));
            return std::move(outcome_);
        }
        // Leftovers are removed before the bin is read, so their names never enter taken_.
        removeLeftoverCopyTemporaries(bin_, fs_);
        readTakenNames();
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (hooks_.beforeEach) hooks_.beforeEach(i, sources[i]);
            // When the sources vanish, the staged copies are dropped and their sources kept,
            // together with this source and every later one; files already moved stay moved.
            if (!stillReachable()) {
                for (const QString& s : staged_) keep(s, KeptReason::FolderGone);
                staged_.clear();
                batch_->dropAll();
                for (qsizetype j = i; j < sources.size(); ++j)
                    keep(sources[j], KeptReason::FolderGone);
                break;
            }
            if (step([&] { batch_->stage(sources[i]); }))
                staged_ << sources[i];
            else
                keep(sources[i], reasonNow(KeptReason::CopyFailed));
            if (batch_->full()) {
                settle();
                // The whole look, once a batch: a stick gone marks the outcome, and the next
                // source's cheap look then stops the move.
                reachable();
            }
        }
        settle();
        writeOutSources();
        return std::move(outcome_);
    }

private:
    // Without a hook a RuntimeError gives false and the file is kept, while other exceptions end
    // the move; with a hook, the hook decides.
    bool step(const std::function<void()>& fn) {
        if (hooks_.step) return hooks_.step(fn);
        try {
            fn();
            return true;
        } catch (const RuntimeError&) {
            return false;
        }
    }
    bool reachable() {
        // sourcesGone never resets: once set, no later check asks the hook again.
        if (outcome_.sourcesGone) return false;
        if (hooks_.sourcesReachable && !hooks_.sourcesReachable()) outcome_.sourcesGone = true;
        return !outcome_.sourcesGone;
    }
    bool stillReachable() {
        if (!hooks_.sourcesStill) return reachable();
        if (!outcome_.sourcesGone && !hooks_.sourcesStill()) outcome_.sourcesGone = true;
        return !outcome_.sourcesGone;
    }
    // A failure while the sources are unreachable is recorded as FolderGone instead of the given
    // reason.
    KeptReason reasonNow(KeptReason otherwise) {
        return reachable() ? otherwise : KeptReason::FolderGone;
    }
    void keep(const QString& source, KeptReason reason) {
        outcome_.kept.push_back({source, reason, QString()});
    }

    void readTakenNames() {
        const QStringList names = QDir(bin_).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
        // Every kind of entry, hidden and system ones included, counts as taken, case-folded as
        // bin names are compared.
        for (const QString& n : names) taken_.insert(n.toCaseFolded());
    }
    bool taken(const QString& name) const { return taken_.contains(name.toCaseFolded()); }

    // Writes the staged copies out, names them, writes the names out and removes their
    // sources; each failure keeps the files it concerns.
    void settle() {
        if (staged_.isEmpty()) return;
        // Taken out of staged_ before any step, so each source of this batch is recorded by this
        // call alone.
        const QStringList staged = std::exchange(staged_, {});
        if (!step([&] { batch_->writeOut(); })) {
            for (const QString& s : staged) keep(s, reasonNow(KeptReason::CopyFailed));
            batch_->dropAll();
            return;
        }
        std::vector<std::pair<QString, QString>> placed;
        for (const QString& source : staged) {
            QString name;
            const bool done = step([&] { name = placeUnderFreeName(source); });
            if (!done) {
                keep(source, reasonNow(KeptReason::CopyFailed));
                // The copies are taken in staging order, so dropFirst discards exactly this
                // source's copy.
                batch_->dropFirst();
                continue;
            }
            // Inserted at once, so a later source with the same file name gets another bin name.
            taken_.insert(name.toCaseFolded());
            placed.emplace_back(source, name);
        }
        if (placed.empty()) return;
        // If writing the names out fails, no source of the batch is removed; copies already named
        // stay in the bin.
        if (!step([&] { batch_->flush(); })) {
            for (const auto& p : placed) keep(p.first, reasonNow(KeptReason::CopyFailed));
            return;
        }
        for (const auto& [source, name] : placed) {
            if (step([&] { removeCopiedSource(source, bin_ + u'/' + name, fs_); })) {
                outcome_.moved.emplace_back(source, name);
                const QString folder = folderOf(source);
                // Each folder is listed once for the sync in writeOutSources.
                if (!removedFrom_.contains(folder)) removedFrom_ << folder;
            } else {
                keep(source, reasonNow(KeptReason::RemovalFailed));
            }
        }
    }

    // Another program may take a name after the bin was read: the placing never replaces,
    // and the copy moves on to the next number.
    QString placeUnderFreeName(const QString& source) {
        const QString fileName = fileNameOf(source);
        for (;;) {
            const QString name =
                recycle::firstFreeBinName(fileName, [&](const QString& n) { return taken(n); });
            try {
                batch_->placeFirst(name);
                return name;
            } catch (const RuntimeError& e) {
                // Only FileAlreadyExists retries: the name is marked taken and the next free one
                // is tried; any other error goes to step.
                if (e.number() != Err::FileAlreadyExists) throw;
                taken_.insert(name.toCaseFolded());
            }
        }
    }

    void writeOutSources() {
        for (const QString& folder : std::as_const(removedFrom_))
            if (reachable()) step([&] { syncVolume(folder, fs_); });
    }

    QString bin_;
    const BinMoveHooks& hooks_;
    FileSystem& fs_;
    std::optional<CopyBatch> batch_;
    QStringList staged_;
    QSet<QString> taken_;  // case-folded
    QStringList removedFrom_;
    BinMoveOutcome outcome_;
};

}  // namespace

QString ownBinFolder(const QString& documentsFolder) {
    return documentsFolder + u'/' + QChar(0x00A0) + QStringLiteral("Recycle Bin");
}

BinMoveOutcome moveIntoOwnBin(const QStringList& sources, const QString& binFolder,
                              const BinMoveHooks& hooks, FileSystem& fs) {
    // An empty list returns an empty outcome without making the bin folder.
    if (sources.isEmpty()) return {};
    return BinMove(binFolder, hooks, fs).run(sources);
}

}  // namespace qzn
