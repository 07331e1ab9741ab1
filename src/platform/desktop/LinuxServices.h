/*
 * Declares the clock that reads local time and the control that ends the process at once.
 */
#pragma once

#include "platform/desktop/SystemServices.h"

namespace qzn {

class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

class RealProcessControl : public ProcessControl {
public:
    [[noreturn]] void endNow(int exitCode) override;
};

}  // namespace qzn
