#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include "platform/desktop/MessageBox.h"

namespace qzn {

// How one style number looks and behaves on screen.
struct MessageBoxLayout {
    QList<QMessageBox::StandardButton> buttons;  // left to right
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The button Esc and the close box stand for; NoButton when the box insists on an answer.
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};

MessageBoxLayout messageBoxLayout(int style);

// The answer code of a button (MsgAnswerCode), 0 for a button the style numbers never use.
int answerCode(QMessageBox::StandardButton button);

// Message texts break lines with CR or CR LF; Qt breaks them with LF.
QString withQtLineBreaks(const QString& text);

class QtMessageBox : public MessageBox {
protected:
    int present(const QString& text, int style, const QString& title) override;
};

}  // namespace qzn
