/*
 * Builds the installer's error box text and runs each routine's work through that box. A Routine
 * pushes its entry onto the RoutineStack when made and pops it when destroyed, so the entries
 * mirror the nesting of live routines. step() runs one piece of work; a RuntimeError from it goes
 * to MainErrorHandler, and the box's answer decides whether the step runs again, is skipped, or
 * the run is left by throwing Aborted.
 */
#include "installer/InstallerRoutine.h"

#include "config/BuildConfig.h"
#include "installer/core/InstallerNames.h"
#include "platform/desktop/MessageBox.h"

namespace qzn::installer {

QString errorBoxText(int number, const QString& description, const QString& routine,
                     const QString& task) {
    // With number 5, description D, routine R and task T, the lines are "Encountered Err#5", D, a
    // blank line, "Routine: R", "    Task: T", a blank line and the build's version, joined by
    // kCrLf.
    return QStringLiteral("Encountered Err#") + QString::number(number) + kCrLf + description +
           kCrLf + kCrLf + QStringLiteral("Routine: ") + routine + kCrLf +
           QStringLiteral("    Task: ") + task + kCrLf + kCrLf + QStringLiteral("QZNI Ver: ") +
           QString::number(build::kVersionMajor) + u'.' + QString::number(build::kVersionMinor) +
           u'.' + QString::number(build::kVersionRevision);
}

QString RoutineStack::MainErrorHandler(int number, const QString& description,
                                       const QString& routine, const QString& task) {
    // This frame keeps MainErrorHandler on the stack while the box is shown.
    Routine r(*this, QStringLiteral("MainErrorHandler"));
    const int answer = box_.show(
        errorBoxText(number, description, routine, task),
        MsgStyleCode::AbortRetryIgnore | MsgStyleCode::Critical | MsgStyleCode::DefaultButton2,
        QStringLiteral("QZN_Installer: RUNTIME ERROR"));
    if (answer == MsgAnswerCode::Retry) return QStringLiteral("RETRY");
    if (answer == MsgAnswerCode::Ignore) return QStringLiteral("IGNORE");
    // Abort, and any answer other than Retry or Ignore, gives empty, which step() turns into
    // Aborted.
    return QString();
}

Routine::Routine(RoutineStack& stack, const QString& name)
    : stack_(stack),
      entry_(QString(stack.depth() + 1, u'|') + QStringLiteral("frmInstaller.") + name) {
    stack_.entries_.push_back(entry_);
}

// Frames must end in the reverse of their making, as scoped objects do, for the popped entry to be
// this frame's own.
Routine::~Routine() { stack_.entries_.pop_back(); }

bool Routine::step(const QString& task, const std::function<void()>& fn) {
    for (;;) {
        // The hook runs before each attempt, retries included.
        if (stack_.atEachStep_) stack_.atEachStep_();
        try {
            fn();
            return true;
        } catch (const RuntimeError& e) {
            const QString answer =
                stack_.MainErrorHandler(e.number(), e.description(), entry_, task);
            // Retry loops back through the hook and fn; Ignore leaves the step undone and returns
            // false.
            if (answer == QLatin1String("RETRY")) continue;
            if (answer == QLatin1String("IGNORE")) return false;
            throw Aborted{};
        }
    }
}

}  // namespace qzn::installer
