#pragma once

#include <QGuiApplication>

namespace qzn {

// The screen's mouse pointer is one setting for the whole program, as on Windows: the
// hourglass covers every window, and going back to the default drops every hourglass
// set before, however many there were.
inline void showHourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

inline void restoreDefaultPointer() {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// Gives the default pointer back however the scope is left, a failure included.
class DefaultPointerOnExit {
public:
    DefaultPointerOnExit() = default;
    ~DefaultPointerOnExit() { restoreDefaultPointer(); }
    DefaultPointerOnExit(const DefaultPointerOnExit&) = delete;
    DefaultPointerOnExit& operator=(const DefaultPointerOnExit&) = delete;
};

}  // namespace qzn
