/*
 * Draws the Windows-style message boxes with QMessageBox. A style number is split into bit fields:
 * the low four bits choose the buttons, the next four choose the icon, and the next four choose
 * the default button. messageBoxLayout turns a style into buttons, an icon, a default and an
 * escape button, and present builds the box from that layout. present then maps the button that
 * was clicked to an answer code. A box with no escape button refuses Esc and the close box, so the
 * user has to press a button.
 */
#include "platform/ui/QtMessageBox.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace qzn {

namespace {

using Button = QMessageBox::StandardButton;

QList<Button> buttonsOf(int style) {
    // An unknown button code, including 0, gives a box with OK alone.
    switch (style & 0xF) {
        case MsgStyleCode::OkCancel:
            return {QMessageBox::Ok, QMessageBox::Cancel};
        case MsgStyleCode::AbortRetryIgnore:
            return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
        case MsgStyleCode::YesNoCancel:
            return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case MsgStyleCode::YesNo:
            return {QMessageBox::Yes, QMessageBox::No};
        case MsgStyleCode::RetryCancel:
            return {QMessageBox::Retry, QMessageBox::Cancel};
        default:
            return {QMessageBox::Ok};
    }
}

QMessageBox::Icon iconOf(int style) {
    switch (style & 0xF0) {
        case MsgStyleCode::Critical:
            return QMessageBox::Critical;
        case MsgStyleCode::Question:
            return QMessageBox::Question;
        case MsgStyleCode::Exclamation:
            return QMessageBox::Warning;
        case MsgStyleCode::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A box without an escape button keeps Esc and the close box from answering; QMessageBox
// on its own would pick Abort or No for them.
class StyledMessageBox : public QMessageBox {
public:
    // A custom title-bar hint without the close hint removes the close box from the title bar
    // itself, in addition to the close event being refused below.
    explicit StyledMessageBox(bool escapable) : escapable_(escapable) {
        if (!escapable_) {
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                           ~Qt::WindowCloseButtonHint);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // QKeySequence::Cancel is Esc. Accepting the event without passing it on means it never
        // reaches QMessageBox's own escape handling.
        if (!escapable_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!escapable_) {
            // Ignoring the event keeps the box open when the window manager or the system asks it
            // to close.
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool escapable_;
};

}  // namespace

MessageBoxLayout messageBoxLayout(int style) {
    MessageBoxLayout layout;
    layout.buttons = buttonsOf(style);
    layout.icon = iconOf(style);
    // A default beyond the last button falls back to the first, as Windows does.
    const int defaultIndex = (style & 0xF00) / MsgStyleCode::DefaultButton2;
    layout.defaultButton = defaultIndex < layout.buttons.size() ? layout.buttons[defaultIndex]
                                                                : layout.buttons.first();
    // Only boxes with Cancel and the lone-OK box can be escaped. Abort/Retry/Ignore and Yes/No
    // keep NoButton here, which makes them insist on an answer.
    if (layout.buttons.contains(QMessageBox::Cancel)) {
        layout.escapeButton = QMessageBox::Cancel;
    } else if (layout.buttons == QList<Button>{QMessageBox::Ok}) {
        layout.escapeButton = QMessageBox::Ok;
    }
    return layout;
}

int answerCode(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return MsgAnswerCode::Ok;
        case QMessageBox::Cancel:
            return MsgAnswerCode::Cancel;
        case QMessageBox::Abort:
            return MsgAnswerCode::Abort;
        case QMessageBox::Retry:
            return MsgAnswerCode::Retry;
        case QMessageBox::Ignore:
            return MsgAnswerCode::Ignore;
        case QMessageBox::Yes:
            return MsgAnswerCode::Yes;
        case QMessageBox::No:
            return MsgAnswerCode::No;
        default:
            return 0;
    }
}

// CR LF has to be replaced before a lone CR is; otherwise each CR LF would become two line breaks.
QString withQtLineBreaks(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

int QtMessageBox::present(const QString& text, int style, const QString& title) {
    const MessageBoxLayout layout = messageBoxLayout(style);
    // The box can be escaped exactly when the layout names an escape button.
    StyledMessageBox box(layout.escapeButton != QMessageBox::NoButton);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(title);
    // Plain text, so that a file name that looks like markup is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(withQtLineBreaks(text));
    box.setIcon(layout.icon);
    for (Button b : layout.buttons) box.addButton(b);
    box.setDefaultButton(layout.defaultButton);
    if (layout.escapeButton != QMessageBox::NoButton) box.setEscapeButton(layout.escapeButton);
    box.exec();

    // When no known button was clicked, answerCode gives 0 and the fallback below decides the
    // answer instead.
    const int answer = answerCode(box.standardButton(box.clickedButton()));
    if (answer != 0) return answer;
    // Closed from outside without a button: the answer Esc, or else Enter, would have given.
    return answerCode(layout.escapeButton != QMessageBox::NoButton ? layout.escapeButton
                                                                   : layout.defaultButton);
}

}  // namespace qzn
