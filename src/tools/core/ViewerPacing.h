#pragma once

#include <QtGlobal>
#include <functional>

namespace qzn {

// Tells a long loop when to let the window's events in: at most once an interval, so a
// short run never pays for them and a long one keeps the window answering.
class EventPacer {
public:
    // `millisecondsNow` is a steady clock; the interval counts from the pacer's making.
    EventPacer(std::function<qint64()> millisecondsNow, qint64 intervalMs);
    // True, and counting anew, once the interval has passed since the last time it was.
    bool due();

private:
    std::function<qint64()> now_;
    qint64 interval_;
    qint64 last_;
};

// The steady clock the program paces by.
qint64 steadyMilliseconds();

}  // namespace qzn
