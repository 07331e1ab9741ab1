#pragma once

#include "installer/InstallerServices.h"

namespace qzn::installer {

// The digests of the package the build made, generated with the installer program.
Manifest builtInManifest();

}  // namespace qzn::installer
