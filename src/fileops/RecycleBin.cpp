#include "fileops/RecycleBin.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <deque>
#include <optional>

#include "platform/RuntimeError.h"
#include "platform/SafeFileOps.h"

namespace qzn {

namespace {

using recycle::KeptReason;

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

void makeFolderIfMissing(const QString& folder, FileSystem& fs) {
    if (fs.mkdirAt(AT_FDCWD, QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        throw RuntimeError::fromErrno(errno, true);
}

qint64 sizeOf(const QString& path, FileSystem& fs) {
    struct stat st {};
    if (fs.statAt(AT_FDCWD, QFile::encodeName(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw missingFileError(path, errno);
    return st.st_size;
}

// The source goes only when the copy under its bin name holds as many bytes as it does.
void removeCopiedSource(const QString& source, const QString& copy, FileSystem& fs) {
    if (sizeOf(copy, fs) != sizeOf(source, fs)) throw RuntimeError(Err::PathFileAccessError);
    if (fs.unlinkAt(AT_FDCWD, QFile::encodeName(source).constData(), 0) != 0)
        throw RuntimeError::fromErrno(errno);
}

// Copies into the bin whose data reaches the disk together: each copy's data goes to a
// temporary without a flush of its own, the bin's file system is written out once for all of
// them, and only then is each given its name. The bin's names are read once by the caller,
// so a thousand copies do not read the growing folder a thousand times.
class BinBatch {
public:
    static constexpr qint64 kMostBytesStaged = 64LL * 1024 * 1024;

    BinBatch(const QString& folder, FileSystem& fs)
        : fs_(fs),
          folder_(fs.openAt(AT_FDCWD, QFile::encodeName(folder).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!folder_.valid()) throw RuntimeError::fromErrno(errno, true);
    }
    ~BinBatch() { dropAll(); }
    BinBatch(const BinBatch&) = delete;
    BinBatch& operator=(const BinBatch&) = delete;

    void stage(const QString& source) {
        Staged s{source, QByteArray(), 0};
        copy(s);
        stagedBytes_ += s.bytes;
        staged_.push_back(std::move(s));
        writtenOut_ = false;
    }
    bool full() const { return stagedBytes_ >= kMostBytesStaged; }

    // The kernel reports a failed write-out once and forgets what it could not write, so a
    // failure removes the staged data; the next write-out copies it again.
    void writeOut() {
        for (Staged& s : staged_)
            if (s.temporary.isEmpty()) copy(s);
        if (fs_.syncFileSystem(folder_.get()) != 0 || fs_.fsync(folder_.get()) != 0) {
            const int e = errno;
            discardData();
            throw RuntimeError::fromErrno(e);
        }
        writtenOut_ = true;
    }
    // Writes the names placed out, through the bin's own descriptor.
    void flush() {
        if (fs_.syncFileSystem(folder_.get()) != 0) throw RuntimeError::fromErrno(errno);
    }
    // Names the oldest copy `name`, never replacing an entry: a taken name fails with "File
    // already exists" and leaves the copy staged.
    void placeFirst(const QString& name) {
        if (!writtenOut_) writeOut();
        detail::requireValidName(name);
        if (const int e = detail::placeNoReplace(folder_.get(), staged_.front().temporary,
                                                 folder_.get(), QFile::encodeName(name),
                                                 detail::Placement::NoReplaceRename, fs_))
            throw RuntimeError::fromErrno(e);
        stagedBytes_ -= staged_.front().bytes;
        staged_.pop_front();
    }
    void dropFirst() {
        remove(staged_.front());
        stagedBytes_ -= staged_.front().bytes;
        staged_.pop_front();
    }
    void dropAll() {
        while (!staged_.empty()) dropFirst();
    }

private:
    struct Staged {
        QString source;
        QByteArray temporary;  // empty while discarded
        qint64 bytes;
    };
    void copy(Staged& s) {
        const UserFile file = openUserFileForRead(s.source, NonPlainFile::Refuse, fs_);
        s.temporary =
            detail::writeCopyTemporary(file.fd.get(), folder_.get(), detail::DataFlush::Later, fs_);
        s.bytes = file.size;
    }
    void remove(Staged& s) {
        // A temporary that cannot be removed now goes at the next move into the bin.
        if (!s.temporary.isEmpty()) fs_.unlinkAt(folder_.get(), s.temporary.constData(), 0);
        s.temporary.clear();
    }
    void discardData() {
        for (Staged& s : staged_) remove(s);
        writtenOut_ = false;
    }

    FileSystem& fs_;
    Fd folder_;
    std::deque<Staged> staged_;
    qint64 stagedBytes_ = 0;
    bool writtenOut_ = false;
};

// One move's run: the batch of copies waiting for their write-out, then for their names,
// then for the removal of their sources.
class BinMove {
public:
    BinMove(const QString& binFolder, const BinMoveHooks& hooks, FileSystem& fs)
        : bin_(binFolder), hooks_(hooks), fs_(fs) {}

    BinMoveOutcome run(const QStringList& sources) {
        if (!step([&] { makeFolderIfMissing(bin_, fs_); }) ||
            !step([&] { batch_.emplace(bin_, fs_); })) {
            for (const QString& s : sources) keep(s, reasonNow(KeptReason::CopyFailed));
            return std::move(outcome_);
        }
        removeLeftoverCopyTemporaries(bin_, fs_);
        readTakenNames();
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (hooks_.beforeEach) hooks_.beforeEach(i, sources[i]);
            if (!reachable()) {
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
            if (batch_->full()) settle();
        }
        settle();
        writeOutSources();
        return std::move(outcome_);
    }

private:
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
        if (outcome_.sourcesGone) return false;
        if (hooks_.sourcesReachable && !hooks_.sourcesReachable()) outcome_.sourcesGone = true;
        return !outcome_.sourcesGone;
    }
    KeptReason reasonNow(KeptReason otherwise) {
        return reachable() ? otherwise : KeptReason::FolderGone;
    }
    void keep(const QString& source, KeptReason reason) {
        outcome_.kept.push_back({source, reason, QString()});
    }

    void readTakenNames() {
        const QStringList names = QDir(bin_).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
        for (const QString& n : names) taken_.insert(n.toCaseFolded());
    }
    bool taken(const QString& name) const { return taken_.contains(name.toCaseFolded()); }

    // Writes the staged copies out, names them, writes the names out and removes their
    // sources; each failure keeps the files it concerns.
    void settle() {
        if (staged_.isEmpty()) return;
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
                batch_->dropFirst();
                continue;
            }
            taken_.insert(name.toCaseFolded());
            placed.emplace_back(source, name);
        }
        if (placed.empty()) return;
        if (!step([&] { batch_->flush(); })) {
            for (const auto& p : placed) keep(p.first, reasonNow(KeptReason::CopyFailed));
            return;
        }
        for (const auto& [source, name] : placed) {
            if (step([&] { removeCopiedSource(source, bin_ + u'/' + name, fs_); })) {
                outcome_.moved.emplace_back(source, name);
                const QString folder = folderOf(source);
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
    std::optional<BinBatch> batch_;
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
    if (sources.isEmpty()) return {};
    return BinMove(binFolder, hooks, fs).run(sources);
}

}  // namespace qzn
