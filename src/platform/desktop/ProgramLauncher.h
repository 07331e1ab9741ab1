#pragma once

#include <QString>
#include <QStringList>

namespace qzn {

// Starts another program on its own, outliving this one. The program is named by its path
// and gets exactly the arguments given: nothing passes through a shell.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // True once the program runs; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class DetachedProgramLauncher : public ProgramLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

}  // namespace qzn
