#include "shell/Routine.h"

#include "shell/CodeModule.h"

namespace qzn {

Routine::Routine(CodeModule& cm, QString name, Kind kind, bool enterNow)
    : cm_(cm), name_(std::move(name)), kind_(kind) {
    if (enterNow) enter();
}

void Routine::enter() {
    if (entered_) return;
    entered_ = true;
    ++cm_.RoutineDepth;
    const int depth = cm_.RoutineDepth;
    if (depth > 0 && depth < CodeModule::kRoutineStackSize)
        cm_.RoutineStack[depth] = QString(depth, u'|') + name_;
    // The line is only built in debug mode: every framed getter passes here.
    if (kind_ == Kind::Standard && cm_.DebugMode)
        cm_.trace(cm_.traceTime() + QStringLiteral("- ") + cm_.currentEntry() +
                  QStringLiteral(" - ENTER"));
}

Routine::~Routine() {
    if (!entered_ || cm_.processEnding) return;
    // Left from the error tail: the handler's answer line stood in for the exit line.
    // Unwound by a failure nobody caught: the program ends with the platform's report.
    const bool normalExit = !leftFromErrorTail_ && std::uncaught_exceptions() == 0;
    if (normalExit && kind_ == Kind::Standard && cm_.DebugMode)
        cm_.trace(cm_.traceTime() + QStringLiteral("- ") + cm_.currentEntry() +
                  QStringLiteral(" - EXIT"));
    --cm_.RoutineDepth;
}

bool Routine::trapping() const { return kind_ == Kind::AlwaysTrappedQuiet || cm_.ErrorTrapping; }

bool Routine::step(const QString& task, const std::function<void()>& fn) {
    if (!trapping()) {
        fn();
        return true;
    }
    for (;;) {
        try {
            fn();
            return true;
        } catch (const RuntimeError& e) {
            ErrorAction action = onError ? onError(e) : ErrorAction::Report;
            if (action == ErrorAction::Report) {
                const QString answer = cm_.MainErrorHandler(e.number(), e.description(),
                                                            cm_.currentEntry(), task, e.source());
                action = answer == QLatin1String("RETRY")    ? ErrorAction::Retry
                         : answer == QLatin1String("IGNORE") ? ErrorAction::Ignore
                                                             : ErrorAction::Leave;
            }
            // Leaving from the error tail writes no exit line: the answer line stands in for it.
            if (action == ErrorAction::Leave) leftFromErrorTail_ = true;
            switch (action) {
                case ErrorAction::Retry:
                    continue;
                case ErrorAction::Ignore:
                    return false;
                case ErrorAction::Leave:
                case ErrorAction::Report:
                    throw LeaveRoutine{};
            }
        }
    }
}

}  // namespace qzn
