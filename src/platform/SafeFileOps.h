#pragma once

#include <QByteArray>
#include <QString>

namespace qzn {

// File operations with the rules a FAT thumbdrive and a Windows user expect on any Linux
// file system: names compare without regard to letter case, nothing is ever overwritten,
// and a partial file never stands under a real name. Failures are thrown as RuntimeError
// with the run-time number of the cause.

// True when `folder` holds an entry whose name equals `name` without regard to case,
// hidden entries included.
bool nameTaken(const QString& folder, const QString& name);

// The real spelling of the entry that `name` names without regard to case (an exact match
// first); empty when there is none.
QString realEntryName(const QString& folder, const QString& name);

// Copies the file `source` into `targetFolder` as `targetName`. The data goes to a temporary
// entry that is flushed and then put in place only if no entry of that name (in any letter
// case) exists; on any failure the temporary is removed. A clash fails with "File already
// exists" (58). The copy keeps the source's modification time.
void copyFileNoOverwrite(const QString& source, const QString& targetFolder,
                         const QString& targetName);

// Renames the entry `oldName` of `folder` (found without regard to case) to `newName` without
// ever replacing another entry. A new name that differs from the old one only in letter case
// renames the same entry.
void renameNoReplace(const QString& folder, const QString& oldName, const QString& newName);

// Writes out everything cached for the file system that holds `path`.
void syncVolume(const QString& path);

namespace detail {

// The ways an entry is moved under a new name without replacing one, from the best to the
// last resort; each file system takes the first one it supports.
enum class Placement { NoReplaceRename, LinkThenUnlink, LockedCheckAndRename };

// Moves the entry `from` of the open folder `fromFolder` to `to` in `toFolder` only when no
// entry of that name exists there, starting with `first`; 0 or an errno value. The last
// resort also refuses a name taken in another letter case.
int placeNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                   Placement first = Placement::NoReplaceRename);

}  // namespace detail

}  // namespace qzn
