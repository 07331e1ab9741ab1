#pragma once

#include <QByteArray>
#include <QString>

namespace qzn {

// Windows-1252, the code page of organ files, the settings file and registry texts.
// Every byte value maps to one character and back: the five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) map to the control characters of the same number.
namespace cp1252 {

QString decode(const QByteArray& bytes);
QChar decodeByte(unsigned char byte);
// Characters outside the code page become '?'.
QByteArray encode(const QString& text);
// The byte of one character, or -1 when the code page lacks it.
int encodeChar(QChar c);

}  // namespace cp1252
}  // namespace qzn
