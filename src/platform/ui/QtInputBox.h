/*
 * Shows InputBox prompts as a modal Qt text dialog; a cancel gives back empty text.
 */
#pragma once

#include "platform/desktop/MessageBox.h"

namespace qzn {

class QtInputBox : public InputBox {
protected:
    QString present(const QString& prompt, const QString& title,
                    const QString& defaultText) override;
};

}  // namespace qzn
