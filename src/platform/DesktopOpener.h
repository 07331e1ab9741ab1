#pragma once

#include <QString>

namespace qzn {

// Hands a file to the program the user's desktop opens that kind of file with. The
// result is not looked at: a file without a viewer simply stays unopened.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual void open(const QString& path) = 0;
};

// The desktop's own choice, asked with a file URL: the name never passes through a shell,
// so no character of it can act as a command.
class SystemDesktopOpener : public DesktopOpener {
public:
    void open(const QString& path) override;
};

}  // namespace qzn
