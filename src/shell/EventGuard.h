#pragma once

#include <exception>
#include <new>
#include <utility>

#include "shell/CodeModule.h"
#include "shell/Routine.h"

namespace qzn {

// Ends the program with the platform's own report of a failure that no routine caught
// (error trapping turned off with "-ERROR"), made so that nothing it does can throw on.
void endAtHandlerEdge(CodeModule& cm, const RuntimeError& e) noexcept;

// Runs a handler from a Qt event so that no exception ever crosses the event loop: a
// failure no routine caught ends the program with its report, as an untrapped run-time
// error does; a C++ failure of the library counts as an internal error.
template <class F>
void guardedHandler(CodeModule& cm, F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
    } catch (const ProcessEnded&) {
        // Only a test's process double gets here; the real one never returns.
    } catch (const LeaveRoutine&) {
        // A routine left through its normal exit outside its own frame: nothing failed.
    } catch (const RuntimeError& e) {
        endAtHandlerEdge(cm, e);
    } catch (const std::bad_alloc&) {
        endAtHandlerEdge(cm, RuntimeError(Err::OutOfMemory));
    } catch (...) {
        endAtHandlerEdge(cm, RuntimeError(Err::InternalError));
    }
}

}  // namespace qzn
