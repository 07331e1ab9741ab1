#include "platform/LinuxPlatform.h"

#include "platform/DriveSystemFactory.h"

namespace qzn {

LinuxPlatform::LinuxPlatform(Registry* registry, QStringList arguments)
    : environment(std::move(arguments)),
      drives(makeDriveSystem()),
      versionPage(configuredUpdateAddress()) {
    platform.registry = registry;
    platform.environment = &environment;
    platform.messageBox = &messageBox;
    platform.inputBox = &inputBox;
    platform.instance = &instance;
    platform.clock = &clock;
    platform.process = &process;
    platform.drives = drives.get();
    platform.versionPage = &versionPage;
    platform.launcher = &launcher;
}

}  // namespace qzn
