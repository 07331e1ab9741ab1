#pragma once

#include <cstdint>

namespace qzn {

// The modal colour choice. Colours are Windows colour values: red in the lowest byte, then
// green, then blue.
class ColorPicker {
public:
    virtual ~ColorPicker();
    // Opens on `initial` and gives back the chosen colour, or `initial` when the user
    // cancels.
    virtual std::int32_t chooseColor(std::int32_t initial) = 0;
};

}  // namespace qzn
