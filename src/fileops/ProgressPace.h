#pragma once

#include <QtGlobal>
#include <optional>

namespace qzn {

// When a long run lets the window paint: often enough to look smooth, seldom enough that
// painting a thousand small copies does not cost more than the copies themselves.
class ProgressPace {
public:
    static constexpr qint64 kLeastMsBetween = 33;  // some 30 paints a second

    // True for the first call and then once at least kLeastMsBetween have passed, on a
    // monotonic clock, since the last call that was true.
    bool due(qint64 nowMs) {
        if (last_ && nowMs - *last_ < kLeastMsBetween) return false;
        last_ = nowMs;
        return true;
    }

private:
    std::optional<qint64> last_;
};

}  // namespace qzn
