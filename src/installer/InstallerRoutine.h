#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/text/core/RuntimeError.h"

namespace qzn {
class MessageBox;
}

namespace qzn::installer {

// The answer Abort: the command leaves, undoing what its run did.
struct Aborted {};

// The installer's routine stack and error box.
class RoutineStack {
public:
    RoutineStack(MessageBox& box, std::function<void()> atEachStep)
        : box_(box), atEachStep_(std::move(atEachStep)) {}

    int depth() const { return static_cast<int>(entries_.size()); }
    const QStringList& entries() const { return entries_; }

    // "RETRY", "IGNORE" or empty (Abort).
    QString MainErrorHandler(int number, const QString& description, const QString& routine,
                             const QString& task);

private:
    friend class Routine;
    MessageBox& box_;
    std::function<void()> atEachStep_;
    QStringList entries_;
};

// The error box's text, as the installer words it.
QString errorBoxText(int number, const QString& description, const QString& routine,
                     const QString& task);

// One routine's frame: its entry is on the stack while it lives, and its steps run through
// step(): a failure shows the error box, Retry runs the step again, Ignore goes on with the
// next step (step() gives false), Abort throws Aborted.
class Routine {
public:
    Routine(RoutineStack& stack, const QString& name);
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    const QString& entry() const { return entry_; }
    bool step(const QString& task, const std::function<void()>& fn);

private:
    RoutineStack& stack_;
    QString entry_;
};

}  // namespace qzn::installer
