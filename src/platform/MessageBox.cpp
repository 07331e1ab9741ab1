#include "platform/MessageBox.h"

#include "platform/RuntimeError.h"

namespace qzn {

int MessageBox::show(const QString& text, int style, const QString& title) {
    return present(text, style, title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title);
}

}  // namespace qzn
