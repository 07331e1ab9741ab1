#pragma once

#include <QStringList>
#include <memory>

#include "platform/DriveSystem.h"
#include "platform/LinuxEnvironment.h"
#include "platform/LinuxServices.h"
#include "platform/LocalInstanceGuard.h"
#include "platform/Platform.h"
#include "platform/ProgramLauncher.h"
#include "platform/QtInputBox.h"
#include "platform/QtMessageBox.h"
#include "platform/VersionPageFetcher.h"

namespace qzn {

class Registry;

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
    NetworkVersionPageFetcher versionPage;
    DetachedProgramLauncher launcher;
    Platform platform;
};

}  // namespace qzn
