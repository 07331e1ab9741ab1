/*
 * Translates Qt key, mouse, modifier and focus events into the numeric codes the widgets' event
 * signals carry.
 */
#include "widgets/ControlEvents.h"

namespace qzn {

int keyAsciiOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        default:
            break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl with a letter gives its control code, Ctrl+A 1 up to Ctrl+Z 26; any other Ctrl or Alt
    // combination types nothing.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z)
        return event.key() - Qt::Key_A + 1;
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return 0;
    const QString text = event.text();
    // Control characters and DEL count as nothing typed; only the first character of the text
    // counts.
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127) return 0;
    return text.at(0).unicode() > 255 ? 63 : text.at(0).unicode();
}

int mouseButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int shiftStateOf(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
           ((modifiers & Qt::AltModifier) ? 4 : 0);
}

bool isUserFocusReason(Qt::FocusReason reason) {
    // ActiveWindow, Popup and MenuBar reasons, among others, fall to the default and return false.
    switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
    }
}

}  // namespace qzn
