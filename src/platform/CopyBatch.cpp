/*
 * Copies files into one target folder in batches. `stage` writes each source to a temporary inside
 * the folder and queues it with its size. `full` says when the batch is big or old enough.
 * `writeOut` syncs the folder's file system and takes a snapshot of the names already there.
 * `placeFirst` then gives the oldest temporary its final name, and `dropFirst`/`dropAll` unlink
 * temporaries instead. Every step works through one folder descriptor opened at construction. Any
 * stage clears the written-out state, so `writeOut` must come again before the next `placeFirst`.
 */
#include "platform/CopyBatch.h"

#include <fcntl.h>

#include <QFile>
#include <QList>
#include <cerrno>

#include "platform/RuntimeError.h"

namespace qzn {

namespace {

// Age limit of a non-empty batch: 2000 ms after its first stage it is full, whatever its byte
// count.
constexpr qint64 kLongestWaitMs = 2000;

[[noreturn]] void fail(int e) { throw RuntimeError::fromErrno(e, true); }

// Names are compared case-folded, so "Song.SPG" and "song.spg" count as one taken name.
QString folded(const QString& name) { return name.toCaseFolded(); }

}  // namespace

// Every later temporary, rename and unlink is relative to this descriptor; a folder that cannot be
// opened throws the error of its errno.
CopyBatch::CopyBatch(const QString& targetFolder, FileSystem& fs)
    : fs_(fs),
      folder_(fs.openAt(AT_FDCWD, QFile::encodeName(targetFolder).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!folder_.valid()) fail(errno);
}

CopyBatch::~CopyBatch() { dropAll(); }

void CopyBatch::stage(const QString& source) {
    const UserFile in = openUserFileForRead(source, NonPlainFile::Refuse, fs_);
    QByteArray temporary =
        detail::writeCopyTemporary(in.fd.get(), folder_.get(), detail::DataFlush::Later, fs_);
    // The clock starts only with the first file of a batch, so the age counts from the oldest
    // staged file.
    if (staged_.empty()) sinceFirstStaged_.start();
    staged_.push_back({std::move(temporary), in.size});
    stagedBytes_ += in.size;
    // The new temporary was not covered by the last sync or name snapshot.
    writtenOut_ = false;
}

bool CopyBatch::full() const {
    return !staged_.empty() &&
           (stagedBytes_ >= kMostBytesStaged || sinceFirstStaged_.elapsed() >= kLongestWaitMs);
}

void CopyBatch::flush() {
    if (fs_.syncFileSystem(folder_.get()) != 0) fail(errno);
}

void CopyBatch::writeOut() {
    flush();
    QList<QByteArray> names;
    // The snapshot is rebuilt from scratch, so names removed since the last write-out no longer
    // count as taken.
    if (fs_.listFolder(folder_.get(), names) != 0) fail(errno);
    takenNames_.clear();
    for (const QByteArray& name : names) takenNames_.insert(folded(QFile::decodeName(name)));
    writtenOut_ = true;
}

void CopyBatch::placeFirst(const QString& name) {
    Q_ASSERT(!staged_.empty() && writtenOut_);
    detail::requireValidName(name);
    // The name counts as taken only once the rename succeeded, and the entry leaves the queue only
    // then; on a throw it stays first.
    if (takenNames_.contains(folded(name))) throw RuntimeError(Err::FileAlreadyExists);
    const Staged& first = staged_.front();
    if (const int e = detail::placeNoReplace(folder_.get(), first.temporary, folder_.get(),
                                             QFile::encodeName(name),
                                             detail::Placement::NoReplaceRename, fs_))
        fail(e);
    takenNames_.insert(folded(name));
    stagedBytes_ -= first.bytes;
    staged_.pop_front();
}

void CopyBatch::dropFirst() {
    if (staged_.empty()) return;
    // A temporary that cannot be removed now goes at the next run into the folder.
    fs_.unlinkAt(folder_.get(), staged_.front().temporary.constData(), 0);
    stagedBytes_ -= staged_.front().bytes;
    staged_.pop_front();
}

void CopyBatch::dropAll() {
    while (!staged_.empty()) dropFirst();
}

}  // namespace qzn
