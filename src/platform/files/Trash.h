#pragma once

#include <QString>

namespace qzn {

// The desktop's trash (the freedesktop.org trash of the user), where a file the user
// deletes on the computer goes so that it can be taken back.
class Trash {
public:
    virtual ~Trash();
    // Moves the file or folder at `path` into the trash. False when the trash refused it
    // (no trash on that file system, no right to move it, a missing entry); the entry then
    // stays where it was, and `reason` (when given) says why in the user's words.
    virtual bool moveToTrash(const QString& path, QString* reason = nullptr) = 0;
};

// The user's trash through GLib's implementation, which the desktop's own trash clients
// read: the home trash for the home's file system, a ".Trash-<uid>" folder at the top of any
// other. Whatever it cannot place there, it refuses; nothing is moved anywhere else.
class DesktopTrash : public Trash {
public:
    bool moveToTrash(const QString& path, QString* reason = nullptr) override;

    // Where a file of the home's file system goes: GLib's user data folder, read once per
    // process, and "/Trash". Empty when the library cannot be loaded.
    static QString homeTrashFolder();
};

}  // namespace qzn
