#pragma once

#include <QString>

#include "platform/files/core/FileSystem.h"

namespace qzn {

// Whether a file can be made in `folder`: a temporary is made and removed again. A
// write-protected stick, or one mounted read-only, refuses the first change; a command that
// asks this first stops before anything moves.
bool canWriteIn(FileSystem& fs, const QString& folder);

// The notice's words for a stick that refuses every change.
QString stickNotWritableText();

}  // namespace qzn
