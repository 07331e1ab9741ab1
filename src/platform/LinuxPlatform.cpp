#include "platform/LinuxPlatform.h"

#include "platform/DriveSystemFactory.h"
#include "platform/MediaBackendFactory.h"

namespace qzn {

LinuxPlatform::LinuxPlatform(Registry* registry, QStringList arguments)
    : environment(std::move(arguments)), drives(makeDriveSystem()), media(makeMediaBackend()) {
    platform.registry = registry;
    platform.environment = &environment;
    platform.messageBox = &messageBox;
    platform.inputBox = &inputBox;
    platform.instance = &instance;
    platform.clock = &clock;
    platform.process = &process;
    platform.drives = drives.get();
    platform.media = media.get();
    platform.desktop = &desktop;
}

}  // namespace qzn
