/*
 * Splits the settings file's text into items and converts item values. toNumber reads a decimal or
 * an &H hexadecimal value, and the other converters build on it. Unreadable text throws Type
 * mismatch, and a value out of range throws Overflow.
 */
#include "shell/core/IniFormat.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "platform/text/core/Rounding.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn::ini {

namespace {

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// &H00FF gives 255 because leading zeros are dropped, &HFFFFFFFF gives -1, and &H100000000 throws
// Overflow.
double hexNumber(QStringView digits) {
    if (digits.isEmpty()) throw RuntimeError(Err::TypeMismatch);
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool hex =
            (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
        if (!hex) throw RuntimeError(Err::TypeMismatch);
    }
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0') ++first;
    const QStringView significant = digits.mid(first);
    if (significant.size() > 8) throw RuntimeError(Err::Overflow);
    const std::uint32_t bits = significant.isEmpty() ? 0u : significant.toUInt(nullptr, 16);
    // Eight digits are a 32-bit pattern, so the writer's negative colours come back as
    // themselves; fewer digits are always a positive value.
    if (significant.size() == 8) return static_cast<std::int32_t>(bits);
    return bits;
}

}  // namespace

// Leading spaces of an item are skipped and trailing ones kept. "a, b\r\nc" gives a, b and c,
// while "a,\r\nb" gives a, an empty item and b.
QStringList splitItems(const QString& text) {
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i) == u' ') ++i;
        const qsizetype start = i;
        while (i < n && text.at(i) != u',' && !isLineEnd(text.at(i))) ++i;
        items << text.mid(start, i - start);
        if (i >= n) break;
        if (text.at(i) == u',') {
            ++i;
            // A comma at the very end still ends an item: the empty one after it.
            if (i == n) items << QString();
            continue;
        }
        // CRLF counts as one line end, and so does a lone CR or LF. Text that ends in a line end
        // adds no empty item.
        if (text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        ++i;
    }
    return items;
}

double toNumber(const QString& value) {
    const QString text = value.trimmed();
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return hexNumber(QStringView(text).mid(2));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(text).hasMatch()) throw RuntimeError(Err::TypeMismatch);
    bool ok = false;
    const double number = text.toDouble(&ok);
    // The pattern has already matched, so a failure here is a value beyond the double range, such
    // as 1e400.
    if (!ok || !std::isfinite(number)) throw RuntimeError(Err::Overflow);
    return number;
}

bool toBoolean(const QString& value) {
    const QString text = value.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Any other text must be a number: "0" is false, "-1" is true and "yes" throws Type mismatch.
    return toNumber(text) != 0.0;
}

std::int32_t toLong(const QString& value) { return roundToInt32(toNumber(value)); }

std::int32_t toWholeNumber(const QString& value) {
    // The floor rounds toward minus infinity, so "-1.5" gives -2.
    return checkedInt32(std::floor(toNumber(value)));
}

int toByte(const QString& value) {
    const double whole = std::floor(toNumber(value));
    // "255.9" gives 255, while "-0.5" floors to -1 and throws Overflow.
    if (!(whole >= 0 && whole <= 255)) throw RuntimeError(Err::Overflow);
    return static_cast<int>(whole);
}

QString hexText(std::int32_t value) {
    // Cast through unsigned, -1 becomes FFFFFFFF, which hexNumber reads back as -1.
    return QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
}

QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace qzn::ini
