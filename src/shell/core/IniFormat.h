#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qzn::ini {

// Splits text the way delimited file input reads it: an item ends at a comma or at the
// end of a line (CR LF, LF or a lone CR), and blanks before an item are skipped. An empty
// line gives an empty item; the line end after the last line gives none.
QStringList splitItems(const QString& text);

// Value conversions of the settings reader. Each throws RuntimeError 13 (Type mismatch)
// for a text that is no number of the kind asked for, and 6 (Overflow) for a number
// outside the range of its target.

// A number as text: optional blanks, sign, digits with an optional point and exponent,
// or "&H" and hexadecimal digits (eight digits read as a 32-bit two's complement).
double toNumber(const QString& value);
// "True" or "False" in any letter case, or a number: 0 false, any other true.
bool toBoolean(const QString& value);
// The number rounded to the nearest 32-bit integer, halves to the even neighbour (the one
// rounding rule of stored numbers); Overflow (6) outside the 32-bit range.
std::int32_t toLong(const QString& value);
// The number rounded down to a whole 32-bit integer.
std::int32_t toWholeNumber(const QString& value);
// The number rounded down; it must lie in 0 to 255.
int toByte(const QString& value);

// Upper-case hexadecimal without leading zeros; a negative value as eight digits.
QString hexText(std::int32_t value);
QString booleanText(bool value);

}  // namespace qzn::ini
