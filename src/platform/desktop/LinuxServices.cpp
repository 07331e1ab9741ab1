#include "platform/desktop/LinuxServices.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qzn {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

void RealProcessControl::endNow(int exitCode) {
    // No destructors and no exit handlers run, so nothing gets written on the way out; only
    // what is already said on the console is kept.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

}  // namespace qzn
