#pragma once

#include <QLineEdit>
#include <functional>

namespace qzn {

// A text box for a name written into an organ file: it takes only characters the file's
// code page (Windows-1252) holds, so a typed or pasted character without a byte is refused
// with a beep, and it keeps what the user had selected when the focus comes by Tab, where a
// plain line edit would select everything.
class NameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NameEdit(QWidget* parent = nullptr);

    // Runs for every refused input; the beep unless a test puts in its own.
    std::function<void()> onRefused;

signals:
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace qzn
