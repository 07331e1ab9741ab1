#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qzn {

// The character code a key types, as key-press handlers receive it: 13 Enter, 27 Escape,
// 8 Backspace, 1 to 26 for Ctrl with a letter, the code of a printable character (63 for
// one beyond Latin-1); 0 for a key that types nothing (arrows, page keys, function keys).
int keyAsciiOf(const QKeyEvent& event);

// The mouse button as mouse-press handlers number it: 1 left, 2 right, 4 middle.
int mouseButtonCode(Qt::MouseButton button);
// Shift 1, Ctrl 2 and Alt 4, added up.
int shiftStateOf(Qt::KeyboardModifiers modifiers);

// Whether a focus change counts as the control receiving the focus: a popup, a menu or a
// message box closing, or the window becoming active again, hands the focus back without
// the user choosing the control anew.
bool isUserFocusReason(Qt::FocusReason reason);

}  // namespace qzn
