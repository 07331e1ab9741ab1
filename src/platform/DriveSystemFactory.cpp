/*
 * Uses a fake drive system when the environment supplies one; otherwise the Linux one rooted at
 * "/".
 */
#include "platform/DriveSystemFactory.h"

#include "platform/FileFakeDriveSystem.h"
#include "platform/LinuxDriveSystem.h"

namespace qzn {

std::unique_ptr<DriveSystem> makeDriveSystem() {
    if (std::unique_ptr<DriveSystem> fake = makeFakeDriveSystemFromEnvironment()) return fake;
    return std::make_unique<LinuxDriveSystem>(QStringLiteral("/"));
}

}  // namespace qzn
