#pragma once

#include <QString>

namespace qzn {

// What a double-click on a file list entry does with it.
enum class OpenKind { Media, OrganFile, Document, Other };
enum class FileListSide { Computer, Thumbdrive };

// By the last three characters of the name, upper-cased; the thumbdrive holds fewer organ
// kinds than the computer. A document must end in ".pdf" with the point, since the
// desktop opens a name by what it holds when its ending does not say.
OpenKind openKindOf(const QString& entry, FileListSide side);

}  // namespace qzn
