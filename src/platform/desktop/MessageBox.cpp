/*
 * Wraps each subclass's present call in a Showing, so a box counts as open until present returns
 * or throws, and swaps an empty title for the application title.
 */
#include "platform/desktop/MessageBox.h"

#include "platform/text/core/RuntimeError.h"

namespace qzn {

namespace {

QString shownTitle(const QString& title) {
    return title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title;
}

}  // namespace

ModalBox::Showing::~Showing() {
    // The callbacks run only when the count falls to zero, so nested boxes fire them once, after
    // the outermost closes.
    if (--box_.open_ == 0)
        for (const auto& fn : box_.closed_) fn();
}

int MessageBox::show(const QString& text, int style, const QString& title) {
    Showing showing(*this);
    return present(text, style, shownTitle(title));
}

QString InputBox::ask(const QString& prompt, const QString& title, const QString& defaultText) {
    Showing showing(*this);
    return present(prompt, shownTitle(title), defaultText);
}

}  // namespace qzn
