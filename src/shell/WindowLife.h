#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <utility>

namespace qzn {

class CodeModule;
class Routine;
class frmMain;

// What the main window's life needs between its events. A close, or the end of the version
// fetch, that comes while a long operation holds the busy guard, while a scan runs, while any
// handler waits on a message or input box, or while one of the window's own life handlers
// waits on a dialog, is
// held back and handed on once the window is free: nothing ever unloads the window, or ends
// the program, under a running command. It is made after the device-event gate, whose
// scans it waits for.
class WindowLife : public QObject {
    Q_OBJECT
public:
    WindowLife(frmMain& window, CodeModule& cm);

    // Marks one of the life handlers as running for as long as it lives.
    class Running {
    public:
        explicit Running(WindowLife& life);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        WindowLife& life_;
    };

    bool windowFree() const;
    bool activating() const { return activating_; }
    void setActivating(bool on) { activating_ = on; }
    bool unloaded() const { return unloaded_; }
    void setUnloaded() { unloaded_ = true; }

    // The window became the active one: Form_Activate runs from the event loop, outside the
    // activation's own dispatch.
    void activated();
    // A close that must wait; the window is closed again once it is free.
    void holdClose();
    // The version fetch ended; the check runs now or once the window is free.
    void pageFetched(const QUrl& location, const QString& title);

    // The update host the version page was asked from (empty while none was).
    QUrl updateHost;

private:
    bool waiting() const { return closeWaiting_ || pageWaiting_.has_value(); }
    void handOn();

    frmMain& window_;
    CodeModule& cm_;
    int running_ = 0;
    bool activating_ = false;
    bool unloaded_ = false;
    bool closeWaiting_ = false;
    std::optional<std::pair<QUrl, QString>> pageWaiting_;
    // Hands what waits on from the event loop once a life handler, a scan or the busy guard
    // has ended, never inside the code that ended it.
    QTimer retry_;
};

// Row 1 of the window positions, when they are remembered, and the settings file: what the
// program keeps of a run when it ends.
void storeWindowAndSettings(frmMain& window, Routine& r);

}  // namespace qzn
