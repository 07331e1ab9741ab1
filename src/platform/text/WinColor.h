#pragma once

#include <QColor>
#include <cstdint>

namespace qzn {

// Windows keeps a colour as one number, 0x00BBGGRR; the settings and the forms store it so.

inline QColor colorFromWin(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

inline std::int32_t winFromColor(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     static_cast<std::uint32_t>(color.green()) << 8 |
                                     static_cast<std::uint32_t>(color.blue()) << 16);
}

}  // namespace qzn
