#pragma once

#include <QString>
#include <functional>
#include <type_traits>

#include "platform/text/core/RuntimeError.h"

namespace qzn {

class CodeModule;

// How a routine's error tail answers one failure before the central box is asked.
enum class ErrorAction { Report, Retry, Ignore, Leave };

// Thrown by Routine::step when the answer is to leave the routine; runRoutine catches it.
struct LeaveRoutine {};

// The frame every routine runs in: it takes a level on the routine stack, writes the
// entry and exit lines in debug mode, and runs each step so that a failure reaches the
// central error box, whose answer retries the step, skips it or leaves the routine.
class Routine {
public:
    enum class Kind {
        Standard,
        // Catches its failures whatever ErrorTrapping says and writes no entry or exit lines.
        AlwaysTrappedQuiet,
    };

    Routine(CodeModule& cm, QString name, Kind kind = Kind::Standard, bool enterNow = true);
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // Takes the routine's level; for routines that start trapping before they take it.
    void enter();
    bool entered() const { return entered_; }

    // Runs one step; `task` is what the error box names if it fails, so no step ever
    // reports the task of an earlier one (a step with nothing to name passes an empty text).
    // Returns true when it completed, false when it was skipped (Ignore). Throws
    // LeaveRoutine when the routine must end.
    bool step(const QString& task, const std::function<void()>& fn);

    // Lets the routine answer particular failures itself (for example a number it expects).
    std::function<ErrorAction(const RuntimeError&)> onError;

    // Leaves the routine through its normal exit (an early end its rules name).
    [[noreturn]] void leave() { throw LeaveRoutine{}; }

    bool trapping() const;
    CodeModule& cm() { return cm_; }
    const QString& name() const { return name_; }

private:
    CodeModule& cm_;
    QString name_;
    Kind kind_;
    bool entered_ = false;
    bool leftFromErrorTail_ = false;
};

// Runs `body` inside a routine frame and gives back what the body returns, or a value made
// by default when the routine is left before the body returns.
template <class Body, class Result = std::invoke_result_t<Body&, Routine&>>
Result runRoutine(CodeModule& cm, const QString& name, Body&& body,
                  Routine::Kind kind = Routine::Kind::Standard) {
    Routine r(cm, name, kind);
    try {
        if constexpr (std::is_void_v<Result>)
            body(r);
        else
            return body(r);
    } catch (const LeaveRoutine&) {
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace qzn
