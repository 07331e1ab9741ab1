#pragma once

#include "platform/MessageBox.h"

namespace qzn {

class QtInputBox : public InputBox {
public:
    QString ask(const QString& prompt, const QString& title, const QString& defaultText) override;
};

}  // namespace qzn
