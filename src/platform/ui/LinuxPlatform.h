#pragma once

#include <QStringList>
#include <memory>

#include "platform/Platform.h"
#include "platform/desktop/ColorPicker.h"
#include "platform/desktop/DesktopOpener.h"
#include "platform/desktop/LinuxEnvironment.h"
#include "platform/desktop/LinuxServices.h"
#include "platform/desktop/LocalInstanceGuard.h"
#include "platform/desktop/ProgramLauncher.h"
#include "platform/desktop/VersionPageFetcher.h"
#include "platform/drives/core/DriveSystem.h"
#include "platform/files/Trash.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/QtInputBox.h"
#include "platform/ui/QtMessageBox.h"

namespace qzn {

class Registry;

// The desktop's "open" for a file, through Qt's desktop services. It needs the GUI library,
// so it stands here with the other services that reach the desktop.
class DesktopServicesOpener : public DesktopOpener {
public:
    bool openFile(const QString& path) override;
};

// The colour choice through Qt's colour dialog, modal over the window in front.
class ColorDialogPicker : public ColorPicker {
public:
    std::int32_t chooseColor(std::int32_t initial) override;
};

// The real services of one process, every one of them present. The registry is made
// elsewhere and handed in, since the installer shares it; the drive system is the one the
// environment asks for (see makeDriveSystem), so it needs the application object first.
struct LinuxPlatform {
    LinuxPlatform(Registry* registry, QStringList arguments);
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    LinuxEnvironment environment;
    QtMessageBox messageBox;
    QtInputBox inputBox;
    LocalInstanceGuard instance;
    SystemClock clock;
    RealProcessControl process;
    std::unique_ptr<DriveSystem> drives;
    DesktopServicesOpener desktop;
    ColorDialogPicker colorPicker;
    // The fake when the environment asks for it (see makeMediaBackend).
    std::unique_ptr<MediaBackend> media;
    NetworkVersionPageFetcher versionPage;
    DetachedProgramLauncher launcher;
    DesktopTrash trash;
    Platform platform;
};

}  // namespace qzn
