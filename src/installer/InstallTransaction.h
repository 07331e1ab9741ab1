#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "installer/InstallRecord.h"
#include "installer/core/InstallerFiles.h"

namespace qzn {
class Registry;
}

namespace qzn::installer {

// Where an installation writes, besides its install folder (the folder "Quorin File Manager"
// that holds the main program).
struct RecordPlaces {
    QString localData;
    QString menuFolder;
    QString desktopEntry;
    QString registryFolder;
    // Where no install folder may be, as when one is chosen: the folder of the user's own
    // files and the entries of the package the installer runs from.
    QString documents;
    QStringList packageEntries;
};

// Why the record is not one an installation wrote; empty when it may be acted on. Every
// path is absolute, clean and free of control characters, inside a place an installation
// writes; each set-aside name is the one the installer gives; each key is one of its keys.
QString recordProblem(const InstallRecord& record, const RecordPlaces& places);

// The folders file work of the record may act in: the install folders it names, the local
// data folder, the menu folder and the desktop entry's folder.
QStringList workFolders(const InstallRecord& record, const RecordPlaces& places);

// Reads the install record; empty when there is none. A record that cannot be read fails,
// and so does one that `places` refuse (when given).
std::optional<InstallRecord> readRecord(const QString& recordPath, FileSystem& fs,
                                        const RecordPlaces* places = nullptr);

// One run of the installer that changes the disk or the registry, as a transaction: each
// piece of work is written into the record's journal (the record replaced whole) before it
// is done, so that an Abort, a failed check or a process that ended half way can be undone
// in reverse, at once or at the next start.
class InstallTransaction {
public:
    InstallTransaction(QString recordPath, FileSystem& fs, Registry& registry,
                       std::function<void()> atEachStep = {});

    // Runs the reading of files for their digests; a window hands in a way that keeps it
    // painting meanwhile. By default the reading runs at once.
    using Reader = std::function<void(const QString& path, const std::function<void()>& work)>;
    void setReader(Reader reader) { reader_ = std::move(reader); }

    // Files are looked at and changed only where their folder, its links followed, lies in one
    // of `folders` (none given: anywhere), and never through a link at their own name.
    void setWorkFolders(const QStringList& folders);
    bool mayWorkOn(const QString& path) const;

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
    // Renames the file `path` out of the way (a hidden name beside it) until the run ends;
    // `facts` are its size and SHA-256 when known.
    void setAside(const QString& path, const std::optional<FileFacts>& facts = std::nullopt);
    void createKey(RegRoot root, const QString& key);
    void setValue(RegRoot root, const QString& key, const QString& name, const RegValue& value);
    void deleteValue(RegRoot root, const QString& key, const QString& name);
    void deleteKey(RegRoot root, const QString& key);
    // False when the key holds a key or a value: what another program put there stays.
    // A store that cannot say counts as empty.
    bool keyIsEmpty(RegRoot root, const QString& key);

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
    static bool recover(const QString& recordPath, const RecordPlaces& places, FileSystem& fs,
                        Registry& registry);

    static QString asideName(const QString& path);

    // Removes the temporaries a record write that was cut short left beside the record.
    static void removeRecordTemporaries(const QString& recordPath, FileSystem& fs) noexcept;

private:
    void persist();
    bool holds(const QString& path, qint64 size, const QByteArray& sha256) const noexcept;
    // Whether the plain file at `path` has these facts; a failure to read it is thrown, so
    // that a set-aside file is never let go or left behind unread.
    bool sameFile(const QString& path, qint64 size, const QByteArray& sha256) const;
    void journal(const RecordItem& item);
    void undoItem(const RecordItem& item);
    // Deletes the run's set-aside entries; gives those that could not be deleted.
    QList<RecordItem> deleteAsides() noexcept;
    void finishCommit();
    // The record with only the run's set-aside entries left in its journal.
    InstallRecord asidesOnly(InstallRecord::State state) const;

    QString recordPath_;
    FileSystem& fs_;
    Registry& registry_;
    std::function<void()> atEachStep_;
    Reader reader_;
    InstallRecord record_;
    QStringList workFolders_;
};

// A refused registry call, as the error box reports it.
void checkRegistry(long result);

}  // namespace qzn::installer
