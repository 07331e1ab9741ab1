#include "fileops/core/RetiredNames.h"

namespace qzn::organnames {

namespace {

constexpr qsizetype kEndingLength = 4;  // the point and three characters

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<RetiredName> splitRetiredName(const QString& name) {
    if (name.size() < kEndingLength + 3) return std::nullopt;
    const qsizetype endingAt = name.size() - kEndingLength;
    if (name[endingAt] != u'.') return std::nullopt;
    qsizetype digitsFrom = endingAt;
    while (digitsFrom > 0 && isAsciiDigit(name[digitsFrom - 1])) --digitsFrom;
    if (digitsFrom == endingAt || digitsFrom < 2) return std::nullopt;
    if (name.mid(digitsFrom - 2, 2) != QLatin1String("_#")) return std::nullopt;
    // Nothing before the mark: the new name would be the bare ending, a hidden file here.
    if (digitsFrom == 2) return std::nullopt;
    return RetiredName{name.left(digitsFrom - 2), name.mid(endingAt)};
}

QString convertedName(const RetiredName& name, int k) {
    if (k == 0) return name.base + name.ending;
    return name.base + QStringLiteral(" (%1)").arg(k) + name.ending;
}

}  // namespace qzn::organnames
