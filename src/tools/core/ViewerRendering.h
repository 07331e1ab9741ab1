#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace qzn {
class FileSystem;
}

namespace qzn::viewer {

// How the file viewer shows a file's bytes. Every view gives Windows-1252 codes, one per
// shown byte, so that a position in the text is a byte's position; only the HEX view adds
// line breaks (CR LF, two positions).
enum class ViewMode { Ascii, AsciiPresets, ModAscii, Hex };

// The Presets and HEX views start at the byte before the first preset name: the header
// bytes before it are counted but not shown.
constexpr qint64 kHiddenHeaderBytes = 1025;
constexpr qint64 kHexLineBytes = 624;
// Two digits a byte and the line break.
constexpr qint64 kHexLineChars = 2 * kHexLineBytes + 2;
// Above this size the viewer asks before it reads: the whole file is held in memory.
constexpr qint64 kAskAboveBytes = qint64(256) * 1024 * 1024;
constexpr int kSmallestFontPoints = 6;
constexpr int kLargestFontPoints = 72;

// The code one byte shows as in the views that give one character a byte.
unsigned char asciiCode(unsigned char b);
unsigned char presetsCode(unsigned char b);
unsigned char modAsciiCode(unsigned char b);

// Renders a file piece by piece, so that a caller can let events in between pieces; the
// text is the same however the pieces are cut.
class ViewRenderer {
public:
    ViewRenderer(ViewMode mode, const QByteArray& file);
    bool done() const { return next_ >= file_.size(); }
    // Renders up to `count` more bytes of the file.
    void renderNext(qint64 count);
    QByteArray takeText() { return std::move(text_); }

private:
    ViewMode mode_;
    const QByteArray& file_;
    qint64 next_ = 0;
    qint64 shownOnLine_ = 0;
    QByteArray text_;
};

QByteArray renderView(const QByteArray& file, ViewMode mode);

// The bytes of the open file `fd` of `size` bytes, read from where it stands to its end (less
// when it shrank meanwhile); a failed read throws the RuntimeError of its errno.
QByteArray readOpenFile(int fd, qint64 size, FileSystem& fs);

// The organ record length the viewer selects for a file, from its full path: by the
// extension, and for the stick's numbered names by the file name's first letter.
int recordLengthForPath(const QString& path);

// The HEX view's layout: where shown byte k starts, and which shown byte a caret position
// belongs to (the end of a line belongs to the next line's first byte).
namespace hex {
qint64 byteStart(qint64 k);
qint64 byteAt(qint64 caret);
// The number of bytes the HEX view shows of a file of `fileSize` bytes.
qint64 shownBytes(qint64 fileSize);
// The hex cursor's highest index for a file of `fileSize` bytes (0 when none is shown).
qint64 lastCursor(qint64 fileSize);
}  // namespace hex

// The status panel's readout of the byte under the caret. `viewerByte` is the byte read
// last; it is read afresh only where a byte of the file lies under the caret.
struct ReadoutInput {
    ViewMode mode = ViewMode::ModAscii;
    qint64 selStart = 0;
    qint64 selLength = 0;
    qint64 hexCursor = 0;
};
struct Readout {
    QString text;
    // The selection the HEX view moves to the hex cursor's digits; -1 leaves it alone.
    qint64 selectStart = -1;
};
Readout readout(const ReadoutInput& in, const QByteArray& file, const QByteArray& shown,
                unsigned char& viewerByte);

// What Find makes of an answer: end quietly (Cancel, empty or 0), ask again, or a code.
struct FindAnswer {
    enum class Kind { Quiet, Invalid, Code };
    Kind kind = Kind::Quiet;
    int code = 0;
};
FindAnswer parseFindValue(const QString& answer);
// The first position of `code` in the shown text, or -1.
qint64 findCode(const QByteArray& shown, unsigned char code);

int clampFontPoints(int points);

}  // namespace qzn::viewer
