/*
 * Turns four header bytes into MPEG audio facts by table lookup, and derives the frame size, the
 * Xing position and the average bitrate from them. judgeHeader is the gate: decodeFields splits
 * the bits, sampleRateOf and bitRateOf look them up, and a zero from either rejects the header.
 * ByteWindow keeps one buffer at a time over data fetched through the caller's reader. copy and
 * find load the chunk that holds the wanted positions, so a forward scan reads each region once.
 */
#include "thumbdrive/core/Mp3Header.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/core/Rounding.h"

namespace qzn::mp3 {

const std::array<std::array<int, 4>, 3> SampleRateTable = {{
    {11025, 12000, 8000, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
}};

const std::array<std::array<int, 16>, 5> BitRateTable = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
}};

bool isFrameSync(const HeaderBytes& bytes) { return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0; }

HeaderFields decodeFields(const HeaderBytes& b) {
    HeaderFields f;
    f.versionCode = (b[1] >> 3) & 3;
    f.layerCode = (b[1] >> 1) & 3;
    f.protectionBit = b[1] & 1;
    f.bitRateIndex = (b[2] >> 4) & 15;
    f.sampleRateIndex = (b[2] >> 2) & 3;
    f.padding = (b[2] >> 1) & 1;
    f.channelMode = (b[3] >> 6) & 3;
    f.copyright = (b[3] >> 3) & 1;
    f.original = (b[3] >> 2) & 1;
    f.emphasis = b[3] & 3;
    return f;
}

int sampleRateOf(int versionCode, int sampleRateIndex) {
    switch (versionCode) {
        case kVersionMpeg25:
            // The & 3 keeps the index inside the four-entry row. Index 3 holds 0 in every row, so
            // the reserved index fails judgeHeader.
            return SampleRateTable[kSampleRateMpeg25][sampleRateIndex & 3];
        case kVersionMpeg2:
            return SampleRateTable[kSampleRateMpeg2][sampleRateIndex & 3];
        case kVersionMpeg1:
            return SampleRateTable[kSampleRateMpeg1][sampleRateIndex & 3];
        default:
            return 0;
    }
}

int bitRateOf(int versionCode, int layerCode, int bitRateIndex) {
    // Index 0 (free format) and index 15 hold 0 in every row, so both read as no bitrate.
    const int index = bitRateIndex & 15;
    if (versionCode == kVersionMpeg1) {
        switch (layerCode) {
            case 3:
                return BitRateTable[kBitRateMpeg1Layer1][index];
            case 2:
                return BitRateTable[kBitRateMpeg1Layer2][index];
            case 1:
                return BitRateTable[kBitRateMpeg1Layer3][index];
            default:
                return 0;
        }
    }
    switch (layerCode) {
        case 3:
            return BitRateTable[kBitRateMpeg2Layer1][index];
        case 2:
        case 1:
            return BitRateTable[kBitRateMpeg2Layer23][index];
        default:
            return 0;
    }
}

int layerOf(int layerCode) {
    switch (layerCode) {
        case 1:
            return 3;
        case 2:
            return 2;
        case 3:
            return 1;
        default:
            return 0;
    }
}

std::optional<FrameHeader> judgeHeader(const HeaderBytes& bytes) {
    FrameHeader h;
    h.fields = decodeFields(bytes);
    h.sampleRate = sampleRateOf(h.fields.versionCode, h.fields.sampleRateIndex);
    // A reserved version code or sample-rate index ends the judgement before the bitrate is looked
    // up. The sync bits are not checked here.
    if (h.sampleRate == 0) return std::nullopt;
    h.bitRate = bitRateOf(h.fields.versionCode, h.fields.layerCode, h.fields.bitRateIndex);
    if (h.bitRate == 0) return std::nullopt;
    h.layer = layerOf(h.fields.layerCode);
    return h;
}

float versionNumber(int versionCode) {
    switch (versionCode) {
        case kVersionMpeg25:
            return 2.5F;
        case kVersionMpeg2:
            return 2.0F;
        case kVersionMpeg1:
            return 1.0F;
        default:
            return 0.0F;
    }
}

QString versionText(int versionCode) {
    switch (versionCode) {
        case kVersionMpeg25:
            return QStringLiteral("2.5");
        case kVersionMpeg2:
            return QStringLiteral("2.0");
        case kVersionMpeg1:
            return QStringLiteral("1.0");
        default:
            return QStringLiteral("0.0");
    }
}

QString channelModeText(int channelMode) {
    switch (channelMode) {
        case 0:
            return QStringLiteral("Stereo");
        case 1:
            return QStringLiteral("Joint Stereo");
        case 2:
            return QStringLiteral("Dual Channel");
        default:
            return QStringLiteral("Single Channel");
    }
}

QString emphasisText(int emphasis) {
    switch (emphasis) {
        case 0:
            return QStringLiteral("None");
        case 1:
            return QStringLiteral("50/15 ms");
        case 2:
            return QStringLiteral("Reserved");
        default:
            return QStringLiteral("CCIT J.17");
    }
}

int frameLength(int layer, int bitRate, int sampleRate, int padding) {
    if (sampleRate <= 0) return 0;
    if (layer == 1) return ((bitRate * 1000 * 12) / sampleRate + padding) * 4;
    // Integer division truncates: 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417 bytes, or
    // 418 with padding.
    return (bitRate * 1000 * 144) / sampleRate + padding;
}

