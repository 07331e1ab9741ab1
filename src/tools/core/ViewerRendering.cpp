/*
 * Turns a file's bytes into the viewer's text for four views and holds the viewer's byte
 * arithmetic. The one-character views look each byte up in a table built at compile time, and HEX
 * writes two uppercase digits a byte in lines of kHexLineBytes. ViewRenderer keeps only a
 * reference to the file and appends piece after piece to its text until done(), so the file must
 * outlive it. The remaining functions serve the dialog: reading an open file, a record length from
 * a path, HEX layout positions, the status readout, parsing and searching for Find, and clamping
 * the font size.
 */
#include "tools/core/ViewerRendering.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/files/core/FileSystem.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn::viewer {

namespace {

// The code a view shows in place of a byte it does not show as itself.
constexpr unsigned char kMiddleDot = 0xB7;

using CodeTable = std::array<unsigned char, 256>;

// Runs at compile time, so rendering a byte in any one-character view costs one table index.
template <class Rule>
constexpr CodeTable makeTable(Rule rule) {
    CodeTable t{};
    for (int b = 0; b < 256; ++b) t[b] = rule(static_cast<unsigned char>(b));
    return t;
}

// Bytes below 32, 127 and 255 show as the middle dot; every other byte shows as itself.
constexpr unsigned char asciiRule(unsigned char b) {
    return (b < 32 || b == 127 || b == 255) ? kMiddleDot : b;
}

// 0 shows as '.', and 1 to 31 move up by 200 (1 gives 201). A space shows as '_' and '.' as the
// middle dot, 129 gives 229, and five listed bytes move down by 100 (141 gives 41).
constexpr unsigned char presetsRule(unsigned char b) {
    if (b == 0) return '.';
    if (b < 32) return static_cast<unsigned char>(b + 200);
    switch (b) {
        case 32:
            return '_';
        case 46:
            return kMiddleDot;
        case 129:
            return 229;
        case 141:
        case 143:
        case 144:
        case 157:
        case 160:
            return static_cast<unsigned char>(b - 100);
        default:
            return b;
    }
}

// Only ASCII digits and letters show as themselves and a space as '_'; everything else is the
// middle dot.
constexpr unsigned char modAsciiRule(unsigned char b) {
    if (b == 32) return '_';
    const bool digit = b >= '0' && b <= '9';
    const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    return digit || letter ? b : kMiddleDot;
}

constexpr CodeTable kAscii = makeTable(asciiRule);
constexpr CodeTable kPresets = makeTable(presetsRule);
constexpr CodeTable kModAscii = makeTable(modAsciiRule);

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Only uppercase letters count, matching the digits renderNext writes; -1 tells readout that no
// hex digit stands there.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

unsigned char asciiCode(unsigned char b) { return kAscii[b]; }
unsigned char presetsCode(unsigned char b) { return kPresets[b]; }
unsigned char modAsciiCode(unsigned char b) { return kModAscii[b]; }

// Presets and HEX start past the hidden header, capped at the file's size, so a file of 1025 bytes
// or fewer renders to empty text.
ViewRenderer::ViewRenderer(ViewMode mode, const QByteArray& file) : mode_(mode), file_(file) {
    const bool skipsHeader = mode == ViewMode::AsciiPresets || mode == ViewMode::Hex;
    if (skipsHeader) next_ = std::min<qint64>(kHiddenHeaderBytes, file_.size());
    const qint64 shown = file_.size() - next_;
    if (mode == ViewMode::Hex)
        // A few bytes over: each piece makes room for one line break more than it may need.
        text_.reserve(shown > 0 ? 2 * shown + 2 * ((shown - 1) / kHexLineBytes) + 4 : 0);
    else
        text_.reserve(shown);
}

void ViewRenderer::renderNext(qint64 count) {
    // A negative count renders nothing, and end never passes the file, so calling again after
    // done() adds nothing.
    const qint64 end = std::min<qint64>(file_.size(), next_ + std::max<qint64>(count, 0));
    const auto* in = reinterpret_cast<const unsigned char*>(file_.constData());
    if (mode_ == ViewMode::Hex) {
        // Written through a pointer into room made beforehand, a line's worth of bytes at a
        // time: appending two characters a byte costs more than the digits themselves.
        const qint64 bytes = end - next_;
        const qint64 from = text_.size();
        // Two digits a byte plus two characters for every line break the piece might need; the
        // unused tail is cut off below.
        text_.resize(from + 2 * bytes + 2 * (bytes / kHexLineBytes + 1));
        char* out = text_.data() + from;
        qint64 onLine = shownOnLine_;
        for (qint64 i = next_; i < end;) {
            // A break is written only before a line's next byte, never after a line's last byte.
            // So the text never ends on CR LF and comes out the same however the pieces are cut:
            // 624 bytes give 1248 digits and no break, and 625 give 1248 digits, CR LF and 2
            // digits.
            if (onLine == kHexLineBytes) {
                *out++ = '\r';
                *out++ = '\n';
                onLine = 0;
            }
            // Bytes up to the end of the current line or of the piece, whichever comes first.
            const qint64 run = std::min(end - i, kHexLineBytes - onLine);
            for (qint64 k = 0; k < run; ++k) {
                out[2 * k] = kHexDigits[in[i + k] >> 4];
                out[2 * k + 1] = kHexDigits[in[i + k] & 0xF];
            }
            out += 2 * run;
            i += run;
            onLine += run;
        }
        // Carried to the next call so a piece that ends mid-line continues that line.
        shownOnLine_ = onLine;
        text_.resize(out - text_.constData());
    } else {
        // Any mode besides Ascii and AsciiPresets uses the Mod-Ascii table.
        const CodeTable& table = mode_ == ViewMode::Ascii          ? kAscii
                                 : mode_ == ViewMode::AsciiPresets ? kPresets
                                                                   : kModAscii;
        const qint64 from = text_.size();
        text_.resize(from + (end - next_));
        auto* out = reinterpret_cast<unsigned char*>(text_.data()) + from;
        for (qint64 i = next_; i < end; ++i) *out++ = table[in[i]];
    }
    next_ = end;
}

// The whole file as one piece, for callers that need not let events in.
QByteArray renderView(const QByteArray& file, ViewMode mode) {
    ViewRenderer renderer(mode, file);
    renderer.renderNext(file.size());
    return renderer.takeText();
}

QByteArray readOpenFile(int fd, qint64 size, FileSystem& fs) {
    // Made at the file's size: resizing an empty array would round its room up to the next
    // power of two, and from 16 MiB on a block that big is handed back to the system when
    // freed, so each load would fault in every page of it again.
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 total = 0;
    // A read may return fewer bytes than asked, so the loop keeps reading. EINTR is retried, and 0
    // means the file ended sooner than `size`.
    while (total < size) {
        const ssize_t n = fs.read(fd, bytes.data() + total, size_t(size - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw RuntimeError::fromErrno(errno);
        if (n == 0) break;
        total += n;
    }
    // Cut back to the bytes actually read when the file came up short.
    bytes.resize(total);
    return bytes;
}

int recordLengthForPath(const QString& path) {
    // The extension is compared case-insensitively, but the first letter below must be an
    // uppercase S or A.
    const QString ext = path.right(3).toUpper();
    if (ext == QLatin1String("LPG") || ext == QLatin1String("LMR")) {
        // With no separator lastIndexOf gives -1, so the name starts at index 0.
        // "D:\\stick\\A0012.LMR" gives 'A' and 610, while "C0012.LPG" gives 0.
        const qsizetype slash =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        const QChar first = slash + 1 < path.size() ? path.at(slash + 1) : QChar();
        return first == u'S' ? 596 : first == u'A' ? 610 : 0;
    }
    if (ext == QLatin1String("SPG") || ext == QLatin1String("SMR")) return 596;
    if (ext == QLatin1String("APG") || ext == QLatin1String("AMR")) return 610;
    if (ext == QLatin1String("EPG") || ext == QLatin1String("EMR")) return 624;
    return 0;
}

namespace hex {

// With kHexLineChars 1250, byte 625 starts at 1250 + 2 = 1252.
qint64 byteStart(qint64 k) { return (k / kHexLineBytes) * kHexLineChars + (k % kHexLineBytes) * 2; }

qint64 byteAt(qint64 caret) {
    return (caret / kHexLineChars) * kHexLineBytes + (caret % kHexLineChars) / 2;
}

// A file no longer than the hidden header shows no bytes.
qint64 shownBytes(qint64 fileSize) { return std::max<qint64>(0, fileSize - kHiddenHeaderBytes); }

qint64 lastCursor(qint64 fileSize) { return std::max<qint64>(0, shownBytes(fileSize) - 1); }

}  // namespace hex

// Positions are one-based. viewerByte is replaced only when that position lies in the file and
// otherwise keeps its last value. The text reads byte, position, length and end.
Readout readout(const ReadoutInput& in, const QByteArray& file, const QByteArray& shown,
                unsigned char& viewerByte) {
    const qint64 s = in.selStart;
    const qint64 L = in.selLength;
    const auto byteAt = [&](qint64 p) {
        if (p >= 1 && p <= file.size()) viewerByte = static_cast<unsigned char>(file[p - 1]);
    };
    const auto numbers = [](std::initializer_list<qint64> values) {
        QStringList parts;
        for (qint64 v : values) parts << QString::number(v);
        return parts;
    };
    Readout out;
    switch (in.mode) {
        case ViewMode::Ascii:
        case ViewMode::ModAscii: {
            // With selStart 9 and selLength 3, position 10 and end 12 are shown.
            const qint64 p = s + 1;
            byteAt(p);
            const QStringList n = numbers({viewerByte, p, L, s + L});
            out.text = n[0] + QLatin1String(": ") + n[1] + u'/' + n[2] + u'/' + n[3];
            break;
        }
        case ViewMode::AsciiPresets: {
            // The position counts the hidden header, so caret 0 reads file byte 1026, and the end
            // is taken from that position.
            const qint64 p = s + 1 + kHiddenHeaderBytes;
            byteAt(p);
            const QStringList n = numbers({viewerByte, p, L, p + L});
            out.text = n[0] + QLatin1String(": ") + n[1] + u'/' + n[2] + u'/' + n[3];
            break;
        }
        case ViewMode::Hex: {
            const qint64 start = hex::byteStart(in.hexCursor);
            // The code is read back from the two digits in the shown text, so a cursor past the
            // text or beside non-digits leaves the readout empty.
            if (in.hexCursor < 0 || start + 2 > shown.size()) break;
            const int high = hexDigitValue(shown[start]);
            const int low = hexDigitValue(shown[start + 1]);
            if (high < 0 || low < 0) break;
            // Tells the caller to move the selection onto this byte's digits.
            out.selectStart = start;
            out.text = QString::number(high * 16 + low) + QLatin1String(": ") +
                       QString::number(in.hexCursor);
            break;
        }
    }
    return out;
}

FindAnswer parseFindValue(const QString& answer) {
    const QString trimmed = answer.trimmed();
    if (trimmed.isEmpty()) return {};
    bool ok = false;
    // The C locale accepts only '.' as the decimal point, whatever the user's locale.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return {FindAnswer::Kind::Invalid, 0};
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4).
    const double whole = std::nearbyint(value);
    // "-0.4" rounds to zero and ends quietly below, while "-1" and "256" are invalid.
    if (whole < 0 || whole > 255) return {FindAnswer::Kind::Invalid, 0};
    if (whole == 0) return {};
    return {FindAnswer::Kind::Code, static_cast<int>(whole)};
}

qint64 findCode(const QByteArray& shown, unsigned char code) {
    // The offset of the first match in the shown text; in the one-character views this is also the
    // shown byte's offset.
    const void* hit = std::memchr(shown.constData(), code, static_cast<size_t>(shown.size()));
    return hit ? static_cast<const char*>(hit) - shown.constData() : -1;
}

int clampFontPoints(int points) {
    // Sizes are held to 6 through 72 points.
    return std::clamp(points, kSmallestFontPoints, kLargestFontPoints);
}

}  // namespace qzn::viewer
