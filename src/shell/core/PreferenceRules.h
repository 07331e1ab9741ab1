#pragma once

#include <array>
#include <cstdint>

namespace qzn {

// Rows 1 to 4 (main window, file viewer, preset-name editor, search dialog), columns 1 to 4
// (Left, Top, Width, Height) in twips; row and column 0 unused.
using WindowRectangles = std::array<std::array<std::int32_t, 5>, 5>;

// The rectangles every window starts from when the user turns on remembering positions.
void loadDefaultWindowRectangles(WindowRectangles& positions);

// Shift alone chooses a colour sample's font colour; a click with any other key state (Ctrl
// or Alt added to Shift included) chooses its back colour.
bool choosesFontColor(int shift);

}  // namespace qzn
