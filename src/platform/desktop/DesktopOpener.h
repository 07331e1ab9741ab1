#pragma once

#include <QString>

namespace qzn {

// Hands a file to the program the desktop associates with its type, as a double click in
// the desktop's file manager would.
class DesktopOpener {
public:
    virtual ~DesktopOpener();
    // False when the desktop could not open it (a missing file, no program for its type).
    virtual bool openFile(const QString& path) = 0;
};

}  // namespace qzn
