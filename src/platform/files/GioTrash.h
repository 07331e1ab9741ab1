#pragma once

#include <string>

// The desktop's trash through GLib's own implementation (libgio-2.0), the one the desktop's
// trash clients read: the home trash for the home's file system, a ".Trash-<uid>" folder at
// the top of any other, the original path escaped as they expect it. The library is loaded
// at the first call rather than at every start. Kept free of Qt, whose keywords clash with
// GLib's headers.
namespace qzn::gio {

enum class TrashOutcome {
    Trashed,
    Missing,    // no entry at the path
    Refused,    // the trash did not take it; the entry stays where it was
    NoLibrary,  // libgio-2.0 could not be loaded
};

struct TrashResult {
    TrashOutcome outcome = TrashOutcome::Refused;
    std::string message;  // a refusal's cause in a few words, naming no path
};

// Moves the entry at `path` (a local path in the file system's encoding) into the trash.
TrashResult trash(const char* path);

// The home trash, where GLib puts a file of the home's file system: its user data folder
// (XDG_DATA_HOME, else ~/.local/share, read once per process) and "/Trash". Empty when the
// library cannot be loaded.
std::string homeTrashFolder();

}  // namespace qzn::gio
