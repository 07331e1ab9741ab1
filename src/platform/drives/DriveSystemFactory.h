#pragma once

#include <memory>

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

// The drives the program works with: those of the file QZN_FAKEHW names when it is set (the
// real devices are then never looked at), else the machine's own.
std::unique_ptr<DriveSystem> makeDriveSystem();

}  // namespace qzn
