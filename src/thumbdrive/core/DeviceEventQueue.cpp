/*
 * Collapses queued device events. add keeps, per drive letter, only the latest change with a
 * running order number, and keeps only the latest removal of a non-volume device. take turns that
 * state into events and clears it.
 */
#include "thumbdrive/core/DeviceEventQueue.h"

#include "platform/drives/core/DriveSystem.h"

namespace qzn {

void DeviceEventQueue::add(const DeviceEvent& event) {
    if (event.deviceType != DeviceBroadcast::Volume) {
        if (event.change == DeviceChange::Removal) otherRemoval_ = event;
        return;
    }
    // Bit 0 of the volume id is A. An event naming several letters stamps them in letter order,
    // each with its own number.
    const auto mask = static_cast<std::uint32_t>(event.deviceId);
    for (int bit = 0; bit < 26; ++bit)
        if (mask & (1u << bit)) letters_[bit] = LetterChange{event.change, next_++};
}

bool DeviceEventQueue::isEmpty() const {
    if (otherRemoval_) return false;
    for (const auto& l : letters_)
        if (l) return false;
    return true;
}

QList<DeviceEvent> DeviceEventQueue::take() {
    QList<DeviceEvent> out;
    std::optional<int> lastArrival;
    for (int bit = 0; bit < 26; ++bit) {
        const auto& l = letters_[bit];
        if (!l) continue;
        if (l->change == DeviceChange::Removal) {
            out << DeviceEvent{DeviceChange::Removal, DeviceBroadcast::Volume,
                               static_cast<std::int32_t>(1u << bit)};
        } else if (!lastArrival || l->order > letters_[*lastArrival]->order) {
            // The highest order number wins. E arriving, then F arriving, then E removed yields
            // E's removal and F's arrival.
            lastArrival = bit;
        }
    }
    if (otherRemoval_) out << *otherRemoval_;
    if (lastArrival)
        out << DeviceEvent{DeviceChange::Arrival, DeviceBroadcast::Volume,
                           static_cast<std::int32_t>(1u << *lastArrival)};
    letters_ = {};
    otherRemoval_.reset();
    return out;
}

}  // namespace qzn
