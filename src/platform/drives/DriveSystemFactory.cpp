/*
 * Chooses the drive table at startup, giving the fake read from a file precedence over the
 * machine's own devices.
 */
#include "platform/drives/DriveSystemFactory.h"

#include "platform/drives/FileFakeDriveSystem.h"
#include "platform/drives/LinuxDriveSystem.h"

namespace qzn {

std::unique_ptr<DriveSystem> makeDriveSystem() {
    // makeFakeDriveSystemFromEnvironment returns null when QZN_FAKEHW is unset or empty; only then
    // is the Linux drive system built on "/".
    if (std::unique_ptr<DriveSystem> fake = makeFakeDriveSystemFromEnvironment()) return fake;
    return std::make_unique<LinuxDriveSystem>(QStringLiteral("/"));
}

}  // namespace qzn
