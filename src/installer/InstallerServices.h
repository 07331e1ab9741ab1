#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

namespace qzn {
class Registry;
class Environment;
class MessageBox;
class Clock;
class FileSystem;
}  // namespace qzn

namespace qzn::installer {

// The wait between the steps of an installation, so that each progress text can be read.
class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void pause(int milliseconds) = 0;
};

// The folder picker behind Browse: the chosen folder, or empty on Cancel.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual QString pickFolder(const QString& title) = 0;
};

// A running copy of the main program, as its instance guard shows it.
class RunningCopy {
public:
    virtual ~RunningCopy() = default;
    // True when a copy listens for requests.
    virtual bool listening() = 0;
    virtual bool requestClose() = 0;
    // Waits until no copy holds the guard; false when one still does after `milliseconds`.
    virtual bool waitUntilGone(int milliseconds) = 0;
};

// SHA-256 digests (raw) of the package entries by shipped name without "\". The uninstaller
// is not listed: it is the installer's own file.
using Manifest = QMap<QString, QByteArray>;

// Thrown by the step seam below where a test makes the process end: nothing after it runs,
// as after a kill.
struct ProcessEndsHere {};

// Everything the installer reaches outside itself. The program hands in the real services,
// tests their doubles.
struct InstallerServices {
    Registry* registry = nullptr;
    Environment* environment = nullptr;
    MessageBox* messageBox = nullptr;
    FolderPicker* picker = nullptr;
    Pacer* pacer = nullptr;
    FileSystem* fs = nullptr;
    Clock* clock = nullptr;
    RunningCopy* runningCopy = nullptr;
    Manifest manifest;
    // The installer's own file: its folder is the package folder, its bytes the uninstaller's.
    QString installerFile;
    // The registry store's folder, which an installation makes when it is missing.
    QString registryFolder;
    // Developer mode (the build's developer login): the package comes from the download
    // folder, which can be filled from the build folder.
    QString developerDownloadFolder;
    QString developerBuildFolder;
    // How long Install and Remove wait for a closing copy of the main program.
    int closeWaitMs = 30000;
    // Called before every step and every journal entry's work; tests end the process here.
    std::function<void()> atEachStep;
};

}  // namespace qzn::installer
