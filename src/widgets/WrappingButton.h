#pragma once

#include <QPushButton>

namespace qzn {

// A command button whose caption breaks between words onto as many lines as its height
// holds, as the window's tall buttons were designed for ("Update FROM" over "Thumbdrive").
// A no-break space keeps its two words on one line.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(const QString& caption, QWidget* parent = nullptr);

    // Where the caption is drawn, and how.
    QRect captionRect() const;
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qzn
