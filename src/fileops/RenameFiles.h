#pragma once

#include <QByteArray>
#include <QString>

#include "platform/files/core/FileSystem.h"

// The disk side of File > Rename: the look at a file's stored-name field and the rename that
// also writes it. Failures are thrown as RuntimeError with the run-time number of the cause.
namespace qzn::renaming {

// Whether the plain file at `path` carries a stored-name field that may be written: the
// organ file's marker at its place and bytes up to the end of the stored name. A file too
// short or without the marker gives false; a file that cannot be read fails.
bool carriesStoredNameField(const QString& path, FileSystem& fs);

// Gives the organ file `oldName` of `folder` (found without regard to case) the name
// `newName` together with the 15 bytes `field` over its stored-name field, as one change that
// a failure or a crash cannot split: the new content is written to a temporary copy in the
// folder and flushed, placed under the new name, and the old name is removed only once the
// folder holds the new one. Any other entry that bears `newName` in any letter case refuses
// it with "File already exists" (58); the file itself never does, so the new name may differ
// from the old one in letter case alone. Where the folder then finds the file itself under
// the new name (a FAT stick), the old file steps aside under a hidden name (`parkingName`)
// until the copy stands under the new one.
// A failure leaves the old file as it was, or, when a step cannot be undone, says in the
// error's description where the file is left. A crash may leave the old file beside the
// renamed one, or, in a change of letter case on a FAT stick, under its hidden name alone;
// never a name with another name's stored name.
void renameWithStoredName(const QString& folder, const QString& oldName, const QString& newName,
                          const QByteArray& field, FileSystem& fs);

}  // namespace qzn::renaming
