#include "thumbdrive/DeviceEventGate.h"

#include <QPointer>

#include "shell/CodeModule.h"

namespace qzn {

DeviceEventGate::DeviceEventGate(CodeModule& cm, Handler handler, QObject* parent)
    : QObject(parent), cm_(cm), handler_(std::move(handler)) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &DeviceEventGate::handOn);
    cm_.whenNoLongerBusy([gate = QPointer<DeviceEventGate>(this)] {
        if (gate && !gate->queue_.isEmpty()) gate->retry_.start(0);
    });
}

bool DeviceEventGate::windowFree() const { return scanDepth_ == 0 && !cm_.busy(); }

void DeviceEventGate::offer(const DeviceEvent& event) {
    queue_.add(event);
    handOn();
}

void DeviceEventGate::handOn() {
    if (queue_.isEmpty()) return;
    // A scan or a long operation that ends hands the events on itself.
    if (!windowFree()) return;
    for (const DeviceEvent& event : queue_.take()) {
        // A handler that made the window busy again leaves the rest waiting, merged with
        // whatever comes meanwhile.
        if (!windowFree()) {
            queue_.add(event);
            continue;
        }
        handler_(event);
    }
    if (!queue_.isEmpty() && windowFree()) retry_.start(0);
}

DeviceEventGate::ScanScope::ScanScope(DeviceEventGate& gate) : gate_(gate) {
    ++gate_.scanDepth_;
    ++gate_.scansStarted_;
}

DeviceEventGate::ScanScope::~ScanScope() {
    if (--gate_.scanDepth_ != 0) return;
    // The events wait for the event loop rather than run inside the caller of the scan.
    if (!gate_.queue_.isEmpty()) gate_.retry_.start(0);
    for (const auto& fn : gate_.scanEnded_) fn();
}

}  // namespace qzn
