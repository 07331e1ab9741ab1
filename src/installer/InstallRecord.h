#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/registry/Registry.h"

namespace qzn::installer {

// One thing an installation or a removal did, written down before it is done, so that it
// can be undone after an Abort, a failed check or a process that ended half way.
struct RecordItem {
    enum class Kind {
        Folder,   // `path` was made
        Moved,    // the file `from` was moved to `path` (size and SHA-256 as placed)
        Written,  // the file `path` was written (size and SHA-256 as written)
        Key,      // the key `key` was made
        Value,    // the value `name` of `key` was written; `before` is what it held
        Aside,    // the entry `path` was renamed to `from` until the run ends
        KeyGone,  // the key `key` was deleted
    };
    Kind kind = Kind::Folder;
    QString path;
    QString from;
    qint64 size = 0;
    QByteArray sha256;  // raw digest
    RegRoot root = RegRoot::LocalMachine;
    QString key;
    QString name;
    RegValue before;  // type None: the value did not exist

    bool isFile() const { return kind == Kind::Moved || kind == Kind::Written; }
    bool sameTarget(const RecordItem& other) const;
};

// The install record: what the installation in place consists of, and the journal of a
// run in progress.
struct InstallRecord {
    enum class State {
        Installed,   // `items` is the installation; no run is open
        Installing,  // a run is open: `journal` is undone at the next start
        Committing,  // the new installation passed its check: `items` is it, the journal's
                     // set-aside entries are deleted at the next start
        Removing,    // a removal is open: `journal` is undone at the next start
        Removed,     // the removal passed: its set-aside entries go, then the record
    };
    State state = State::Installed;
    QList<RecordItem> items;
    QList<RecordItem> journal;

    QByteArray serialize() const;
    // Empty when the bytes are not a record.
    static std::optional<InstallRecord> parse(const QByteArray& bytes);
};

}  // namespace qzn::installer
