#pragma once

#include <QString>

namespace qzn {

// The path as the disk spells it. The listing finds names without regard to letter case,
// so a name found that way must be used as it stands on the disk, never as it was asked.
// Each component is matched against the real entries of the folder resolved so far: an
// exact match is preferred, else an entry equal without regard to case (the first in
// byte order when several are). From the first component that matches nothing (or whose
// folder cannot be read) the rest is kept as given. "." and ".." are never matched.
QString resolveExistingCase(const QString& path);

// The path of the entry `name` of `folder`, with one slash between them whether or not the
// folder ends in one (as a root such as "/" does).
inline QString pathInFolder(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// True when `path` is `folder` itself or lies anywhere below it.
inline bool isAtOrBelow(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(pathInFolder(folder, QString()));
}

}  // namespace qzn
