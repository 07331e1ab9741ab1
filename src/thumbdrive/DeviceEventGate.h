#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/ScanState.h"
#include "thumbdrive/core/DeviceEventQueue.h"

namespace qzn {

class CodeModule;

// Hands device events to the window's handlers only while the window is free: during a
// scan (whose message boxes, format and backup let events in) or a long operation that
// holds the busy guard, they wait, merged, and are handed on once it has ended. So no scan
// ever runs inside another because of an event.
class DeviceEventGate : public QObject, public ScanState {
    Q_OBJECT
public:
    using Handler = std::function<void(const DeviceEvent&)>;
    DeviceEventGate(CodeModule& cm, Handler handler, QObject* parent);

    // Handles the event at once when the window is free, else keeps it.
    void offer(const DeviceEvent& event);

    // Marks a scan as running for as long as it lives.
    class ScanScope {
    public:
        explicit ScanScope(DeviceEventGate& gate);
        ~ScanScope();
        ScanScope(const ScanScope&) = delete;
        ScanScope& operator=(const ScanScope&) = delete;

    private:
        DeviceEventGate& gate_;
    };

    bool scanning() const override { return scanDepth_ > 0; }
    // Runs `fn` each time the outermost scan ends, so that what waits for the scan need not
    // keep asking. Like the busy guard's, it runs inside the scan's end: it may only post work.
    void whenScanEnds(std::function<void()> fn) override { scanEnded_.push_back(std::move(fn)); }

    // Grows by one with every scan that starts, so a scan can tell whether another one
    // ran inside it (the rescan of a format it offered).
    std::uint64_t scansStarted() const { return scansStarted_; }

private:
    bool windowFree() const;
    void handOn();

    CodeModule& cm_;
    Handler handler_;
    DeviceEventQueue queue_;
    int scanDepth_ = 0;
    std::uint64_t scansStarted_ = 0;
    std::vector<std::function<void()>> scanEnded_;
    // Hands the events on from the event loop, never inside the code whose scan or busy guard
    // just ended.
    QTimer retry_;
};

}  // namespace qzn
