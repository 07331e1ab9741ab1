#pragma once

#include <QString>

namespace qzn {

// The process's surroundings as the Windows programs saw them: environment variables,
// known folders, the command line, the user's rights and the current folder.
class Environment {
public:
    virtual ~Environment() = default;

    // Windows variable names: "SystemDrive", "HOMEPATH", "USERPROFILE", "LOCALAPPDATA",
    // "APPDATA", "ProgramFiles(x86)", "USERNAME", "USERDOMAIN". Empty when unknown.
    virtual QString variable(const QString& windowsName) const = 0;
    // The user's Documents folder, made when missing as a desktop login would.
    virtual QString documentsFolder() = 0;
    // The arguments without the program's path, joined by blanks.
    virtual QString commandLine() const = 0;
    virtual bool isAdministrator() const = 0;
    virtual QString currentFolder() const = 0;
    virtual bool setCurrentFolder(const QString& path) = 0;
    // The login and domain whose start-up turns on the developer's own items; empty when
    // the build names no developer.
    virtual QString developerUser() const = 0;
    virtual QString developerDomain() const = 0;
};

}  // namespace qzn
