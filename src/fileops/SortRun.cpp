#include "fileops/SortRun.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QSet>
#include <utility>
#include <vector>

#include "fileops/SortCopyRemoval.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn {

using sortplan::SortRow;

SortRun::SortRun(SortJournal& journal, QString workFolder, FileSystem& fs, Hooks hooks)
    : journal_(journal), workFolder_(std::move(workFolder)), fs_(fs), hooks_(std::move(hooks)) {}

QString SortRun::journalPath() const { return workPath(kSortJournalName); }
QString SortRun::stickPath(const QString& name) const {
    return journal_.stick.organFolder + u'/' + name;
}
QString SortRun::workPath(const QString& name) const { return workFolder_ + u'/' + name; }

namespace {

sortplan::FileIdentity identityOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

sortplan::FileIdentity SortRun::identityAt(int folder, const QString& name) const {
    struct stat st {};
    if (fs_.statAt(folder, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw RuntimeError::fromErrno(errno);
    return identityOf(st);
}

SortRun::Holder SortRun::holderOf(int folder, const QString& name, const SortRow& row) const {
    struct stat st {};
    if (fs_.statAt(folder, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Holder::Nothing;
        throw RuntimeError::fromErrno(errno);
    }
    if (!row.file.known() || !S_ISREG(st.st_mode)) return Holder::OtherEntry;
    const sortplan::FileIdentity found = identityOf(st);
    if (found == row.file) return Holder::RowFile;
    if (found.size != row.file.size || found.modifiedNs != row.file.modifiedNs)
        return Holder::OtherEntry;
    // A stick mounted again numbers its entries anew: a file of the same size and time that
    // holds the bytes of the row's safety copy is the row's file.
    const QString copy = workPath(row.workName);
    return QFile::exists(copy) && readWholeFile(stickPath(name), fs_) == readWholeFile(copy, fs_)
               ? Holder::RowFile
               : Holder::OtherEntry;
}

QString SortRun::freeNameFor(int folder, const SortRow& row) const {
    QList<QByteArray> entries;
    if (fs_.listFolder(folder, entries) != 0) throw RuntimeError::fromErrno(errno);
    QSet<QString> taken;
    for (const QByteArray& entry : std::as_const(entries))
        taken.insert(QFile::decodeName(entry).toCaseFolded());
    // Names the other rows are still to take are not free either.
    for (const SortRow& other : journal_.rows)
        for (const QString* name : {&other.oldName, &other.tempName, &other.newName})
            taken.insert(name->toCaseFolded());
    const QString name = sortplan::freeOrganName(row.newName, taken);
    if (name.isEmpty()) throw RuntimeError(Err::FileAlreadyExists);
    return name;
}

Fd SortRun::openFolder(const QString& path) const {
    Fd folder(fs_.openAt(AT_FDCWD, QFile::encodeName(path).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) throw RuntimeError::fromErrno(errno, true);
    return folder;
}

void SortRun::requireSameStick() const {
    // Nothing is ever written to a stick put in the place of the one the run is for.
    if (hooks_.stickGone()) throw RuntimeError(Err::DeviceUnavailable);
}

void SortRun::reached(const QString& point) {
    if (hooks_.reached) hooks_.reached(point);
}

SortRun::Outcome SortRun::stopped() const {
    return hooks_.stickGone() ? Outcome::StickGone : Outcome::Unfinished;
}

bool SortRun::begin() {
    const bool made = hooks_.step(QStringLiteral("Make the work folder ") + workFolder_, [&] {
        if (fs_.mkdirAt(AT_FDCWD, QFile::encodeName(workFolder_).constData(), 0777) != 0)
            throw RuntimeError::fromErrno(errno, true);
    });
    if (!made) return false;
    journal_.stage = SortJournal::Stage::Copying;
    // Nothing on the stick depends on this journal yet: the write-out of the safety copies
    // takes it to the disk.
    const bool written = hooks_.step(QStringLiteral("Write the sort journal"), [&] {
        journal_.save(journalPath(), SortJournal::Flush::Later);
    });
    if (!written) {
        removeWorkFolder();
        return false;
    }
    reached(QStringLiteral("journal copying"));
    return true;
}

bool SortRun::saveStage(SortJournal::Stage stage, SortJournal::Flush flush) {
    SortJournal next = journal_;
    next.stage = stage;
    if (!hooks_.step(QStringLiteral("Write the sort journal"),
                     [&] { next.save(journalPath(), flush); }))
        return false;
    journal_.stage = stage;
    reached(QStringLiteral("journal ") + (stage == SortJournal::Stage::Copying    ? "copying"
                                          : stage == SortJournal::Stage::Renaming ? "renaming"
                                                                                  : "placing"));
    return true;
}

SortRun::Outcome SortRun::complete() {
    using Stage = SortJournal::Stage;
    if (!settleJournal()) return stopped();
    if (journal_.stage == Stage::Copying) {
        // The copies' names and the journal that lets the renames begin go to the disk in one
        // write-out, and no rename starts before it ends.
        if (!makeSafetyCopies() || !saveStage(Stage::Renaming, SortJournal::Flush::Later) ||
            !syncWorkFolder())
            return hooks_.stickGone() ? Outcome::StickGone : rollBack();
    }
    if (journal_.stage == Stage::Renaming) {
        if (!renameToTemporaries() || !syncStick(QStringLiteral("temporaries written out")) ||
            !saveStage(Stage::Placing))
            return hooks_.stickGone() ? Outcome::StickGone : rollBack();
    }
    if (!placeNewNames()) return hooks_.stickGone() ? Outcome::StickGone : rollBack();
    if (!syncStick(QStringLiteral("synced"))) return stopped();
    removeWorkFolder(&SortRow::newName);
    return Outcome::Completed;
}

SortRun::Outcome SortRun::undo() { return settleJournal() ? rollBack() : stopped(); }

bool SortRun::settleJournal() {
    // A run ended just after it wrote its journal may have left it in the cache: it goes to
    // the disk before it leads a rename on the stick.
    return journal_.stage == SortJournal::Stage::Copying || syncWorkFolder();
}

SortRun::Outcome SortRun::rollBack() {
    using Stage = SortJournal::Stage;
    if (journal_.stage == Stage::Placing) {
        if (!returnToTemporaries() || !syncStick(QStringLiteral("temporaries written out")) ||
            !saveStage(Stage::Renaming))
            return stopped();
    }
    if (journal_.stage == Stage::Renaming) {
        if (!returnToOldNames() || !syncStick(QStringLiteral("synced"))) return stopped();
        removeWorkFolder(&SortRow::oldName);
        return Outcome::Undone;
    }
    // Still copying: no file on the stick was renamed.
    removeWorkFolder();
    return Outcome::Undone;
}

bool SortRun::makeSafetyCopies() {
    removeLeftoverCopyTemporaries(workFolder_, fs_);
    Fd work;
    if (!hooks_.step(QStringLiteral("Open the work folder ") + workFolder_,
                     [&] { work = openFolder(workFolder_); }))
        return false;
    Fd stick;
    if (!hooks_.step(QStringLiteral("Open the folder ") + journal_.stick.organFolder, [&] {
            requireSameStick();
            stick = openFolder(journal_.stick.organFolder);
        }))
        return false;
    // The copies' data is written out once for all of them before any copy bears its name:
    // one write-out instead of one for each file.
    struct Pending {
        const SortRow* row;
        QByteArray temporary;
    };
    std::vector<Pending> pending;
    // A run taken up again finds some copies made: one listing instead of a look per file.
    QSet<QString> made;
    if (!hooks_.step(QStringLiteral("List the work folder ") + workFolder_, [&] {
            QList<QByteArray> entries;
            if (fs_.listFolder(work.get(), entries) != 0) throw RuntimeError::fromErrno(errno);
            for (const QByteArray& entry : std::as_const(entries))
                made.insert(QFile::decodeName(entry));
        }))
        return false;
    const int count = static_cast<int>(journal_.rows.size());
    for (int i = 0; i < count; ++i) {
        SortRow& row = journal_.rows[static_cast<size_t>(i)];
        hooks_.progress(QStringLiteral("UNPACKING FILES: ") + sortplan::percentText(i + 1, count),
                        i + 1);
        // The stick is untouched until every copy is made: the old name still holds the file
        // each copy was made of.
        if (made.contains(row.workName) && QFile::exists(workPath(row.workName))) {
            if (!hooks_.step(QStringLiteral("Look at ") + stickPath(row.oldName), [&] {
                    requireSameStick();
                    row.file = identityAt(stick.get(), row.oldName);
                }))
                return false;
            continue;
        }
        QByteArray temporary;
        if (!hooks_.step(QStringLiteral("Copy ") + stickPath(row.oldName) +
                             QStringLiteral(" to the work folder"),
                         [&] {
                             requireSameStick();
                             const UserFile in = openUserFileForRead(stickPath(row.oldName),
                                                                     NonPlainFile::Refuse, fs_);
                             struct stat st {};
                             if (fs_.fstat(in.fd.get(), &st) != 0)
                                 throw RuntimeError::fromErrno(errno);
                             row.file = identityOf(st);
                             temporary = detail::writeCopyTemporary(in.fd.get(), work.get(),
                                                                    detail::DataFlush::Later, fs_);
                         }))
            return false;
        pending.push_back({&row, temporary});
        hooks_.pump();
        reached(QStringLiteral("copied ") + row.oldName);
    }
    if (!syncWorkFolder()) return false;
    for (const Pending& copy : pending) {
        if (!hooks_.step(
                QStringLiteral("Name the safety copy ") + workPath(copy.row->workName), [&] {
                    const int e = detail::placeNoReplace(work.get(), copy.temporary, work.get(),
                                                         QFile::encodeName(copy.row->workName),
                                                         detail::Placement::NoReplaceRename, fs_);
                    if (e != 0) throw RuntimeError::fromErrno(e, true);
                }))
            return false;
        reached(QStringLiteral("copy named ") + copy.row->oldName);
    }
    return true;
}

bool SortRun::syncWorkFolder() {
    return hooks_.step(QStringLiteral("Write out the work folder"),
                       [&] { syncVolume(workFolder_, fs_); });
}

bool SortRun::moveAll(QString SortRow::*from, QString SortRow::*to, const QString& point,
                      const QString& progressText) {
    Fd stick;
    if (!hooks_.step(QStringLiteral("Open the folder ") + journal_.stick.organFolder, [&] {
            requireSameStick();
            stick = openFolder(journal_.stick.organFolder);
        }))
        return false;
    const int count = static_cast<int>(journal_.rows.size());
    keepCopy_.resize(journal_.rows.size());
    for (int i = 0; i < count; ++i) {
        SortRow& row = journal_.rows[static_cast<size_t>(i)];
        if (!progressText.isEmpty())
            hooks_.progress(progressText + sortplan::percentText(i + 1, count), i + 1);
        // Where the file is now is asked inside the step, so that a look that fails is
        // reported and asked again rather than taken for a missing file. A name counts as the
        // row's only when it holds the row's own file: while the run was stopped another file
        // may have been put under it. The rename itself never replaces an entry.
        bool moved = false;
        QString given;
        const bool done = hooks_.step(
            QStringLiteral("Rename ") + stickPath(row.*from) + QStringLiteral(" to ") + row.*to,
            [&] {
                moved = false;
                given.clear();
                requireSameStick();
                const Holder atTarget = holderOf(stick.get(), row.*to, row);
                if (atTarget == Holder::RowFile) return;
                const QString target =
                    atTarget == Holder::Nothing ? row.*to : freeNameFor(stick.get(), row);
                if (holdsRowFile(stick.get(), row.*from, row)) {
                    const int e = detail::placeNoReplace(stick.get(), QFile::encodeName(row.*from),
                                                         stick.get(), QFile::encodeName(target),
                                                         detail::Placement::NoReplaceRename, fs_);
                    if (e != 0) throw RuntimeError::fromErrno(e, true);
                } else {
                    copyFileNoOverwrite(workPath(row.workName), journal_.stick.organFolder, target,
                                        fs_);
                    row.file = identityAt(stick.get(), target);
                }
                if (target != row.*to) given = target;
                moved = true;
            });
        if (!done) return false;
        if (!given.isEmpty()) {
            displaced_.push_back({row.key, given});
            keepCopy_[static_cast<size_t>(i)] = true;
        }
        if (!moved) continue;
        hooks_.pump();
        reached(point + row.oldName);
    }
    return true;
}

bool SortRun::renameToTemporaries() {
    return moveAll(&SortRow::oldName, &SortRow::tempName, QStringLiteral("renamed "), {});
}
bool SortRun::placeNewNames() {
    return moveAll(&SortRow::tempName, &SortRow::newName, QStringLiteral("placed "),
                   QStringLiteral("PACKING FILES: "));
}
bool SortRun::returnToTemporaries() {
    return moveAll(&SortRow::newName, &SortRow::tempName, QStringLiteral("taken back "), {});
}
bool SortRun::returnToOldNames() {
    return moveAll(&SortRow::tempName, &SortRow::oldName, QStringLiteral("returned "), {});
}

bool SortRun::syncStick(const QString& point) {
    if (!hooks_.step(QStringLiteral("Write out the thumbdrive"), [&] {
            requireSameStick();
            syncVolume(journal_.stick.organFolder, fs_);
        }))
        return false;
    reached(point);
    return true;
}

bool SortRun::removeWorkFolder(QString SortRow::*finalName) {
    removeLeftoverCopyTemporaries(workFolder_, fs_);
    Fd stick;
    if (finalName &&
        !hooks_.step(QStringLiteral("Open the folder ") + journal_.stick.organFolder, [&] {
            requireSameStick();
            stick = openFolder(journal_.stick.organFolder);
        }))
        return false;
    // The journal goes only after every copy: a run ended in between is offered again, and
    // finding every file under its new name, only clears the rest. The copies' data is let go
    // once the folder is gone, and so is the space of the journal and the folder: the run
    // waits for none of it. A copy goes only once its file is found under its final name.
    SortCopyRemoval copies(fs_);
    bool anyKept = false;
    keepCopy_.resize(journal_.rows.size());
    for (size_t i = 0; i < journal_.rows.size(); ++i) {
        const SortRow& row = journal_.rows[i];
        bool keep = keepCopy_[i];
        if (!keep &&
            !hooks_.step(QStringLiteral("Remove the safety copy ") + workPath(row.workName), [&] {
                if (finalName) {
                    requireSameStick();
                    keep = !holdsRowFile(stick.get(), row.*finalName, row);
                    if (keep) return;
                }
                copies.remove(workPath(row.workName));
            }))
            return false;
        if (keep) {
            if (!keepCopy_[i]) displaced_.push_back({row.key, QString()});
            keepCopy_[i] = true;
            anyKept = true;
            continue;
        }
        reached(QStringLiteral("copy removed ") + row.oldName);
    }
    if (QFile::exists(journalPath()) && !hooks_.step(QStringLiteral("Remove the sort journal"),
                                                     [&] { copies.remove(journalPath()); }))
        return false;
    // What a run ended while it wrote its journal left.
    const QString pendingJournal = SortJournal::pendingPath(journalPath());
    if (QFile::exists(pendingJournal) && !hooks_.step(QStringLiteral("Remove the sort journal"),
                                                      [&] { copies.remove(pendingJournal); }))
        return false;
    // The copies kept stay where the notice of the run says they are.
    if (anyKept) return true;
    return hooks_.step(QStringLiteral("Remove the work folder ") + workFolder_,
                       [&] { copies.remove(workFolder_, AT_REMOVEDIR); });
}

}  // namespace qzn
