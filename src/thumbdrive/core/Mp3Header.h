#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

// Decoding of MPEG audio frame headers (ISO/IEC 11172-3, ISO/IEC 13818-3 and the MPEG 2.5
// extension) and of the Xing block behind the first frame, free of any file access.
namespace qzn::mp3 {

using HeaderBytes = std::array<quint8, 4>;

// Sample rates in hertz: tables MPEG 2.5, MPEG-2, MPEG-1, by the 2-bit sample-rate index.
inline constexpr int kSampleRateMpeg25 = 0;
inline constexpr int kSampleRateMpeg2 = 1;
inline constexpr int kSampleRateMpeg1 = 2;
extern const std::array<std::array<int, 4>, 3> SampleRateTable;

// Bitrates in kbit/s by the 4-bit bitrate index; MPEG 2.5 uses the MPEG-2 columns.
inline constexpr int kBitRateMpeg1Layer1 = 0;
inline constexpr int kBitRateMpeg1Layer2 = 1;
inline constexpr int kBitRateMpeg1Layer3 = 2;
inline constexpr int kBitRateMpeg2Layer1 = 3;
inline constexpr int kBitRateMpeg2Layer23 = 4;
extern const std::array<std::array<int, 16>, 5> BitRateTable;

// Version codes of the header's second byte.
inline constexpr int kVersionMpeg25 = 0;
inline constexpr int kVersionReserved = 1;
inline constexpr int kVersionMpeg2 = 2;
inline constexpr int kVersionMpeg1 = 3;

inline constexpr int kChannelModeSingle = 3;

// The raw bit fields of a four-byte header.
struct HeaderFields {
    int versionCode = 0;
    int layerCode = 0;
    int protectionBit = 0;
    int bitRateIndex = 0;
    int sampleRateIndex = 0;
    int padding = 0;
    int channelMode = 0;
    int copyright = 0;
    int original = 0;
    int emphasis = 0;
};

// An accepted header: its fields with the values they stand for.
struct FrameHeader {
    HeaderFields fields;
    int sampleRate = 0;  // Hz
    int bitRate = 0;     // kbit/s
    int layer = 0;       // 1, 2 or 3
};

// The 11-bit frame sync: the first byte 255 and the three highest bits of the second set.
bool isFrameSync(const HeaderBytes& bytes);
HeaderFields decodeFields(const HeaderBytes& bytes);
// 0 for the reserved version code and for the reserved sample-rate index.
int sampleRateOf(int versionCode, int sampleRateIndex);
// 0 for the reserved layer code, free format and the bad index.
int bitRateOf(int versionCode, int layerCode, int bitRateIndex);
// Layer code 3, 2, 1 is Layer I, II, III; code 0 (reserved) gives 0.
int layerOf(int layerCode);
// The header's values, or nothing when its sample rate or bitrate is missing.
std::optional<FrameHeader> judgeHeader(const HeaderBytes& bytes);

float versionNumber(int versionCode);  // 1.0, 2.0, 2.5, 0.0 for the reserved code
QString versionText(int versionCode);  // "1.0", "2.0", "2.5", "0.0"
QString channelModeText(int channelMode);
QString emphasisText(int emphasis);

// Bytes of the frame; Layers II and III count 144 bytes per kbit/s and Hz for every version.
int frameLength(int layer, int bitRate, int sampleRate, int padding);

// Where the Xing block starts, counted in bytes from the frame's first header byte: behind
// the side information, whose size depends on the version and on mono or not.
int xingOffset(int versionCode, int channelMode);
// Samples carried by one frame of that version and layer.
int samplesPerFrame(int versionCode, int layer);
// Average bitrate in kbit/s of a file of `fileSize` bytes in `frames` frames; 0 when the
// frame count gives no average. For MPEG-1 the rounding is that of q = size / frames *
// rate / 12000 to the even neighbour, then q \ 12.
qint64 averageBitRate(qint64 fileSize, qint64 frames, int sampleRate, int versionCode, int layer);

// Big-endian number of `bytes` in base 256, or base 128 for synch-safe sizes.
qint64 bigEndianValue(const quint8* bytes, int count, bool synchSafe);

// Playing time as minutes and seconds, two digits each; whole hours are dropped.
QString minutesSeconds(qint64 seconds);

inline constexpr qint64 kChunkSize = 64 * 1024;

// A window onto data that is read in chunks as a scan moves forward, so that finding a
// header near the start of a large file reads only the first chunk.
class ByteWindow {
public:
    // Fills `length` bytes at the 0-based `offset` completely, or throws.
    using Reader = std::function<void(qint64 offset, char* dest, qint64 length)>;

    ByteWindow(Reader reader, qint64 size, qint64 chunkSize = kChunkSize);

    qint64 size() const { return size_; }
    // Copies the bytes at the 1-based positions pos to pos + count - 1, which must lie in
    // the data.
    void copy(qint64 pos, quint8* dest, qint64 count);
    // The first 1-based position from `from` to `last` whose byte is `value`; 0 when none.
    qint64 find(quint8 value, qint64 from, qint64 last);
    qint64 bytesRead() const { return bytesRead_; }

private:
    void load(qint64 pos, qint64 count);

    Reader reader_;
    qint64 size_;
    qint64 chunkSize_;
    QByteArray buffer_;
    qint64 bufferStart_ = 1;  // 1-based position of buffer_[0]
    qint64 bytesRead_ = 0;
};

}  // namespace qzn::mp3
