/*
 * Sets the default rectangles for remembered windows, and decides which colour a click on a sample
 * sets.
 */
#include "shell/core/PreferenceRules.h"

namespace qzn {

void loadDefaultWindowRectangles(WindowRectangles& positions) {
    static constexpr std::int32_t kDefaults[4][4] = {
        {11520, 4965, 15345, 11670},
        {11520, 4965, 15345, 11670},
        {13440, 8055, 11505, 5490},
        {11880, 6735, 4545, 2610},
    };
    // Table row r-1 fills row r from column 1 on; row 0 and column 0 keep whatever they held.
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            positions[row][column] = kDefaults[row - 1][column - 1];
}

bool choosesFontColor(int shift) { return shift == 1; }

}  // namespace qzn
