/*
 * Tests the MPEG audio header helpers and the chunked byte reader they rely on. Tables of header
 * bytes, version, layer and index codes are checked against fixed expected values. FakeData stands
 * in for a file, so ByteWindow's reads can be counted and made to fail. Layer codes (HeaderFields,
 * bitRateOf) run opposite to layer numbers (frameLength, samplesPerFrame, averageBitRate): the
 * first test shows code 1 as layer 3.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "thumbdrive/core/Mp3Header.h"

namespace qzn::mp3 {
namespace {

// This header decodes to MPEG-1 Layer III at 128 kbit/s and 44100 Hz with no padding, so its frame
// is 144 × 128000 / 44100 = 417.96 bytes, cut to 417.
TEST(Mp3Header, DecodesTheFieldsOfACommonHeader) {
    const HeaderBytes bytes{0xFF, 0xFB, 0x90, 0x64};
    ASSERT_TRUE(isFrameSync(bytes));
    // judgeHeader returns the raw fields together with the derived layer and rates, so one call
    // feeds all the text and length helpers below.
    const auto header = judgeHeader(bytes);
    ASSERT_TRUE(header.has_value());
    const HeaderFields& f = header->fields;
    EXPECT_EQ(f.versionCode, kVersionMpeg1);
    EXPECT_EQ(f.layerCode, 1);
    EXPECT_EQ(f.protectionBit, 1);
    EXPECT_EQ(f.padding, 0);
    EXPECT_EQ(f.channelMode, 1);
    EXPECT_EQ(f.copyright, 0);
    EXPECT_EQ(f.original, 1);
    EXPECT_EQ(f.emphasis, 0);
    EXPECT_EQ(header->layer, 3);
    EXPECT_EQ(header->bitRate, 128);
    EXPECT_EQ(header->sampleRate, 44100);
    EXPECT_EQ(frameLength(header->layer, header->bitRate, header->sampleRate, f.padding), 417);
    EXPECT_EQ(versionText(f.versionCode), "1.0");
    EXPECT_EQ(channelModeText(f.channelMode), "Joint Stereo");
    EXPECT_EQ(emphasisText(f.emphasis), "None");
}

// Only the top 11 bits count. 0xE0 in the second byte is enough, 0xC0 lacks the eleventh bit, and
// 0xFE lacks a bit in the first byte.
TEST(Mp3Header, FrameSyncNeedsElevenSetBits) {
    EXPECT_TRUE(isFrameSync({0xFF, 0xE0, 0, 0}));
    EXPECT_FALSE(isFrameSync({0xFF, 0xC0, 0, 0}));
    EXPECT_FALSE(isFrameSync({0xFE, 0xFF, 0, 0}));
}

struct SampleRateCase {
    int versionCode;
    int index;
    int expected;
};

// MPEG-2 rates are half of MPEG-1's and MPEG-2.5 rates a quarter (44100 → 22050 → 11025). Index 3
// and the reserved version give 0 rather than a rate.
TEST(Mp3Header, SampleRatesByVersionAndIndex) {
    const SampleRateCase cases[] = {
        {kVersionMpeg1, 0, 44100},  {kVersionMpeg1, 1, 48000}, {kVersionMpeg1, 2, 32000},
        {kVersionMpeg1, 3, 0},      {kVersionMpeg2, 0, 22050}, {kVersionMpeg2, 1, 24000},
        {kVersionMpeg2, 2, 16000},  {kVersionMpeg2, 3, 0},     {kVersionMpeg25, 0, 11025},
        {kVersionMpeg25, 1, 12000}, {kVersionMpeg25, 2, 8000}, {kVersionMpeg25, 3, 0},
        {kVersionReserved, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sampleRateOf(c.versionCode, c.index), c.expected)
            << "version " << c.versionCode << " index " << c.index;
}

struct BitRateCase {
    int versionCode;
    int layerCode;
    int index;
    int expected;
};

// Index 0 (free format), index 15 and reserved layer code 0 all map to 0, which judgeHeader then
// refuses as a header.
TEST(Mp3Header, BitRatesByColumn) {
    const BitRateCase cases[] = {
        {kVersionMpeg1, 3, 1, 32},   {kVersionMpeg1, 3, 14, 448},  // MPEG-1 Layer I
        {kVersionMpeg1, 2, 2, 48},   {kVersionMpeg1, 2, 14, 384},  // MPEG-1 Layer II
        {kVersionMpeg1, 1, 2, 40},   {kVersionMpeg1, 1, 9, 128},   // MPEG-1 Layer III
        {kVersionMpeg1, 1, 14, 320}, {kVersionMpeg2, 3, 9, 144},   // MPEG-2 Layer I
        {kVersionMpeg2, 3, 14, 256}, {kVersionMpeg2, 2, 1, 8},     // MPEG-2 Layer II
        {kVersionMpeg2, 1, 14, 160}, {kVersionMpeg25, 1, 8, 64},   // MPEG-2 and 2.5 Layer III
        {kVersionMpeg1, 1, 0, 0},    {kVersionMpeg1, 1, 15, 0},    // free format, bad
        {kVersionMpeg2, 2, 15, 0},   {kVersionMpeg1, 0, 9, 0},     // reserved layer
    };
    for (const auto& c : cases)
        EXPECT_EQ(bitRateOf(c.versionCode, c.layerCode, c.index), c.expected)
            << "version " << c.versionCode << " layer " << c.layerCode << " index " << c.index;
}

TEST(Mp3Header, RefusesHeadersWithoutRateOrBitrate) {
    const HeaderBytes refused[] = {
        {0xFF, 0xFB, 0x00, 0x64},  // bitrate index 0
        {0xFF, 0xFB, 0xF0, 0x64},  // bitrate index 15
        {0xFF, 0xFB, 0x9C, 0x64},  // sample-rate index 3
        {0xFF, 0xEB, 0x90, 0x64},  // reserved version
        {0xFF, 0xF9, 0x90, 0x64},  // reserved layer
    };
    for (const auto& bytes : refused)
        EXPECT_FALSE(judgeHeader(bytes).has_value()) << int(bytes[1]) << " " << int(bytes[2]);
    // Sample-rate index 2 under MPEG-2 gives 16000, half of MPEG-1's 32000, so the version picks
    // the table row. The 2.5 compare is exact because 2.5 is exact in binary floating point.
    const auto mpeg2 = judgeHeader({0xFF, 0xF3, 0x88, 0x64});
    ASSERT_TRUE(mpeg2.has_value());
    EXPECT_EQ(mpeg2->sampleRate, 16000);
    EXPECT_EQ(versionText(mpeg2->fields.versionCode), "2.0");
    EXPECT_EQ(versionNumber(kVersionMpeg25), 2.5F);
}

struct FrameLengthCase {
    int layer;
    int bitRate;
    int sampleRate;
    int padding;
    int expected;
};

TEST(Mp3Header, FrameLengths) {
    const FrameLengthCase cases[] = {
        {3, 128, 44100, 0, 417},
        {3, 128, 44100, 1, 418},
        {2, 192, 48000, 0, 576},
        {1, 32, 32000, 0, 48},
        {1, 448, 44100, 1, 488},
        // Layer III of MPEG-2 counts 144 bytes per kbit/s and Hz as well.
        {3, 64, 22050, 0, 417},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameLength(c.layer, c.bitRate, c.sampleRate, c.padding), c.expected)
            << "layer " << c.layer << " " << c.bitRate << " kbit/s " << c.sampleRate << " Hz";
}

// Each offset is the 4 header bytes plus side information: 32 bytes for MPEG-1 stereo, 17 for
// MPEG-1 mono or MPEG-2/2.5 stereo, and 9 for MPEG-2/2.5 mono. Modes 0, 1 and 2 all count as
// stereo here.
TEST(Mp3Header, XingOffsetAndSamplesFollowVersionAndMode) {
    EXPECT_EQ(xingOffset(kVersionMpeg1, 1), 36);
    EXPECT_EQ(xingOffset(kVersionMpeg1, 0), 36);
    EXPECT_EQ(xingOffset(kVersionMpeg1, kChannelModeSingle), 21);
    EXPECT_EQ(xingOffset(kVersionMpeg2, 1), 21);
    EXPECT_EQ(xingOffset(kVersionMpeg25, 2), 21);
    EXPECT_EQ(xingOffset(kVersionMpeg2, kChannelModeSingle), 13);
    EXPECT_EQ(xingOffset(kVersionMpeg25, kChannelModeSingle), 13);

    // These calls take the layer number, not the code. MPEG-2 and 2.5 halve only Layer III, to
    // 576.
    EXPECT_EQ(samplesPerFrame(kVersionMpeg1, 3), 1152);
    EXPECT_EQ(samplesPerFrame(kVersionMpeg1, 2), 1152);
    EXPECT_EQ(samplesPerFrame(kVersionMpeg1, 1), 384);
    EXPECT_EQ(samplesPerFrame(kVersionMpeg2, 3), 576);
    EXPECT_EQ(samplesPerFrame(kVersionMpeg25, 3), 576);
    EXPECT_EQ(samplesPerFrame(kVersionMpeg2, 2), 1152);
    EXPECT_EQ(samplesPerFrame(kVersionMpeg2, 1), 384);
}

struct AverageCase {
    const char* what;
    qint64 fileSize;
    qint64 frames;
    int sampleRate;
    int versionCode;
    int layer;
    qint64 expected;
};

// Expected values are bytes per frame × 8 × sample rate ÷ samples per frame, in whole kbit/s; for
// example, 418 bytes at 44100 Hz over 1152 samples gives 128.01. Sizes 3071 and 3070 over 8 frames
// sit one byte apart across the rounding edge. 2147483648 frames is past the signed 32-bit range,
// so the count must stay 64-bit to give 3.7 bytes per frame and 1 kbit/s.
TEST(Mp3Header, AverageBitRates) {
    const AverageCase cases[] = {
        {"MPEG-1 check value: q 1536", 4180000, 10000, 44100, kVersionMpeg1, 3, 128},
        {"q 1535.5 rounds up to 1536", 3071, 8, 48000, kVersionMpeg1, 3, 128},
        {"q 1535 stays below", 3070, 8, 48000, kVersionMpeg1, 3, 127},
        {"MPEG-2 Layer III, 576 samples", 4634, 40, 22050, kVersionMpeg2, 3, 35},
        {"MPEG-2.5 Layer III, 576 samples", 100000, 100, 8000, kVersionMpeg25, 3, 111},
        {"MPEG-2 Layer II, 1152 samples", 100000, 100, 24000, kVersionMpeg2, 2, 166},
        {"Layer I, 384 samples", 10000, 100, 32000, kVersionMpeg1, 1, 66},
        {"frame count above 32 bits", 8000000000LL, 2147483648LL, 44100, kVersionMpeg1, 3, 1},
        {"no frames", 4180000, 0, 44100, kVersionMpeg1, 3, 0},
        {"negative frames", 4180000, -1, 44100, kVersionMpeg1, 3, 0},
        {"too many frames for the size", 100, 1000000, 44100, kVersionMpeg1, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(averageBitRate(c.fileSize, c.frames, c.sampleRate, c.versionCode, c.layer),
                  c.expected)
            << c.what;
}

// Synch-safe decoding keeps 7 bits per byte: 2 × 128 + 1 = 257, where plain decoding would give
// 513. The other two values exceed a signed 32-bit int, so the result must be wider.
TEST(Mp3Header, BigEndianValues) {
    const quint8 synchSafe[] = {0x00, 0x00, 0x02, 0x01};
    EXPECT_EQ(bigEndianValue(synchSafe, 4, true), 257);
    const quint8 highBit[] = {0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(bigEndianValue(highBit, 4, false), 2147483649LL);
    const quint8 all[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bigEndianValue(all, 4, false), 4294967295LL);
}

// 3725 s is 1 h 2 min 5 s and 19660 s is 5 h 27 min 40 s. Only the minutes within the hour and the
// seconds are shown.
TEST(Mp3Header, MinutesAndSecondsDropTheHours) {
    EXPECT_EQ(minutesSeconds(0), "00:00");
    EXPECT_EQ(minutesSeconds(62), "01:02");
    EXPECT_EQ(minutesSeconds(261), "04:21");
    EXPECT_EQ(minutesSeconds(3725), "02:05");
    EXPECT_EQ(minutesSeconds(19660), "27:40");
}

// Data of a given size whose bytes are 0 except where `marks` puts 255; counts the reads.
struct FakeData {
    qint64 size;
    std::vector<qint64> marks;  // 1-based positions holding 255
    qint64 calls = 0;
    qint64 failNextCalls = 0;

    // Each call counts itself. While failNextCalls is above zero it throws instead of reading, and
    // any read outside [0, size) throws, so a window that reads past the end fails the test. Marks
    // are 1-based, hence the m − 1 into the buffer.
    ByteWindow::Reader reader() {
        return [this](qint64 offset, char* dest, qint64 length) {
            ++calls;
            if (failNextCalls > 0) {
                --failNextCalls;
                throw std::runtime_error("read failed");
            }
            if (offset < 0 || offset + length > size) throw std::out_of_range("past the end");
            std::memset(dest, 0, static_cast<size_t>(length));
            for (qint64 m : marks)
                if (m - 1 >= offset && m - 1 < offset + length) dest[m - 1 - offset] = char(0xFF);
        };
    }
};

// Positions from find are 1-based. Finding byte 1 of a 500 MiB file and then copying bytes 37 to
// 48 costs one read of kChunkSize, not the whole file.
TEST(ByteWindow, HeaderNearTheStartOfAHugeFileReadsOneChunk) {
    FakeData data{500LL * 1024 * 1024, {1}};
    ByteWindow window(data.reader(), data.size);
    EXPECT_EQ(window.find(0xFF, 1, data.size - 5), 1);
    quint8 bytes[12];
    window.copy(37, bytes, 12);
    EXPECT_EQ(window.bytesRead(), kChunkSize);
    EXPECT_EQ(data.calls, 1);
}

// With 16-byte chunks, the 4 bytes from position 15 span two chunks. A search from 98 to 500 runs
// past the 100-byte size yet returns 0 without the reader throwing, so the range is clipped to the
// size.
TEST(ByteWindow, FindsAndCopiesAcrossChunkBoundaries) {
    FakeData data{100, {15, 16, 40, 97}};
    ByteWindow window(data.reader(), data.size, 16);
    EXPECT_EQ(window.find(0xFF, 1, 100), 15);
    quint8 bytes[4];
    window.copy(15, bytes, 4);  // straddles the first chunk's end
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(window.find(0xFF, 17, 100), 40);
    EXPECT_EQ(window.find(0xFF, 41, 100), 97);
    EXPECT_EQ(window.find(0xFF, 98, 500), 0);
    // Each byte was read about once: only the header that straddled a chunk end was reread.
    EXPECT_LE(window.bytesRead(), 100 + 4);

    // A fresh window bounded at 96 must not report the mark at 97.
    ByteWindow limited(data.reader(), data.size, 16);
    EXPECT_EQ(limited.find(0xFF, 41, 96), 0);
}

// The first read throws out of find. The second find reads again and reaches 50, so a failed chunk
// is never kept as read.
TEST(ByteWindow, AFailedReadCanBeRepeated) {
    FakeData data{64, {50}};
    ByteWindow window(data.reader(), data.size, 16);
    data.failNextCalls = 1;
    EXPECT_THROW(window.find(0xFF, 1, 64), std::runtime_error);
    EXPECT_EQ(window.find(0xFF, 1, 64), 50);
}

}  // namespace
}  // namespace qzn::mp3