int xingOffset(int versionCode, int channelMode) {
    const bool mono = channelMode == kChannelModeSingle;
    // Four header bytes, then 32 or 17 bytes of side information for MPEG-1, 17 or 9 for
    // MPEG-2 and 2.5.
    if (versionCode == kVersionMpeg1) return mono ? 4 + 17 : 4 + 32;
    // So MPEG-1 stereo gives 36, MPEG-1 mono 21, MPEG-2 or 2.5 stereo 21, and MPEG-2 or 2.5 mono
    // 13.
    return mono ? 4 + 9 : 4 + 17;
}

int samplesPerFrame(int versionCode, int layer) {
    if (layer == 1) return 384;
    // Layer III of MPEG-2 and 2.5 carries half the MPEG-1 count; Layer II carries 1152 in every
    // version.
    if (layer == 3 && versionCode != kVersionMpeg1) return 576;
    return 1152;
}

qint64 averageBitRate(qint64 fileSize, qint64 frames, int sampleRate, int versionCode, int layer) {
    if (frames < 1 || sampleRate <= 0 || fileSize < 0) return 0;
    // size * 8 / (frames * samples / rate) / 1000 kbit/s, written as twelfths so that the
    // rounding of MPEG-1 files (1152 samples, divisor 12000) stays exactly as it always was.
    const double divisor = samplesPerFrame(versionCode, layer) * 125 / 12;
    // The integer product divides exactly: 1152 samples give 12000, 576 give 6000 and 384 give
    // 4000.
    const double q = roundHalfEven(static_cast<double>(fileSize) / static_cast<double>(frames) *
                                   sampleRate / divisor);
    // The guard keeps the cast below the qint64 limit. Example: 4000000 bytes in 10000 frames at
    // 44100 Hz, MPEG-1, gives 400 * 44100 / 12000 = 1470, and 1470 / 12 = 122 kbit/s, the true
    // 122.5 truncated.
    if (!std::isfinite(q) || q >= 9.0e18) return 0;
    return static_cast<qint64>(q) / 12;
}

qint64 bigEndianValue(const quint8* bytes, int count, bool synchSafe) {
    const qint64 base = synchSafe ? 128 : 256;
    qint64 value = 0;
    // For the bytes 0, 0, 2, 1 this gives 2 * 128 + 1 = 257 synch-safe, or 2 * 256 + 1 = 513
    // plain.
    for (int i = 0; i < count; ++i) value = value * base + bytes[i];
    return value;
}

QString minutesSeconds(qint64 seconds) {
    qint64 withinHour = seconds % 3600;
    // % keeps the sign of a negative input, so -10 becomes 3590 and prints 59:50. An input of 3725
    // prints 02:05.
    if (withinHour < 0) withinHour += 3600;
    return QStringLiteral("%1:%2")
        .arg(withinHour / 60, 2, 10, QChar(u'0'))
        .arg(withinHour % 60, 2, 10, QChar(u'0'));
}

// A chunk size below 16 is raised to 16.
ByteWindow::ByteWindow(Reader reader, qint64 size, qint64 chunkSize)
    : reader_(std::move(reader)), size_(size), chunkSize_(std::max<qint64>(chunkSize, 16)) {}

void ByteWindow::load(qint64 pos, qint64 count) {
    const qint64 bufferEnd = bufferStart_ + buffer_.size();
    // A range that already lies in the buffer costs no read.
    if (pos >= bufferStart_ && pos + count <= bufferEnd) return;
    // Reads at least a chunk but never past the end, since size_ - pos + 1 bytes remain from the
    // 1-based pos.
    const qint64 length = std::min(std::max(chunkSize_, count), size_ - pos + 1);
    QByteArray chunk(length, Qt::Uninitialized);
    // Clearing first means a reader that throws leaves an empty buffer, which covers no position,
    // so the next call reads again.
    buffer_.clear();
    reader_(pos - 1, chunk.data(), length);
    buffer_ = std::move(chunk);
    bufferStart_ = pos;
    bytesRead_ += length;
}

void ByteWindow::copy(qint64 pos, quint8* dest, qint64 count) {
    Q_ASSERT(pos >= 1 && pos + count - 1 <= size_);
    load(pos, count);
    std::memcpy(dest, buffer_.constData() + (pos - bufferStart_), static_cast<size_t>(count));
}

qint64 ByteWindow::find(quint8 value, qint64 from, qint64 last) {
    from = std::max<qint64>(from, 1);
    last = std::min(last, size_);
    while (from <= last) {
        // Makes sure `from` is buffered. The search then runs only to the buffer's end or to
        // `last`, whichever comes first, and continues with the next chunk.
        load(from, 1);
        const qint64 end = std::min(last, bufferStart_ + buffer_.size() - 1);
        const char* begin = buffer_.constData() + (from - bufferStart_);
        const void* hit = std::memchr(begin, value, static_cast<size_t>(end - from + 1));
        if (hit) return from + (static_cast<const char*>(hit) - begin);
        from = end + 1;
    }
    return 0;
}

}  // namespace qzn::mp3
