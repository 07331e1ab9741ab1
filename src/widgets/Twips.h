#pragma once

#include <QWidget>
#include <cmath>

namespace qzn {

// Window geometry is kept in twips: 1440 to the inch, 15 to a pixel at 96 dots per inch.
constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline double pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

inline void placeInTwips(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

}  // namespace qzn
