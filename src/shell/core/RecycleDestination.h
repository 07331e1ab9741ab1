#pragma once

namespace qzn {

// Where a deleted file goes: the desktop's trash, or the program's own bin on the computer,
// from where a thumbdrive file can be taken back. Files on the stick never go to a trash
// folder of the stick itself.
enum class RecycleDestination { SystemTrash, OwnBin };

}  // namespace qzn
