#pragma once

#include <QProxyStyle>

namespace qzn {

// The platform's style, whose standard icons are made only when one is first drawn or
// measured. Making one may read the desktop's icon theme and load every image-format plug-in
// to decode a picture, and widgets ask for theirs as they are built, some for parts a window
// may never show: the menu bar for the button it shows only when its menus do not fit. An
// icon drawn is the one the platform's style gives.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // `base` is the style to draw with, owned from now on; none takes the platform's.
    explicit DeferredIconStyle(QStyle* base = nullptr);
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace qzn
