#pragma once

#include <functional>

namespace qzn {

// What the window's own life needs to know of the drive scans, which the thumbdrive code
// runs: whether one runs now, and a call when the outermost one ends.
class ScanState {
public:
    virtual ~ScanState() = default;
    virtual bool scanning() const = 0;
    // `fn` runs inside the scan's end: it may only post work.
    virtual void whenScanEnds(std::function<void()> fn) = 0;
};

}  // namespace qzn
