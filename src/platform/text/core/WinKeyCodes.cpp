/*
 * Translates Qt key codes into the Windows key codes that key-down handlers expect. Letters,
 * digits and the space bar pass through unchanged, the function keys follow from an offset, and
 * every other key is looked up in a fixed table, with 0 for a key that is not listed.
 */
#include "platform/text/core/WinKeyCodes.h"

#include <Qt>
#include <array>
#include <utility>

namespace qzn {

namespace {

// Searched from the start, so the first match wins. Shifted punctuation takes the code of its
// unshifted key: Colon is 186 like Semicolon, Less is 188 like Comma, Greater is 190 like Period,
// Question is 191 like Slash, and Plus is 187 like Equal. Backtab is Tab (9).
constexpr std::array<std::pair<int, int>, 44> kMapped = {{
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},      {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},         {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},
    {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},      {Qt::Key_Help, 47},
    {Qt::Key_Asterisk, 106},   {Qt::Key_Plus, 187},
    {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},  {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_Menu, 93},
    {Qt::Key_Colon, 186},      {Qt::Key_Less, 188},
    {Qt::Key_Greater, 190},    {Qt::Key_Question, 191},
}};

}  // namespace

int winKeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
        qtKey == Qt::Key_Space)
        return qtKey;
    // Qt's F-keys are consecutive, so the offset from F1 counts on from 112: F1 gives 112, F12
    // gives 123, and F24 gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, win] : kMapped)
        if (qt == qtKey) return win;
    // Any key not listed, such as F25, gives 0.
    return 0;
}

}  // namespace qzn
