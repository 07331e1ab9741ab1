/*
 * Finds a page's first title element by searching a lowercased copy, then slices the original
 * bytes at the same offsets, so the title keeps its letter case.
 */
#include "platform/text/core/PageTitle.h"

#include <QByteArray>

namespace qzn {

QString firstPageTitle(QByteArrayView page) {
    const QByteArray lower = page.toByteArray().toLower();
    qsizetype open = 0;
    // "<title" followed by anything but a name character starts the element; "<titles"
    // does not.
    for (;;) {
        open = lower.indexOf("<title", open);
        if (open < 0) return QString();
        // Offset 6 is the length of "<title"; a tag cut off at the page's end gives an empty
        // title.
        const qsizetype after = open + 6;
        if (after >= lower.size()) return QString();
        const char c = lower.at(after);
        if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/') break;
        open = after;
    }
    const qsizetype start = lower.indexOf('>', open);
    if (start < 0) return QString();
    const qsizetype end = lower.indexOf("</title", start + 1);
    if (end < 0) return QString();
    return QString::fromUtf8(page.sliced(start + 1, end - start - 1));
}

}  // namespace qzn
