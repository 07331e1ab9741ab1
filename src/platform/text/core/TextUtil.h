#pragma once

#include <QString>

namespace qzn {

// The text without leading and trailing blanks; tabs, line breaks and other white space
// are content and stay.
inline QString trimmedSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') ++first;
    while (last > first && text.at(last - 1) == u' ') --last;
    return text.mid(first, last - first);
}

}  // namespace qzn
