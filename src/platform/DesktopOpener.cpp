#include "platform/DesktopOpener.h"

namespace qzn {

DesktopOpener::~DesktopOpener() = default;

}  // namespace qzn
