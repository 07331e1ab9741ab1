#include "installer/InstallTransaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>

#include "installer/PackageTable.h"
#include "installer/core/DesktopEntry.h"
#include "installer/core/FolderRules.h"
#include "installer/core/InstallerNames.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/registry/Registry.h"

namespace qzn::installer {

using Kind = RecordItem::Kind;
using State = InstallRecord::State;

void checkRegistry(long result) {
    if (result != RegResult::Success) throw RuntimeError(Err::PermissionDenied);
}

namespace {

bool cleanAbsolute(const QString& path) {
    if (!path.startsWith(u'/') || QDir::cleanPath(path) != path) return false;
    // Cleaning keeps a ".." right below the root, which the system takes as the root.
    if (path == QLatin1String("/..") || path.startsWith(QLatin1String("/../"))) return false;
    for (QChar c : path)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

// The key without the 32-bit view's level, as the store names it.
QString plainKey(const QString& key) {
    QStringList parts = key.split(u'\\');
    if (parts.size() >= 2 &&
        parts[0].compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0 &&
        parts[1].compare(QLatin1String("WOW6432Node"), Qt::CaseInsensitive) == 0)
        parts.removeAt(1);
    return parts.join(u'\\');
}

bool installerKey(const RecordItem& it) {
    if (it.root != RegRoot::CurrentUser && it.root != RegRoot::LocalMachine) return false;
    const QString key = plainKey(it.key);
    if (key.isEmpty()) return false;
    for (QChar c : key + it.name)
        if (c.category() == QChar::Other_Control) return false;
    const std::pair<RegRoot, QString> own[] = {
        {RegRoot::CurrentUser, kAppKey},
        {RegRoot::CurrentUser, kAppKey + QStringLiteral("\\Settings")},
        {RegRoot::LocalMachine, kUninstallKey},
    };
    for (const auto& [root, ownKey] : own) {
        if (root != it.root) continue;
        if (ownKey.compare(key, Qt::CaseInsensitive) == 0) return true;
        // A key the installation made on the way to its own; values there are another's.
        if (it.kind != RecordItem::Kind::Value &&
            ownKey.startsWith(key + u'\\', Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The desktop entry of an installation made while the desktop's user folders named another
// folder: the entry's own name, in a folder that is not the root.
bool desktopEntryElsewhere(const QString& path) {
    return cleanAbsolute(path) && nameOf(path) == desktopFileName(kProductName) &&
           parentOf(path) != QStringLiteral("/");
}

// An installation before the digest came set entries aside without one.
bool digestOrNone(const RecordItem& it) {
    return it.sha256.size() == 32 || (it.sha256.isEmpty() && it.size == 0);
}

QStringList packageNames() {
    QStringList names;
    for (const PackageEntry& e : packageTable()) names << fileName(e.shipped);
    return names;
}

QList<RecordItem> allItems(const InstallRecord& record) {
    QList<RecordItem> all = record.items;
    all += record.journal;
    return all;
}

// The install folders are those that hold a main program the record placed.
QStringList installFoldersOf(const QList<RecordItem>& all) {
    QStringList installFolders;
    for (const RecordItem& it : all) {
        if (it.kind == RecordItem::Kind::Moved && nameOf(it.path) == kProgramName &&
            nameOf(parentOf(it.path)) == kProductName)
            installFolders << parentOf(it.path);
        // One made before its program came.
        if (it.kind == RecordItem::Kind::Folder && nameOf(it.path) == kProductName)
            installFolders << it.path;
    }
    return installFolders;
}

bool insideAny(const QString& path, const QStringList& folders) {
    for (const QString& f : folders)
        if (!f.isEmpty() && sameOrInside(path, f)) return true;
    return false;
}

bool fileInPlace(const QString& path, const QStringList& installFolders,
                 const RecordPlaces& places) {
    return insideAny(path, installFolders + QStringList{places.localData, places.menuFolder}) ||
           (!places.desktopEntry.isEmpty() && path == places.desktopEntry);
}

// A path as the system reaches it, links followed; the path itself when it cannot be.
QString real(const QString& path) {
    const QString r = resolvedFolder(path);
    return r.isEmpty() ? QDir::cleanPath(path) : r;
}

// The folders no installation may be in or around, as the system reaches them.
QStringList keptOutOfInstallations(const RecordPlaces& places) {
    QStringList kept;
    for (const QString& other :
         places.packageEntries + QStringList{places.documents, places.localData})
        if (!other.isEmpty()) kept << real(other);
    return kept;
}

// Whether `folder` may hold an installation: the rules a chosen install folder meets.
bool mayHoldInstallation(const QString& folder, const QStringList& keptOut) {
    const QString f = real(folder);
    for (const QString& o : keptOut)
        if (sameOrInside(f, o) || sameOrInside(o, f)) return false;
    return true;
}

// The folders a run was making on the way to an install folder it had not journalled yet:
// the journal's last items, each a folder inside the one before.
QStringList pendingFolders(const InstallRecord& record) {
    QStringList chain;
    if (record.state != InstallRecord::State::Installing) return chain;
    for (qsizetype i = record.journal.size() - 1; i >= 0; --i) {
        const RecordItem& it = record.journal[i];
        if (it.kind != RecordItem::Kind::Folder ||
            (!chain.isEmpty() && parentOf(chain.first()) != it.path))
            break;
        chain.prepend(it.path);
    }
    return chain;
}

// What the checks of one record share.
struct RecordScope {
    QStringList installFolders;
    QStringList written;    // the folders items may be made on the way to
    QStringList pending;    // folders on the way to an install folder not named yet
    QString packageFolder;  // where the run's moved files came from
    QStringList names;
};

// Whether `path` is a folder made on the way to one of the places.
bool onTheWayToAPlace(const QString& path, const RecordScope& scope) {
    for (const QString& w : scope.written)
        if (!w.isEmpty() && sameOrInside(w, path)) return true;
    return false;
}

bool folderOnTheWay(const QString& path, const RecordScope& scope) {
    return onTheWayToAPlace(path, scope) || scope.pending.contains(path);
}

QString itemProblem(const RecordItem& it, bool journalled, const RecordScope& scope,
                    const RecordPlaces& places) {
    const QString why = QStringLiteral("it names ") + (it.path.isEmpty() ? it.key : it.path);
    const bool inPlace = fileInPlace(it.path, scope.installFolders, places);
    // Written or set aside only: nothing is moved to the desktop.
    const bool entryInPlace = inPlace || desktopEntryElsewhere(it.path);
    switch (it.kind) {
        case RecordItem::Kind::Folder:
            if (!cleanAbsolute(it.path) || !folderOnTheWay(it.path, scope)) return why;
            break;
        case RecordItem::Kind::Moved:
            if (!cleanAbsolute(it.path) || !inPlace || !cleanAbsolute(it.from) ||
                !scope.names.contains(nameOf(it.from)) || it.sha256.size() != 32)
                return why;
            // Only a run's moves are undone, back to where they came from: its package.
            if (journalled && parentOf(it.from) != scope.packageFolder &&
                !fileInPlace(it.from, scope.installFolders, places))
                return QStringLiteral("it names ") + it.from;
            break;
        case RecordItem::Kind::Written:
            if (!cleanAbsolute(it.path) || !entryInPlace || it.sha256.size() != 32) return why;
            break;
        case RecordItem::Kind::Aside:
            if (!cleanAbsolute(it.path) || !entryInPlace ||
                it.from != InstallTransaction::asideName(it.path) || !digestOrNone(it))
                return why;
            break;
        case RecordItem::Kind::Key:
        case RecordItem::Kind::KeyGone:
        case RecordItem::Kind::Value:
            if (!installerKey(it)) return why;
            break;
    }
    return QString();
}

// The one folder the run's moved files came from, outside the places; empty when there
// is none or more than one.
QString packageFolderOf(const InstallRecord& record, const QStringList& installFolders,
                        const RecordPlaces& places) {
    QString package;
    for (const RecordItem& it : record.journal) {
        if (it.kind != RecordItem::Kind::Moved || fileInPlace(it.from, installFolders, places))
            continue;
        if (!package.isEmpty() && parentOf(it.from) != package) return QString();
        package = parentOf(it.from);
    }
    return package;
}

}  // namespace

QString recordProblem(const InstallRecord& record, const RecordPlaces& places) {
    RecordScope scope;
    scope.installFolders = installFoldersOf(allItems(record));
    scope.installFolders.removeDuplicates();
    const QStringList keptOut = keptOutOfInstallations(places);
    scope.written = scope.installFolders +
                    QStringList{places.localData, places.menuFolder, places.registryFolder};
    scope.pending = pendingFolders(record);
    scope.packageFolder = packageFolderOf(record, scope.installFolders, places);
    scope.names = packageNames();
    // An installation is never where one may not be chosen, and a package never in the
    // user's own files.
    for (const QString& folder : scope.installFolders)
        if (folder != places.localData &&
            (!cleanAbsolute(folder) || !mayHoldInstallation(folder, keptOut)))
            return QStringLiteral("it names ") + folder;
    // A folder on the way to none of the places is one on the way to an install folder.
    const bool beyondThePlaces =
        std::any_of(scope.pending.begin(), scope.pending.end(),
                    [&](const QString& folder) { return !onTheWayToAPlace(folder, scope); });
    if (beyondThePlaces && !mayHoldInstallation(scope.pending.last(), keptOut))
        return QStringLiteral("it names ") + scope.pending.last();
    if (!scope.packageFolder.isEmpty() && !places.documents.isEmpty() &&
        (sameOrInside(real(scope.packageFolder), real(places.documents)) ||
         sameOrInside(real(places.documents), real(scope.packageFolder))))
        return QStringLiteral("it names ") + scope.packageFolder;
    for (const RecordItem& it : record.items) {
        const QString problem = itemProblem(it, false, scope, places);
        if (!problem.isEmpty()) return problem;
    }
    for (const RecordItem& it : record.journal) {
        const QString problem = itemProblem(it, true, scope, places);
        if (!problem.isEmpty()) return problem;
    }
    return QString();
}

QStringList workFolders(const InstallRecord& record, const RecordPlaces& places) {
    QStringList folders = installFoldersOf(allItems(record));
    folders << places.localData << places.menuFolder;
    if (!places.desktopEntry.isEmpty()) folders << parentOf(places.desktopEntry);
    // A desktop entry made under another desktop folder, in a folder of its own.
    for (const RecordItem& it : allItems(record)) {
        if ((it.kind == RecordItem::Kind::Written || it.kind == RecordItem::Kind::Aside) &&
            desktopEntryElsewhere(it.path) && real(parentOf(it.path)) == parentOf(it.path))
            folders << parentOf(it.path);
    }
    folders.removeDuplicates();
    return folders;
}

namespace {

// A record's path as the system reaches it: the links above the entry followed, the entry
// itself as it is. One that is not clean and absolute stays as it is, to be refused. The
// folders met are kept in `seen`: a record names few of them, many times.
QString reached(const QString& path, QHash<QString, QString>& seen) {
    if (!cleanAbsolute(path)) return path;
    const QString parent = parentOf(path);
    auto found = seen.constFind(parent);
    if (found == seen.constEnd()) found = seen.insert(parent, resolvedFolder(parent));
    return found->isEmpty() ? path : QDir::cleanPath(*found + u'/' + nameOf(path));
}

// The record with its paths as the system reaches them: one written while the home or one of
// its folders was reached through a link names the places as they are compared now.
void followLinksAbove(QList<RecordItem>& items, QHash<QString, QString>& seen) {
    for (RecordItem& it : items) {
        if (it.kind == RecordItem::Kind::Key || it.kind == RecordItem::Kind::KeyGone ||
            it.kind == RecordItem::Kind::Value)
            continue;
        const QString before = it.path;
        it.path = reached(it.path, seen);
        if (it.kind == RecordItem::Kind::Moved) it.from = reached(it.from, seen);
        if (it.kind == RecordItem::Kind::Aside && it.from == InstallTransaction::asideName(before))
            it.from = InstallTransaction::asideName(it.path);
    }
}

}  // namespace

std::optional<InstallRecord> readRecord(const QString& recordPath, FileSystem& fs,
                                        const RecordPlaces* places) {
    if (entryKind(recordPath, fs) == EntryKind::Missing) return std::nullopt;
    std::optional<InstallRecord> record = InstallRecord::parse(readWholeFile(recordPath, fs));
    auto refuse = [&](const QString& why) {
        return RuntimeError(Err::BadFileMode, QStringLiteral("The install record ") + recordPath +
                                                  QStringLiteral(" cannot be used: ") + why +
                                                  QStringLiteral(". Nothing was changed."));
    };
    if (!record) throw refuse(QStringLiteral("it is not one the installer wrote"));
    if (!places) return record;
    // A desktop entry from another desktop folder is taken only in a folder of its own:
    // one reached through a link would have the entry's name stand for a file elsewhere.
    const QList<RecordItem> all = allItems(*record);
    const QStringList installFolders = installFoldersOf(all);
    for (const RecordItem& it : all) {
        if ((it.kind != RecordItem::Kind::Written && it.kind != RecordItem::Kind::Aside) ||
            fileInPlace(it.path, installFolders, *places))
            continue;
        const EntryKind parent = entryKind(parentOf(it.path), fs);
        if (parent != EntryKind::Folder && parent != EntryKind::Missing)
            throw refuse(QStringLiteral("it names ") + it.path);
    }
    QHash<QString, QString> seen;
    followLinksAbove(record->items, seen);
    followLinksAbove(record->journal, seen);
    const QString problem = recordProblem(*record, *places);
    if (!problem.isEmpty()) throw refuse(problem);
    return record;
}

InstallTransaction::InstallTransaction(QString recordPath, FileSystem& fs, Registry& registry,
                                       std::function<void()> atEachStep)
    : recordPath_(std::move(recordPath)),
      fs_(fs),
      registry_(registry),
      atEachStep_(std::move(atEachStep)) {}

QString InstallTransaction::asideName(const QString& path) {
    return parentOf(path) + QStringLiteral("/.") + nameOf(path) + QStringLiteral(".qzn-aside");
}

void InstallTransaction::setWorkFolders(const QStringList& folders) {
    workFolders_.clear();
    for (const QString& f : folders)
        if (!f.isEmpty()) workFolders_ << real(f);
}

bool InstallTransaction::mayWorkOn(const QString& path) const {
    if (workFolders_.isEmpty()) return true;
    // The folder as the system reaches it: a link planted below a place leads out of it.
    const QString folder = resolvedFolder(parentOf(path));
    if (folder.isEmpty()) return false;
    for (const QString& f : workFolders_)
        if (sameOrInside(folder, f)) return true;
    return false;
}

bool InstallTransaction::holds(const QString& path, qint64 size,
                               const QByteArray& sha256) const noexcept {
    bool same = false;
    try {
        if (reader_)
            reader_(path, [&] { same = matches(path, {size, sha256}, fs_); });
        else
            same = matches(path, {size, sha256}, fs_);
    } catch (...) {
        return false;
    }
    return same;
}

bool InstallTransaction::sameFile(const QString& path, qint64 size,
                                  const QByteArray& sha256) const {
    if (!mayWorkOn(path) || entryKind(path, fs_) != EntryKind::PlainFile) return false;
    FileFacts now;
    if (reader_)
        reader_(path, [&] { now = factsOf(path, fs_); });
    else
        now = factsOf(path, fs_);
    return now == FileFacts{size, sha256};
}

void InstallTransaction::persist() {
    replaceFileAtomically(recordPath_, record_.serialize(), true, fs_);
}

void InstallTransaction::journal(const RecordItem& item) {
    record_.journal.push_back(item);
    try {
        persist();
    } catch (...) {
        record_.journal.pop_back();
        throw;
    }
    if (atEachStep_) atEachStep_();
}

void InstallTransaction::begin(const InstallRecord& current, State state, const QString& base) {
    record_ = current;
    record_.state = state;
    record_.journal.clear();
    // The record's own folders exist before the record can say anything.
    QList<RecordItem> made;
    QStringList missing;
    for (QString p = parentOf(recordPath_); p.startsWith(base + u'/');) {
        if (entryKind(p, fs_) != EntryKind::Missing) break;
        missing.prepend(p);
        p = parentOf(p);
    }
    try {
        for (const QString& p : missing) {
            installer::makeFolder(p, fs_);
            RecordItem it;
            it.kind = Kind::Folder;
            it.path = p;
            made.push_back(it);
        }
        record_.journal = made;
        persist();
    } catch (const RuntimeError&) {
        // Nothing is recorded yet: what was made goes at once.
        for (qsizetype i = made.size() - 1; i >= 0; --i) {
            try {
                removeEmptyFolder(made[i].path, fs_);
            } catch (const RuntimeError&) {
            }
        }
        record_.journal.clear();
        throw;
    }
}

void InstallTransaction::makeFolders(const QString& base, const QString& path) {
    QStringList missing;
    for (QString p = path; p.startsWith(base + u'/');) {
        if (entryKind(p, fs_) != EntryKind::Missing) break;
        missing.prepend(p);
        p = parentOf(p);
    }
    for (const QString& p : missing) makeFolder(p);
}

void InstallTransaction::makeFolder(const QString& path) {
    RecordItem it;
    it.kind = Kind::Folder;
    it.path = path;
    journal(it);
    installer::makeFolder(path, fs_);
}

void InstallTransaction::move(const QString& from, const QString& to, const FileFacts& facts) {
    // Only a move to a free name is journalled, so that what its undo finds there is the
    // run's own, even when it has the same bytes as a file that stood there before.
    if (entryKind(to, fs_) != EntryKind::Missing) throw RuntimeError::fromErrno(EEXIST, true);
    RecordItem it;
    it.kind = Kind::Moved;
    it.path = to;
    it.from = from;
    it.size = facts.size;
    it.sha256 = facts.sha256;
    journal(it);
    moveNoReplace(from, to, fs_);
}

void InstallTransaction::write(const QString& path, const QByteArray& bytes, mode_t mode) {
    RecordItem it;
    it.kind = Kind::Written;
    it.path = path;
    it.size = bytes.size();
    it.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    journal(it);
    writeNewFile(path, bytes, mode, fs_);
}

void InstallTransaction::setAside(const QString& path, const std::optional<FileFacts>& facts) {
    FileFacts known;
    if (facts)
        known = *facts;
    else if (reader_)
        reader_(path, [&] { known = factsOf(path, fs_); });
    else
        known = factsOf(path, fs_);
    RecordItem it;
    it.kind = Kind::Aside;
    it.path = path;
    it.from = asideName(path);
    it.size = known.size;
    it.sha256 = known.sha256;
    journal(it);
    moveNoReplace(path, it.from, fs_);
}

void InstallTransaction::createKey(RegRoot root, const QString& key) {
    // Each missing level is the run's own, so that a removal leaves the parents as they were.
    const QStringList parts = key.split(u'\\');
    for (qsizetype n = 1; n <= parts.size(); ++n) {
        const QString level = parts.mid(0, n).join(u'\\');
        if (registry_.keyExists(root, level)) continue;
        RecordItem it;
        it.kind = Kind::Key;
        it.root = root;
        it.key = level;
        journal(it);
        checkRegistry(registry_.createKey(root, level));
    }
}

void InstallTransaction::setValue(RegRoot root, const QString& key, const QString& name,
                                  const RegValue& value) {
    RecordItem it;
    it.kind = Kind::Value;
    it.root = root;
    it.key = key;
    it.name = name;
    if (registry_.queryValue(root, key, name, it.before) != RegResult::Success)
        it.before = RegValue{};
    journal(it);
    checkRegistry(registry_.setValue(root, key, name, value));
    // The store may refuse without saying so; only what reads back is written.
    RegValue back;
    checkRegistry(registry_.queryValue(root, key, name, back));
    if (back.type != value.type || back.data != value.data) checkRegistry(RegResult::AccessDenied);
}

void InstallTransaction::deleteValue(RegRoot root, const QString& key, const QString& name) {
    RecordItem it;
    it.kind = Kind::Value;
    it.root = root;
    it.key = key;
    it.name = name;
    if (registry_.queryValue(root, key, name, it.before) != RegResult::Success) return;
    journal(it);
    checkRegistry(registry_.deleteValue(root, key, name));
}

bool InstallTransaction::keyIsEmpty(RegRoot root, const QString& key) {
    QStringList subKeys;
    QStringList values;
    if (registry_.listKey(root, key, subKeys, values) != RegResult::Success) return true;
    return subKeys.isEmpty() && values.isEmpty();
}

void InstallTransaction::deleteKey(RegRoot root, const QString& key) {
    if (!registry_.keyExists(root, key)) return;
    RecordItem it;
    it.kind = Kind::KeyGone;
    it.root = root;
    it.key = key;
    journal(it);
    checkRegistry(registry_.deleteKey(root, key));
}

void InstallTransaction::undoItem(const RecordItem& it) {
    switch (it.kind) {
        case Kind::Folder:
            removeEmptyFolder(it.path, fs_);
            break;
        case Kind::Moved:
            if (mayWorkOn(it.path) && holds(it.path, it.size, it.sha256)) {
                if (entryKind(it.from, fs_) == EntryKind::Missing)
                    moveNoReplace(it.path, it.from, fs_);
                else if (holds(it.from, it.size, it.sha256))
                    // A copy across file systems whose source had not gone yet.
                    removeFile(it.path, fs_);
            }
            if (mayWorkOn(it.path)) removeLeftoverCopyTemporaries(parentOf(it.path), fs_);
            break;
        case Kind::Written:
            if (mayWorkOn(it.path) && holds(it.path, it.size, it.sha256)) removeFile(it.path, fs_);
            if (mayWorkOn(it.path) &&
                entryKind(writingTemporary(it.path), fs_) == EntryKind::PlainFile)
                removeFile(writingTemporary(it.path), fs_);
            break;
        case Kind::Aside:
            // One set aside without a digest comes back as it is: nothing says it changed.
            if (entryKind(it.path, fs_) == EntryKind::Missing &&
                (it.sha256.isEmpty() ? entryKind(it.from, fs_) == EntryKind::PlainFile
                                     : sameFile(it.from, it.size, it.sha256)))
                moveNoReplace(it.from, it.path, fs_);
            break;
        case Kind::Key:
            // A key that meanwhile holds another's keys or values stays with them.
            if (registry_.keyExists(it.root, it.key) && keyIsEmpty(it.root, it.key))
                checkRegistry(registry_.deleteKey(it.root, it.key));
            break;
        case Kind::Value:
            if (it.before.type == RegType::None) {
                RegValue now;
                if (registry_.queryValue(it.root, it.key, it.name, now) == RegResult::Success)
                    checkRegistry(registry_.deleteValue(it.root, it.key, it.name));
            } else {
                checkRegistry(registry_.createKey(it.root, it.key));
                checkRegistry(registry_.setValue(it.root, it.key, it.name, it.before));
            }
            break;
        case Kind::KeyGone:
            checkRegistry(registry_.createKey(it.root, it.key));
            break;
    }
}

bool InstallTransaction::undo() noexcept {
    bool whole = true;
    auto attempt = [&](const RecordItem& it) {
        try {
            undoItem(it);
        } catch (const RuntimeError&) {
            whole = false;
        }
    };
    // Folders go last: the record lives in one of them.
    for (qsizetype i = record_.journal.size() - 1; i >= 0; --i) {
        if (record_.journal[i].kind != Kind::Folder) attempt(record_.journal[i]);
    }
    if (!whole) return false;
    const QList<RecordItem> folders = record_.journal;
    try {
        record_.journal.clear();
        record_.state = State::Installed;
        if (record_.items.isEmpty()) {
            if (entryKind(recordPath_, fs_) != EntryKind::Missing) removeFile(recordPath_, fs_);
        } else
            persist();
    } catch (const RuntimeError&) {
        return false;
    }
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        if (folders[i].kind == Kind::Folder) attempt(folders[i]);
    }
    return whole;
}

QList<RecordItem> InstallTransaction::placedItems() const {
    QList<RecordItem> placed;
    for (const RecordItem& it : record_.journal) {
        bool inPlace = false;
        switch (it.kind) {
            case Kind::Folder:
                inPlace = entryKind(it.path, fs_) == EntryKind::Folder;
                break;
            case Kind::Moved:
            case Kind::Written:
                inPlace = holds(it.path, it.size, it.sha256);
                break;
            case Kind::Key:
                inPlace = registry_.keyExists(it.root, it.key);
                break;
            case Kind::Value:
                inPlace = true;
                break;
            default:
                break;
        }
        if (inPlace) placed.push_back(it);
    }
    return placed;
}

QList<RecordItem> InstallTransaction::deleteAsides() noexcept {
    QList<RecordItem> left;
    for (const RecordItem& it : record_.journal) {
        if (it.kind != Kind::Aside) continue;
        try {
            // Only the very file that was set aside goes; one without a digest stays.
            if (!it.sha256.isEmpty() && sameFile(it.from, it.size, it.sha256))
                removeFile(it.from, fs_);
        } catch (const RuntimeError&) {
            // Still a hidden file beside the entry it stood for: the next start tries again.
            left.push_back(it);
        }
    }
    return left;
}

InstallRecord InstallTransaction::asidesOnly(InstallRecord::State state) const {
    InstallRecord next = record_;
    next.state = state;
    next.journal.clear();
    for (const RecordItem& it : record_.journal)
        if (it.kind == Kind::Aside) next.journal.push_back(it);
    return next;
}

void InstallTransaction::commitInstall(const QList<RecordItem>& items) {
    // Until the record says so, the run is not done: a failure here leaves it to be undone.
    InstallRecord next = asidesOnly(State::Committing);
    next.items = items;
    replaceFileAtomically(recordPath_, next.serialize(), true, fs_);
    record_ = next;
    if (atEachStep_) atEachStep_();
    finishCommit();
}

void InstallTransaction::finishCommit() {
    record_.journal = deleteAsides();
    record_.state = record_.journal.isEmpty() ? State::Installed : State::Committing;
    try {
        persist();
    } catch (const RuntimeError&) {
        // The record still says the set-aside entries are to go; the next start finds them gone.
    }
}

QStringList InstallTransaction::commitRemove() {
    const InstallRecord next = asidesOnly(State::Removed);
    replaceFileAtomically(recordPath_, next.serialize(), true, fs_);
    record_ = next;
    if (atEachStep_) atEachStep_();
    const QList<RecordItem> items = record_.items;
    QStringList kept;
    record_.journal = deleteAsides();
    if (!record_.journal.isEmpty()) {
        // The next start deletes what is left, then the record.
        try {
            persist();
        } catch (const RuntimeError&) {
        }
        return kept;
    }
    // The folders go while the record can still say they are to go; those that hold the
    // record go after it.
    const QString recordFolder = parentOf(recordPath_);
    auto removeFolders = [&](bool holdingRecord) {
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (items[i].kind != Kind::Folder) continue;
            const QString& folder = items[i].path;
            const bool holds = recordFolder == folder || recordFolder.startsWith(folder + u'/');
            if (holds != holdingRecord) continue;
            if (removeEmptyFolder(folder, fs_)) continue;
            for (const QString& name : folderEntries(folder, fs_)) {
                const QString path = folder + u'/' + name;
                bool ours = path == recordPath_;
                for (const RecordItem& f : items)
                    ours = ours || (f.kind == Kind::Folder && f.path == path);
                if (!ours) kept << path;
            }
        }
    };
    try {
        removeFolders(false);
        removeFile(recordPath_, fs_);
    } catch (const RuntimeError&) {
        // The next start finds the removal done and finishes it.
        return kept;
    }
    // With the record gone nothing would come back for these: a failure is tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            removeFolders(true);
            return kept;
        } catch (const RuntimeError&) {
        }
    }
    kept << recordFolder;
    return kept;
}

namespace {

bool removeEmptyFolderQuietly(const QString& folder, FileSystem& fs) noexcept {
    try {
        return removeEmptyFolder(folder, fs);
    } catch (...) {
        return false;
    }
}

// The name a record write gives its temporary: ".qzn-", up to eight hexadecimal digits, ".tmp".
bool recordTemporaryName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\.qzn-[0-9a-f]{1,8}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

void InstallTransaction::removeRecordTemporaries(const QString& recordPath,
                                                 FileSystem& fs) noexcept {
    try {
        const QString folder = parentOf(recordPath);
        for (const QString& name : folderEntries(folder, fs)) {
            const QString path = folder + u'/' + name;
            if (recordTemporaryName(name) && entryKind(path, fs) == EntryKind::PlainFile)
                removeFile(path, fs);
        }
    } catch (...) {
        // What stays is tried again at the next start.
    }
}

bool InstallTransaction::recover(const QString& recordPath, const RecordPlaces& places,
                                 FileSystem& fs, Registry& registry) {
    removeRecordTemporaries(recordPath, fs);
    // A record that cannot be used is refused whole, before anything is done by it.
    const std::optional<InstallRecord> record = readRecord(recordPath, fs, &places);
    if (!record) {
        // A first run that ended before its record was written made nothing but the record's
        // own folders.
        const QString folder = parentOf(recordPath);
        if (removeEmptyFolderQuietly(folder, fs)) removeEmptyFolderQuietly(parentOf(folder), fs);
        return true;
    }
    if (record->state == State::Installed) return true;
    InstallTransaction t(recordPath, fs, registry);
    t.setWorkFolders(workFolders(*record, places));
    t.record_ = *record;
    try {
        switch (record->state) {
            case State::Committing:
                t.finishCommit();
                return true;
            case State::Removed:
                t.commitRemove();
                return true;
            default:
                return t.undo();
        }
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace qzn::installer
