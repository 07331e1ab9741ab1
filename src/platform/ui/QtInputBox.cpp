#include "platform/ui/QtInputBox.h"

#include <QInputDialog>
#include <QLabel>

#include "platform/ui/QtMessageBox.h"

namespace qzn {

QString QtInputBox::present(const QString& prompt, const QString& title,
                            const QString& defaultText) {
    QInputDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(withQtLineBreaks(prompt));
    // Prompts hold file names, which may look like markup; show them as they are.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.textValue();
}

}  // namespace qzn
