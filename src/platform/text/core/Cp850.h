#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qzn {

// Code page 850, the OEM code page of Western Windows: FAT stores volume labels and short
// names in it, and dosfstools writes labels in it by default. Bytes 00 to 7F are ASCII; every
// byte decodes to one character and each of those characters encodes back to its byte.
namespace cp850 {

QString decode(const QByteArray& bytes);
QChar decodeByte(unsigned char byte);
// The byte of one character, or -1 when the code page lacks it.
int encodeChar(QChar c);
// The bytes of a text; nothing when the code page lacks one of its characters.
std::optional<QByteArray> encode(const QString& text);

}  // namespace cp850
}  // namespace qzn
