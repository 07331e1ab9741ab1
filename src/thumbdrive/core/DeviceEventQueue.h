#pragma once

#include <QList>
#include <array>
#include <cstdint>
#include <optional>

namespace qzn {

enum class DeviceChange { Arrival, Removal };

struct DeviceEvent {
    DeviceChange change = DeviceChange::Arrival;
    std::int32_t deviceType = 0;
    std::int32_t deviceId = 0;
    bool operator==(const DeviceEvent&) const = default;
};

// Device events that came while the window could not take them, kept as what they still
// ask for: per drive letter only its last change counts (a stick pulled and put back is
// an arrival), arrivals of anything but a volume ask for nothing, and of the volumes that
// arrived only the last one needs a scan, since each scan makes its drive the current one.
class DeviceEventQueue {
public:
    void add(const DeviceEvent& event);
    bool isEmpty() const;
    // The events to handle, in this order: a removal per letter that left (by letter), a
    // removal of any other kind, then the arrival of the volume that came last. Empties
    // the queue.
    QList<DeviceEvent> take();

private:
    struct LetterChange {
        DeviceChange change;
        std::uint64_t order;
    };
    std::array<std::optional<LetterChange>, 26> letters_{};
    std::optional<DeviceEvent> otherRemoval_;
    std::uint64_t next_ = 0;
};

}  // namespace qzn
