#pragma once

namespace qzn {

// The Windows key code of a Qt key, as key-down handlers receive it, or 0 for a key that has
// none here. Only letters, digits and the space bar share their numbers with Qt's codes; Qt
// numbers punctuation by its character, so its full stop is 46, the Windows Delete key.
int winKeyCode(int qtKey);

}  // namespace qzn
