#pragma once

#include <QString>

namespace qzn {

// The name of the organ's top-level folder on its thumbdrive.
inline const QString kOrganFolderName = QStringLiteral("QUORIN");

// The folder `path` names, found as a Windows listing finds it (its last name without
// regard to case, hidden entries never), as the disk spells it; empty when there is no
// such folder. A plain file of that name is not a folder.
QString existingFolder(const QString& path);

// The organ folder of a drive root, as the disk spells it; empty when the root is empty
// (no drive, no medium) or holds no such folder.
QString findOrganFolder(const QString& driveRoot);

// What making the organ folder does when its name is already taken on the drive.
enum class WhenNameTaken { Fail, Accept };

// Makes the organ folder in a drive root. An empty root (no drive, no medium) fails with
// "Path not found": the name alone would land in the current folder.
void makeOrganFolder(const QString& driveRoot, WhenNameTaken whenTaken = WhenNameTaken::Fail);

// Fails with the system's reason when `folder` cannot be opened for listing: a folder that
// is there but unreadable must not pass for an empty one.
void requireReadable(const QString& folder);

}  // namespace qzn
