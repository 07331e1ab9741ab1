#pragma once

namespace qzn {

class Registry;
class Environment;
class MessageBox;
class InputBox;
class InstanceGuard;
class Clock;
class ProcessControl;
class DriveSystem;
class DesktopOpener;
class ColorPicker;
class MediaBackend;
class VersionPageFetcher;
class ProgramLauncher;
class Trash;
class FileSystem;

// The services in place of the Windows interfaces. The program hands the Linux ones in,
// tests hand in their doubles; nothing reaches them any other way. Every one is set: code
// that uses a service never checks it for null.
struct Platform {
    Registry* registry = nullptr;
    Environment* environment = nullptr;
    MessageBox* messageBox = nullptr;
    InputBox* inputBox = nullptr;
    InstanceGuard* instance = nullptr;
    Clock* clock = nullptr;
    ProcessControl* process = nullptr;
    DriveSystem* drives = nullptr;
    DesktopOpener* desktop = nullptr;
    ColorPicker* colorPicker = nullptr;
    MediaBackend* media = nullptr;
    VersionPageFetcher* versionPage = nullptr;
    ProgramLauncher* launcher = nullptr;
    Trash* trash = nullptr;
    // The disk as every command and window reads and writes it.
    FileSystem* files = nullptr;
};

}  // namespace qzn
