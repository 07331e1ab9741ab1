#pragma once

#include <QWidget>

#include "shell/core/MainLayout.h"
#include "widgets/Twips.h"

namespace qzn {

// Puts a control of the main window where the layout's rectangle says.
inline void placeInTwips(QWidget* w, const TwipsRect& r) {
    placeInTwips(w, r.left, r.top, r.width, r.height);
}

}  // namespace qzn
