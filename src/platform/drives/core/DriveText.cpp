#include "platform/drives/core/DriveText.h"

namespace qzn {

// Other letters, such as the dotless i, must not reach toUpper, which would turn them into
// one.
QChar driveLetterOf(QChar c) {
    const char16_t u = c.unicode();
    const bool letter = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    return letter ? c.toUpper() : QChar();
}

DriveText parseDriveText(const QString& text) {
    if (text.isEmpty()) return {};
    if (text.size() >= 2 && text.at(1) != u':') return {};
    if (text.size() >= 3 && text.at(2) != u'\\' && text.at(2) != u'/') return {};
    const QChar letter = driveLetterOf(text.at(0));
    if (letter.isNull()) return {};
    return {letter, text.mid(3)};
}

}  // namespace qzn
