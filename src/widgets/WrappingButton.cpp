/*
 * Paints a push button whose caption wraps onto several lines. The style draws the button with an
 * empty caption, then the caption is drawn by hand into the content rectangle that captionRect
 * returns, using kCaptionFlags.
 */
#include "widgets/WrappingButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace qzn {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

QRect WrappingButton::captionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the button without its caption, which it would keep on one line.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = captionRect();
    // A checked or pressed button has its caption shifted by the style's button-shift metrics; the
    // hand-drawn caption must shift the same way, or it would stay still while the frame looks
    // pushed in.
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    int flags = kCaptionFlags;
    // The style decides whether the shortcut letter is underlined.
    flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                             : Qt::TextHideMnemonic;
    painter.drawItemText(area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

}  // namespace qzn
