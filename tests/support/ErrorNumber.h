#pragma once

#include <functional>

#include "platform/text/core/RuntimeError.h"

namespace qzn::test {

// The run-time error number `fn` fails with; 0 when it does not fail.
inline int errorNumberOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace qzn::test
