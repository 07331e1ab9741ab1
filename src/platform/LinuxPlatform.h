#pragma once

#include <QStringList>

#include "platform/LinuxEnvironment.h"
#include "platform/LinuxServices.h"
#include "platform/LocalInstanceGuard.h"
#include "platform/Platform.h"
#include "platform/QtInputBox.h"
#include "platform/QtMessageBox.h"

namespace qzn {

class Registry;

// The real services of one process. The registry and the drive system are made elsewhere
// and handed in or wired afterwards.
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
    Platform platform;
};

}  // namespace qzn
