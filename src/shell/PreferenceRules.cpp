/*
 * Fills the default window rectangles and turns Qt keyboard modifiers into a shift bit mask.
 */
#include "shell/PreferenceRules.h"

namespace qzn {

void loadDefaultWindowRectangles(WindowRectangles& positions) {
    static constexpr std::int32_t kDefaults[4][4] = {
        {11520, 4965, 15345, 11670},
        {11520, 4965, 15345, 11670},
        {13440, 8055, 11505, 5490},
        {11880, 6735, 4545, 2610},
    };
    // The rectangles are indexed from 1 and the table from 0, so row 2, column 3 takes
    // kDefaults[1][2].
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            positions[row][column] = kDefaults[row - 1][column - 1];
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    // Shift is 1, Control 2 and Alt 4, so Shift with Alt gives 5, which choosesFontColor rejects.
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

bool choosesFontColor(int shift) { return shift == 1; }

}  // namespace qzn
