#include "platform/LinuxPlatform.h"

namespace qzn {

LinuxPlatform::LinuxPlatform(Registry* registry, QStringList arguments)
    : environment(std::move(arguments)) {
    platform.registry = registry;
    platform.environment = &environment;
    platform.messageBox = &messageBox;
    platform.inputBox = &inputBox;
    platform.instance = &instance;
    platform.clock = &clock;
    platform.process = &process;
}

}  // namespace qzn
