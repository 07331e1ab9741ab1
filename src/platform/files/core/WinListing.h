#pragma once

#include <QString>
#include <QStringList>

#include "platform/files/core/FileLister.h"

namespace qzn {

// The listing a Windows directory listing of `pathPattern` would give, as FileLister
// lists: the last component is a wildcard pattern (or a plain name, matched without regard
// to case) and the rest names the folder. The same entries, in the same order, as the file
// lists and the folder tree show.
//
// A folder that cannot be listed gives an empty list, not an error: the callers ask
// whether something is there (FileExists, FolderExists, DriveEmpty, the organ folder's
// lookup, the buttons that need organ files) or act on what is there (Delete, Print
// presets, Search), and a folder that is missing or cannot be read holds nothing for them.
// Where that must be told apart, the caller checks the folder first (requireReadable).
QStringList listMatching(const QString& pathPattern, ListKind kind);

// The same listing of `folder` for entries that match any of `patterns`, read in one pass;
// each pattern is taken whole (a ";" in it is part of a name).
QStringList listMatchingAny(const QString& folder, const QStringList& patterns, ListKind kind);

}  // namespace qzn
