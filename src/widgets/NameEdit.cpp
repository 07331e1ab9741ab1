/*
 * Keeps a line edit's text to characters Windows-1252 can encode. A validator checks the whole
 * text and refuses the entire edit if any character has no byte, calling the edit's onRefused hook
 * each time. On focus-in, the edit drops the selection that Tab or Backtab made, then raises
 * GotFocus.
 */
#include "widgets/NameEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QValidator>

#include "platform/text/core/Cp1252.h"

namespace qzn {

namespace {

class Cp1252Validator : public QValidator {
public:
    explicit Cp1252Validator(NameEdit* edit) : QValidator(edit), edit_(edit) {}
    // The whole proposed text is checked, not just the new character, so a paste holding one
    // character like "中" is refused entire, and the line edit keeps its old text.
    State validate(QString& input, int&) const override {
        for (const QChar c : input)
            if (cp1252::encodeChar(c) < 0) {
                if (edit_->onRefused) edit_->onRefused();
                return Invalid;
            }
        return Acceptable;
    }

private:
    NameEdit* edit_;
};

}  // namespace

NameEdit::NameEdit(QWidget* parent) : QLineEdit(parent) {
    onRefused = [] { QApplication::beep(); };
    setValidator(new Cp1252Validator(this));
}

void NameEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Qt selects the whole text when Tab brings the focus; the editor decides that itself.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        deselect();
    emit GotFocus();
}

}  // namespace qzn
