#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/text/core/RuntimeError.h"

namespace qzn {

// Whole-number rounding as the program has always done it: a half goes to the even
// neighbour (the default floating-point rounding mode), so 2.5 gives 2 and 3.5 gives 4.
inline double roundHalfEven(double number) { return std::nearbyint(number); }

// A whole number that must fit a 32-bit signed value; anything else overflows (error 6).
inline std::int32_t checkedInt32(double whole) {
    if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
          whole <= std::numeric_limits<std::int32_t>::max()))
        throw RuntimeError(Err::Overflow);
    return static_cast<std::int32_t>(whole);
}

inline std::int32_t roundToInt32(double number) { return checkedInt32(roundHalfEven(number)); }

}  // namespace qzn
