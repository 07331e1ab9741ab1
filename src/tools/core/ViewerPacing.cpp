/*
 * Paces a long loop's event handling by a supplied millisecond clock: due() answers true at most
 * once an interval and restarts the count each time. steadyMilliseconds gives that clock from
 * std::chrono's steady clock.
 */
#include "tools/core/ViewerPacing.h"

#include <chrono>

namespace qzn {

EventPacer::EventPacer(std::function<qint64()> millisecondsNow, qint64 intervalMs)
    : now_(std::move(millisecondsNow)), interval_(intervalMs), last_(now_()) {}

bool EventPacer::due() {
    const qint64 now = now_();
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
}

qint64 steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace qzn
