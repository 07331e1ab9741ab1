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

}  // namespace qzn
