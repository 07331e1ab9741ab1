/*
 * Replaces an empty title with the program title, then hands the message or input box to the
 * platform-specific present implementation.
 */
#include "platform/MessageBox.h"

#include "platform/RuntimeError.h"

namespace qzn {

namespace {

QString shownTitle(const QString& title) {
    return title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title;
}

}  // namespace

int MessageBox::show(const QString& text, int style, const QString& title) {
    return present(text, style, shownTitle(title));
}

QString InputBox::ask(const QString& prompt, const QString& title, const QString& defaultText) {
    return present(prompt, shownTitle(title), defaultText);
}

}  // namespace qzn
