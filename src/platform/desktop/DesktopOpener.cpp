#include "platform/desktop/DesktopOpener.h"

namespace qzn {

DesktopOpener::~DesktopOpener() = default;

}  // namespace qzn
