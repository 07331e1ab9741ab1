#pragma once

#include <exception>
#include <utility>

#include "shell/CodeModule.h"
#include "shell/Routine.h"

namespace qzn {

// Ends the program with the platform's own report of a failure that no routine caught
// (error trapping turned off with "-ERROR").
void reportUncaughtFailure(CodeModule& cm, const RuntimeError& e);

// Runs a handler from a Qt event so that no exception ever crosses the event loop.
template <class F>
void guardedHandler(CodeModule& cm, F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const ProcessEnded&) {
        // Only a test's process double gets here; the real one never returns.
    } catch (const RuntimeError& e) {
        try {
            reportUncaughtFailure(cm, e);
        } catch (const ProcessEnded&) {
        }
    }
}

}  // namespace qzn
