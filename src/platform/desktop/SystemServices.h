#pragma once

#include <QDateTime>
#include <QObject>

namespace qzn {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// Ends the process at once: no unload handler, no settings written.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual void endNow(int exitCode) = 0;
};

// Tells whether another copy of the program runs for this user, and carries requests
// from other programs (the installer's close request) to the running copy.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True when another copy already holds the guard. The first call claims it.
    virtual bool anotherInstanceRunning() = 0;

signals:
    void closeRequested();
};

}  // namespace qzn
