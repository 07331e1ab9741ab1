#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "installer/InstallRecord.h"
#include "installer/InstallerFiles.h"

namespace qzn {
class Registry;
}

namespace qzn::installer {

// Reads the install record; empty when there is none. A record that cannot be read fails.
std::optional<InstallRecord> readRecord(const QString& recordPath, FileSystem& fs);

// One run of the installer that changes the disk or the registry, as a transaction: each
// piece of work is written into the record's journal (the record replaced whole) before it
// is done, so that an Abort, a failed check or a process that ended half way can be undone
// in reverse, at once or at the next start.
class InstallTransaction {
public:
    InstallTransaction(QString recordPath, FileSystem& fs, Registry& registry,
                       std::function<void()> atEachStep = {});

    const InstallRecord& record() const { return record_; }
    const QString& recordPath() const { return recordPath_; }

    // Opens a run. The record's folder and its missing parents, up to `base`, are made
    // first and journalled with the run. `state` is Installing or Removing; the record's
    // items stay as they are until the run commits.
    void begin(const InstallRecord& current, InstallRecord::State state, const QString& base);

    // Makes each missing level of `path` below `base`.
    void makeFolders(const QString& base, const QString& path);
    void makeFolder(const QString& path);
    void move(const QString& from, const QString& to, const FileFacts& facts);
    void write(const QString& path, const QByteArray& bytes, mode_t mode);
    // Renames `path` out of the way (a hidden name beside it) until the run ends.
    void setAside(const QString& path);
    void createKey(RegRoot root, const QString& key);
    void setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value);
    void deleteValue(RegRoot root, const QString& key, const QString& name);
    void deleteKey(RegRoot root, const QString& key);

    // Undoes the open run in reverse; the record then holds what it held before the run,
    // or is gone when that was nothing. False when some piece could not be undone: the
    // record then keeps the run, so the next start tries again.
    bool undo() noexcept;

    // What the journal left in place, for the record of a finished installation.
    QList<RecordItem> placedItems() const;
    // Ends an installation: `items` become the record, then the set-aside entries go.
    void commitInstall(const QList<RecordItem>& items);
    // Ends a removal: the set-aside entries go, then the record, then the folders the
    // installation made, where empty. Gives the entries kept in those folders.
    QStringList commitRemove();

    // Finishes or undoes what a run left behind when its process ended. Gives false when
    // something could not be undone.
    static bool recover(const QString& recordPath, FileSystem& fs, Registry& registry);

    static QString asideName(const QString& path);

private:
    void persist();
    void journal(const RecordItem& item);
    void undoItem(const RecordItem& item);
    // Deletes the run's set-aside entries; gives those that could not be deleted.
    QList<RecordItem> deleteAsides() noexcept;
    void finishCommit() noexcept;
    // The record with only the run's set-aside entries left in its journal.
    InstallRecord asidesOnly(InstallRecord::State state) const;

    QString recordPath_;
    FileSystem& fs_;
    Registry& registry_;
    std::function<void()> atEachStep_;
    InstallRecord record_;
};

// A refused registry call, as the error box reports it.
void checkRegistry(long result);

}  // namespace qzn::installer
