#pragma once

#include <QString>
#include <QStringList>

namespace qzn {

// Windows wildcard match: '*' any run of characters, '?' one character, letter case
// ignored; "*.*" matches every name, also one without a point.
bool windowsPatternMatch(const QString& pattern, const QString& name);

enum class ListKind {
    PlainFiles,       // files only
    FilesAndFolders,  // files and folders
    Folders,          // folders only
};

// Lists the entries that a Windows directory listing of `pathPattern` would give: the
// last component is a pattern (or a plain name, matched without regard to case) and the
// rest names the folder. Hidden entries (a leading point, or the FAT hidden or system
// attribute) and "." and ".." never count. Returns the real entry names, sorted.
QStringList listMatching(const QString& pathPattern, ListKind kind);

// The same listing of `folder` for entries that match any of `patterns`, read in one pass.
QStringList listMatchingAny(const QString& folder, const QStringList& patterns, ListKind kind);

}  // namespace qzn
