/*
 * Copies files into temporaries in one target folder, writes them to disk together, then gives
 * each its final name in staging order. stage copies without flushing, and full() reports when the
 * staged bytes or the wait since the first staging reach their limit. writeOut syncs once for the
 * whole batch, then collects the folder's names case-folded, so placeFirst can refuse a name
 * already taken in any letter case before its no-replace rename. After a failure discardData
 * removes the temporaries, and the next writeOut copies them again. Each front entry is then
 * either placed or dropped.
 */
#include "platform/files/core/CopyBatch.h"

#include <fcntl.h>

#include <QFile>
#include <QList>
#include <algorithm>
#include <cerrno>

#include "platform/files/core/NativeName.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

constexpr qint64 kLongestWaitMs = 2000;

QString foldedName(const QString& name) { return name.toCaseFolded(); }

}  // namespace

CopyBatch::CopyBatch(const QString& targetFolder, FileSystem& fs)
    : fs_(fs),
      folder_(fs.openAt(AT_FDCWD, nativePath(targetFolder).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // Throws when the folder cannot be opened, so every method after the constructor works on a
    // valid folder_.
    if (!folder_.valid()) throwErrno(errno, true);
}

// Removes the temporary of every entry not yet placed.
CopyBatch::~CopyBatch() { dropAll(); }

QByteArray CopyBatch::copyToTemporary(const QString& source, qint64& bytes) {
    const UserFile in = openUserFileForRead(source, NonPlainFile::Refuse, fs_);
    QByteArray temporary =
        detail::writeCopyTemporary(in.fd.get(), folder_.get(), detail::DataFlush::Later, fs_);
    bytes = in.size;
    return temporary;
}

void CopyBatch::stage(const QString& source) {
    qint64 bytes = 0;
    QByteArray temporary = copyToTemporary(source, bytes);
    // The wait counts from the first file of a batch: one staged 2000 ms ago makes the batch full
    // even when it is small.
    if (staged_.empty()) sinceFirstStaged_.start();
    staged_.push_back({source, std::move(temporary), bytes});
    stagedBytes_ += bytes;
    // This temporary is not on disk yet, so the next placeFirst must write out again.
    writtenOut_ = false;
}

bool CopyBatch::full() const {
    return !staged_.empty() &&
           (stagedBytes_ >= kMostBytesStaged || sinceFirstStaged_.elapsed() >= kLongestWaitMs);
}

void CopyBatch::flush() {
    // Syncs the file system of the folder, which covers the data deferred by DataFlush::Later,
    // then the folder itself, so that the temporaries' entries last as well.
    if (fs_.syncFileSystem(folder_.get()) != 0) throwErrno(errno, true);
    if (fs_.fsync(folder_.get()) != 0) throwErrno(errno, true);
}

void CopyBatch::copyDiscardedAgain() {
    try {
        for (Staged& s : staged_) {
            // Only entries whose temporary was discarded are copied again. The byte count is
            // corrected by the difference, since the source may have changed size.
            if (!s.temporary.isEmpty()) continue;
            const qint64 before = s.bytes;
            s.temporary = copyToTemporary(s.source, s.bytes);
            stagedBytes_ += s.bytes - before;
        }
    } catch (...) {
        discardData();
        throw;
    }
    discarded_ = false;
}

void CopyBatch::writeOut() {
    if (discarded_) copyDiscardedAgain();
    try {
        flush();
    } catch (...) {
        // What could not be written is no longer in the cache either: the next write-out
        // would report success over it.
        discardData();
        throw;
    }
    // The watch is reset before the folder is listed, so a name added during the listing still
    // shows up in the watch.
    namesRead_.clear();
    takenNames_.clear();
    watchFromNow();
    readNewNames();
    writtenOut_ = true;
}

void CopyBatch::watchFromNow() {
    if (!watchTried_) {
        watchTried_ = true;
        watch_ = Fd(fs_.watchAddedNames(folder_.get()));
        return;
    }
    if (!watch_.valid()) return;
    // What the watch holds is older than the reading that follows.
    QList<QByteArray> before;
    // EOVERFLOW keeps the watch, since a full listing follows anyway. Any other error closes it,
    // and later lookups fall back to listing the folder.
    if (fs_.readAddedNames(watch_.get(), before) != 0 && errno != EOVERFLOW) watch_.reset();
}

void CopyBatch::readAddedNames() {
    if (!watch_.valid()) return readNewNames();
    QList<QByteArray> added;
    const int e = fs_.readAddedNames(watch_.get(), added) == 0 ? 0 : errno;
    for (const QByteArray& name : added) takenNames_.insert(foldedName(QFile::decodeName(name)));
    // Lost events (EOVERFLOW) or a failed read mean the watch may have missed names, so the folder
    // is listed again.
    if (e == 0) return;
    if (e != EOVERFLOW) watch_.reset();
    readNewNames();
}

void CopyBatch::readNewNames() {
    QList<QByteArray> names;
    if (fs_.listFolder(folder_.get(), names) != 0) throwErrno(errno, true);
    for (const QByteArray& name : names) {
        // Raw names already read are skipped, so each new name is decoded and folded only once.
        if (namesRead_.contains(name)) continue;
        namesRead_.insert(name);
        takenNames_.insert(foldedName(QFile::decodeName(name)));
    }
}

void CopyBatch::placeFirst(const QString& name) {
    Q_ASSERT(!staged_.empty());
    if (!writtenOut_) writeOut();
    try {
        detail::requireValidName(name);
        // On a case-sensitive disk the kernel's no-replace rename lets a name another program
        // took in another letter case since the write-out stand beside ours.
        readAddedNames();
        // "Readme.txt" and "README.TXT" fold to the same name, so the second is refused.
        if (takenNames_.contains(foldedName(name))) throw RuntimeError(Err::FileAlreadyExists);
        const Staged& first = staged_.front();
        if (const int e =
                detail::placeNoReplace(folder_.get(), first.temporary, folder_.get(),
                                       nativePath(name), detail::Placement::NoReplaceRename, fs_))
            throwErrno(e, true);
    } catch (const RuntimeError& e) {
        // A taken name keeps the batch intact, so the caller can try another name or drop this
        // entry. Any other error discards every temporary.
        if (e.number() != Err::FileAlreadyExists) discardData();
        throw;
    }
    // The name just placed counts as taken for the placements that follow.
    takenNames_.insert(foldedName(name));
    stagedBytes_ -= staged_.front().bytes;
    staged_.pop_front();
}

void CopyBatch::discardData() {
    for (Staged& s : staged_) {
        if (s.temporary.isEmpty()) continue;
        // A temporary that cannot be removed now goes at the next run into the folder.
        fs_.unlinkAt(folder_.get(), s.temporary.constData(), 0);
        s.temporary.clear();
    }
    // Marked discarded only when entries remain that writeOut must copy again.
    if (!staged_.empty()) discarded_ = true;
    writtenOut_ = false;
}

void CopyBatch::dropFirst() {
    if (staged_.empty()) return;
    if (!staged_.front().temporary.isEmpty())
        fs_.unlinkAt(folder_.get(), staged_.front().temporary.constData(), 0);
    stagedBytes_ -= staged_.front().bytes;
    staged_.pop_front();
    // Once no remaining entry lacks its temporary, the next writeOut has nothing to copy again.
    if (std::none_of(staged_.begin(), staged_.end(),
                     [](const Staged& s) { return s.temporary.isEmpty(); }))
        discarded_ = false;
}

void CopyBatch::dropAll() {
    while (!staged_.empty()) dropFirst();
}

}  // namespace qzn
