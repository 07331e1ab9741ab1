/*
 * An input box whose present is implemented with Qt; the base class's ask fills in an empty title
 * before calling it.
 */
#pragma once

#include "platform/MessageBox.h"

namespace qzn {

class QtInputBox : public InputBox {
protected:
    QString present(const QString& prompt, const QString& title,
                    const QString& defaultText) override;
};

}  // namespace qzn
