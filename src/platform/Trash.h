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

// The user's trash through Qt, which follows the freedesktop.org rules: the home trash for
// the home's file system, a ".Trash-<uid>" folder at the top of any other.
class DesktopTrash : public Trash {
public:
    bool moveToTrash(const QString& path, QString* reason = nullptr) override;
};

}  // namespace qzn
