/*
 * Turns native file name bytes into a QString and back so that the bytes come out exactly as they
 * went in. A name that the system's codec decodes and encodes back to the same bytes keeps that
 * reading. Otherwise the well-formed UTF-8 runs are decoded and each stray byte b becomes the lone
 * code unit 0xDC00 + b; nativePath sends each such unit back to its byte and encodes the text
 * between them.
 */
#include "platform/files/core/NativeName.h"

#include <QFile>

namespace qzn {

namespace {

// Stray bytes are never ASCII, since a byte below 0x80 is always a sequence of length 1, so kept
// units fall within 0xDC80–0xDCFF, the range isKeptByte tests.
constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (c < 0xDC80 || c > 0xDCFF) return false;
    // The low half of a surrogate pair is a character, not a kept byte.
    return i == 0 || !text[i - 1].isHighSurrogate();
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 0 when none starts there
// (no overlong forms, no surrogates, nothing past U+10FFFF).
qsizetype sequenceLength(const QByteArray& bytes, qsizetype at) {
    // Reading past the end gives 0, which is no continuation byte, so a truncated sequence yields
    // 0.
    const auto byte = [&](qsizetype i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second-byte ranges shut out overlong forms after E0 and F0, surrogates
        // after ED, and code points above U+10FFFF after F4.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    const unsigned char second = byte(at + 1);
    if (second < low || second > high) return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!isContinuation(byte(at + i))) return 0;
    return length;
}

}  // namespace

QString textOfNativeName(const QByteArray& native) {
    const QString read = QFile::decodeName(native);
    if (QFile::encodeName(read) == native) return read;
    QString text;
    qsizetype runStart = 0;
    qsizetype i = 0;
    const auto endRun = [&] { text += QString::fromUtf8(native.mid(runStart, i - runStart)); };
    while (i < native.size()) {
        const qsizetype length = sequenceLength(native, i);
        if (length > 0) {
            i += length;
            continue;
        }
        endRun();
        // For example, a stray byte 0xFF becomes U+DCFF.
        text += QChar(static_cast<char16_t>(kKeptByteBase + static_cast<unsigned char>(native[i])));
        runStart = ++i;
    }
    endRun();
    return text;
}

QByteArray nativePath(const QString& path) {
    qsizetype first = 0;
    while (first < path.size() && !isKeptByte(path, first)) ++first;
    if (first == path.size()) return QFile::encodeName(path);
    QByteArray native = QFile::encodeName(path.left(first));
    qsizetype runStart = first;
    for (qsizetype i = first; i < path.size(); ++i) {
        if (!isKeptByte(path, i)) continue;
        native += QFile::encodeName(path.mid(runStart, i - runStart));
        // For example, U+DCFF minus the base gives 0xFF, which is appended as the one raw byte.
        native += static_cast<char>(path[i].unicode() - kKeptByteBase);
        runStart = i + 1;
    }
    native += QFile::encodeName(path.mid(runStart));
    return native;
}

}  // namespace qzn
