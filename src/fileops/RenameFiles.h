#pragma once

#include <QByteArray>
#include <QString>

#include "platform/FileSystem.h"

// The disk side of File > Rename: the look at a file's stored-name field and the rename that
// also writes it. Failures are thrown as RuntimeError with the run-time number of the cause.
namespace qzn::renaming {

// Whether the plain file at `path` carries a stored-name field that may be written: the
// organ file's marker at its place and bytes up to the end of the stored name. A file too
// short or without the marker gives false; a file that cannot be read fails.
bool carriesStoredNameField(const QString& path, FileSystem& fs);

// Writes the 15 bytes `field` over the stored-name field of the organ file at `path`, in
// place, and flushes them; nothing past the field is written. A file that no longer carries
// the field fails with "Path/File access error" (75). When the write or its flush fails, the
// old bytes are written back as far as the disk allows.
void writeStoredName(const QString& path, const QByteArray& field, FileSystem& fs);

// Renames `oldName` of `folder` to `newName` without replacing anything, then writes
// `field` into the renamed file. When the write fails the file gets its old name back, so
// its name and its stored name always belong together, and the write's failure is thrown.
void renameWithStoredName(const QString& folder, const QString& oldName, const QString& newName,
                          const QByteArray& field, FileSystem& fs);

}  // namespace qzn::renaming
