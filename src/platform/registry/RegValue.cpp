/*
 * Converts registry values to and from their stored bytes: texts as Windows-1252 with one trailing
 * NUL, and dwords as four little-endian bytes.
 */
#include <QtEndian>

#include "platform/registry/Registry.h"
#include "platform/text/core/Cp1252.h"

namespace qzn {

RegValue RegValue::text(const QString& s) {
    RegValue v;
    v.type = RegType::Sz;
    v.data = cp1252::encode(s);
    v.data.append('\0');
    return v;
}

RegValue RegValue::dword(std::uint32_t value) {
    RegValue v;
    v.type = RegType::Dword;
    v.data.resize(4);
    qToLittleEndian(value, v.data.data());
    return v;
}

QString RegValue::textValue() const {
    const qsizetype nul = data.indexOf('\0');
    return cp1252::decode(nul < 0 ? data : data.left(nul));
}

std::uint32_t RegValue::dwordValue() const {
    // Data shorter than four bytes, such as an empty value, reads as 0 and is never read past its
    // end.
    if (data.size() < 4) return 0;
    return qFromLittleEndian<std::uint32_t>(data.constData());
}

}  // namespace qzn
