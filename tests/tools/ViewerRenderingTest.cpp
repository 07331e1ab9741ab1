/*
 * Tests the viewer's core functions without a window. renderView turns file bytes into display
 * bytes for each ViewMode, and ViewRenderer must give the same text when fed in pieces. The hex
 * helpers map between byte indexes and caret positions in the rendered text, and readout reports
 * the byte under the caret. Smaller tests cover parsing the Find answer, finding a code, clamping
 * font sizes, choosing a record length from a file name, reading a file into an exactly sized
 * buffer, and EventPacer's interval gate driven by a scripted clock.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/Cp1252.h"
#include "support/TestPlatform.h"
#include "tools/core/ViewerPacing.h"
#include "tools/core/ViewerRendering.h"

namespace qzn::viewer {
namespace {

// Each int is truncated to one char, so values 128 to 255 keep their byte.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

QByteArray allBytes() {
    QByteArray out;
    for (int b = 0; b < 256; ++b) out.append(static_cast<char>(b));
    return out;
}

// A stretch of byte values that all show alike: as themselves shifted by `shift`, or as
// the one code `fixed`.
struct CodeRun {
    int from;
    int to;
    int shift;
    int fixed = -1;
};

// Builds the expected 256-byte rendering, indexed by byte value. Runs must follow each other
// without gaps from 0 to 255. fixed overrides shift: {1, 31, 200} maps byte 1 to 201 and byte 31
// to 231.
QByteArray expectedFromRuns(const std::vector<CodeRun>& runs) {
    QByteArray out(256, '\0');
    int covered = 0;
    for (const CodeRun& r : runs) {
        EXPECT_EQ(r.from, covered) << "runs must cover 0 to 255 in order";
        for (int b = r.from; b <= r.to; ++b)
            out[b] = static_cast<char>(r.fixed >= 0 ? r.fixed : b + r.shift);
        covered = r.to + 1;
    }
    EXPECT_EQ(covered, 256);
    return out;
}

// 0xB7 is the middle dot in Windows-1252, which the views show for bytes they hide.
constexpr int kDot = 0xB7;

TEST(ViewerRendering, EveryByteValueShowsAsItsViewSays) {
    struct Case {
        const char* name;
        ViewMode mode;
        std::vector<CodeRun> runs;
    };
    const Case cases[] = {
        {"ASCII",
         ViewMode::Ascii,
         {{0, 31, 0, kDot}, {32, 126, 0}, {127, 127, 0, kDot}, {128, 254, 0}, {255, 255, 0, kDot}}},
        {"Mod-Ascii",
         ViewMode::ModAscii,
         {{0, 31, 0, kDot},
          {32, 32, 0, '_'},
          {33, 47, 0, kDot},
          {48, 57, 0},
          {58, 64, 0, kDot},
          {65, 90, 0},
          {91, 96, 0, kDot},
          {97, 122, 0},
          {123, 255, 0, kDot}}},
        {"ASCII - Presets",
         ViewMode::AsciiPresets,
         {{0, 0, 0, '.'},
          {1, 31, 200},
          {32, 32, 0, '_'},
          {33, 45, 0},
          {46, 46, 0, kDot},
          {47, 128, 0},
          {129, 129, 100},
          {130, 140, 0},
          {141, 141, -100},
          {142, 142, 0},
          {143, 144, -100},
          {145, 156, 0},
          {157, 157, -100},
          {158, 159, 0},
          {160, 160, -100},
          {161, 255, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All 256 values in order, so the output's index equals the byte value.
        QByteArray file = allBytes();
        // The Presets view shows nothing of the first 1025 bytes.
        if (c.mode == ViewMode::AsciiPresets) file.prepend(QByteArray(1025, 'z'));
        EXPECT_EQ(renderView(file, c.mode), expectedFromRuns(c.runs));
    }
}

TEST(ViewerRendering, ExamplesReadAsTheirCharacters) {
    struct Case {
        ViewMode mode;
        QByteArray file;
        const char16_t* shown;
    };
    const Case cases[] = {
        {ViewMode::Ascii, bytesOf({0, 65, 127, 200, 255}), u"·A·È·"},
        {ViewMode::ModAscii, bytesOf({65, 32, 98, 95, 49, 46, 120}), u"A_b·1·x"},
        {ViewMode::AsciiPresets, QByteArray(1025, 'A') + bytesOf({0, 1, 32, 46, 41, 141}),
         u".É_·))"},
        {ViewMode::Hex, QByteArray(1025, 'A') + bytesOf({0, 10, 171, 255}), u"000AABFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp1252::decode(renderView(c.file, c.mode)), QString::fromUtf16(c.shown));
}

TEST(ViewerRendering, PresetsAndHexHideTheHeaderAndHexBreaksEvery624Bytes) {
    struct Case {
        ViewMode mode;
        qint64 size;
        qint64 length;
        qint64 breakAt;  // where the first CR LF stands, -1 for none
    };
    // Hex 1649 shows 624 bytes as 1248 digits with no break. 1650 shows 625 bytes: 1250 digits
    // plus one CR LF, giving 1252 with the break at 1248. Three full lines give 3744 digits plus
    // two breaks, never a trailing one.
    const Case cases[] = {
        {ViewMode::AsciiPresets, 0, 0, -1},
        {ViewMode::AsciiPresets, 1025, 0, -1},
        {ViewMode::AsciiPresets, 1026, 1, -1},
        {ViewMode::Hex, 1025, 0, -1},
        {ViewMode::Hex, 1026, 2, -1},
        {ViewMode::Hex, 1649, 1248, -1},
        {ViewMode::Hex, 1650, 1252, 1248},
        {ViewMode::Hex, 1025 + 3 * 624, 3744 + 4, 1248},
        {ViewMode::Hex, 1025 + 3 * 624 + 1, 3746 + 6, 1248},
        {ViewMode::Ascii, 1025, 1025, -1},
        {ViewMode::ModAscii, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " " + std::to_string(c.size));
        const QByteArray text = renderView(QByteArray(c.size, '\x5A'), c.mode);
        EXPECT_EQ(text.size(), c.length);
        EXPECT_EQ(text.indexOf("\r\n"), c.breakAt);
        // A break is written only before a following line, even when the shown bytes fill whole
        // lines exactly.
        EXPECT_FALSE(text.endsWith("\r\n"));
    }
}

TEST(ViewerRendering, PiecesGiveTheSameTextAsOneRun) {
    QByteArray file;
    // 3025 bytes of a repeating i*7 pattern, so pieces cross the hidden header and several hex
    // lines.
    for (int i = 0; i < 1025 + 2000; ++i) file.append(static_cast<char>(i * 7));
    for (ViewMode mode :
         {ViewMode::Ascii, ViewMode::AsciiPresets, ViewMode::ModAscii, ViewMode::Hex}) {
        const QByteArray whole = renderView(file, mode);
        // Piece sizes run from single bytes to more than the whole file.
        for (qint64 piece : {1, 7, 624, 1000, 5000}) {
            SCOPED_TRACE(std::to_string(int(mode)) + " by " + std::to_string(piece));
            ViewRenderer renderer(mode, file);
            while (!renderer.done()) renderer.renderNext(piece);
            EXPECT_EQ(renderer.takeText(), whole);
        }
    }
}

// The viewer holds the whole file in memory. A buffer grown by doubling would hold up to
// twice the file, and from 16 MiB on it would be too big for the allocator to keep and hand
// out again, so every load would fault in all its pages afresh.
TEST(ViewerReading, AFileFillsABufferOfItsOwnSize) {
    test::TestPlatform tp;
    FileSystem& fs = *tp.platform.files;
    for (qint64 size : {qint64(0), qint64(1650), qint64(16) * 1024 * 1024 + 1}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        // The i / 4096 term shifts the pattern in each 4096-byte block, so a block read to the
        // wrong place shows.
        for (qint64 i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 37 + i / 4096);
        const QString path = test::writeFile(tp.home() + "/file.SPG", bytes);
        const UserFile file = openUserFileForRead(path, NonPlainFile::Refuse, fs);
        const QByteArray read = readOpenFile(file.fd.get(), file.size, fs);
        EXPECT_TRUE(read == bytes);
        // The capacity must equal the size exactly, including 0 and just past 16 MiB.
        EXPECT_EQ(read.capacity(), size);
    }
}

// The name's first letter is taken case-sensitively and the extension case-insensitively: S gives
// 596, A gives 610, E gives 624 for EMR or EPG but 0 for LPG.
TEST(ViewerRendering, RecordLengthComesFromTheName) {
    struct Case {
        const char* path;
        int length;
    };
    const Case cases[] = {
        {"/media/stick/QUORIN/ESONG001.EMR", 624},
        {"/media/stick/QUORIN/SUPSET01.LPG", 596},
        {"/media/stick/QUORIN/APSET001.LPG", 610},
        {"/media/stick/QUORIN/SONG0001.LMR", 596},
        {"/media/stick/QUORIN/EPSET001.LPG", 0},
        // The letter as stored; the extension whatever its case.
        {"/media/stick/QUORIN/supset01.lpg", 0},
        {"/media/stick/QUORIN/Supset01.lpg", 596},
        {"/home/u/Sunday Mass.SPG", 596},
        {"/home/u/Sunday Mass.smr", 596},
        {"/home/u/Bach.APG", 610},
        {"/home/u/Bach.AMR", 610},
        {"/home/u/Bach.EPG", 624},
        {"/home/u/S/readme.txt", 0},
        // The folder's letter counts for nothing.
        {"/home/S/Epset.LPG", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordLengthForPath(QString::fromUtf8(c.path)), c.length) << c.path;
}

TEST(ViewerRendering, HexLayoutMapsBytesAndCaretPositions) {
    struct Case {
        qint64 byte;
        qint64 start;
    };
    // Two digits per byte plus two for each finished 624-byte line: byte 624 starts at 1248 + 2 =
    // 1250, and byte 1248 at 2496 + 4 = 2500.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{623, 1246}, Case{624, 1250}, Case{625, 1252},
                          Case{1248, 2500}})
        EXPECT_EQ(hex::byteStart(c.byte), c.start) << c.byte;
    struct CaretCase {
        qint64 caret;
        qint64 byte;
    };
    for (const CaretCase& c :
         {CaretCase{0, 0}, CaretCase{1, 0}, CaretCase{2, 1}, CaretCase{1247, 623},
          // The end of a line and its break belong to the next line's first byte.
          CaretCase{1248, 624}, CaretCase{1249, 624}, CaretCase{1250, 624}, CaretCase{1251, 624},
          CaretCase{1252, 625}})
        EXPECT_EQ(hex::byteAt(c.caret), c.byte) << c.caret;
    struct SizeCase {
        qint64 size;
        qint64 shown;
        qint64 last;
    };
    // Shown bytes are the size less 1025, floored at 0. The last cursor is one less, or 0 when
    // nothing is shown.
    for (const SizeCase& c :
         {SizeCase{0, 0, 0}, SizeCase{1025, 0, 0}, SizeCase{1026, 1, 0}, SizeCase{1650, 625, 624}})
        EXPECT_TRUE(hex::shownBytes(c.size) == c.shown && hex::lastCursor(c.size) == c.last)
            << c.size;
}

TEST(ViewerRendering, ReadoutShowsTheByteUnderTheCaret) {
    // Index 4 is set to 65 and index 0 to 9. The hex view shows only "xAbc", from index 1025 on.
    QByteArray file = QByteArray(1025, 'h') + QByteArray("xAbc");
    file[4] = 65;
    file[0] = 9;
    const QByteArray hexText = renderView(file, ViewMode::Hex);
    const QByteArray shortFile("ABC");
    struct Case {
        const char* name;
        ViewMode mode;
        qint64 s, L, cursor;
        const QByteArray& file;
        QByteArray shown;
        int byteBefore;
        const char* text;
        qint64 select;
        int byteAfter;
    };
    // In each case the readout text names the byte under the caret, which is also stored in
    // viewerByte. Where no byte can be named, the text is empty and the previous byte stays.
    const Case cases[] = {
        {"ascii, caret before the fifth",
         ViewMode::Ascii,
         4,
         0,
         0,
         file,
         {},
         0,
         "65: 5/0/4",
         -1,
         65},
        {"mod, a selection", ViewMode::ModAscii, 0, 3, 0, file, {}, 0, "9: 1/3/3", -1, 9},
        {"ascii, caret at the end keeps the byte",
         ViewMode::Ascii,
         3,
         0,
         0,
         shortFile,
         {},
         77,
         "77: 4/0/3",
         -1,
         77},
        {"presets", ViewMode::AsciiPresets, 1, 2, 0, file, {}, 0, "65: 1027/2/1029", -1, 65},
        {"presets past the end keeps the last byte",
         ViewMode::AsciiPresets,
         40,
         0,
         0,
         file,
         {},
         12,
         "12: 1066/0/1066",
         -1,
         12},
        {"hex, the cursor's digits", ViewMode::Hex, 0, 0, 1, file, hexText, 0, "65: 1", 2, 0},
        {"hex, no byte shown", ViewMode::Hex, 0, 0, 0, shortFile, {}, 3, "", -1, 3},
        {"hex, the cursor past the text", ViewMode::Hex, 0, 0, 4, file, hexText, 3, "", -1, 3},
        {"hex, an emptied display", ViewMode::Hex, 0, 0, 0, file, {}, 3, "", -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char viewerByte = static_cast<unsigned char>(c.byteBefore);
        ReadoutInput in;
        in.mode = c.mode;
        in.selStart = c.s;
        in.selLength = c.L;
        in.hexCursor = c.cursor;
        const Readout out = readout(in, c.file, c.shown, viewerByte);
        EXPECT_EQ(out.text, QString::fromLatin1(c.text));
        EXPECT_EQ(out.selectStart, c.select);
        EXPECT_EQ(viewerByte, c.byteAfter);
    }
}

TEST(ViewerRendering, FindTakesWholeNumbersUpTo255) {
    using K = FindAnswer::Kind;
    struct Case {
        const char* answer;
        K kind;
        int code;
    };
    // Answers are trimmed and rounded half to even (2.5 gives 2, 3.5 gives 4). Zero, blank and
    // -0.4 are Quiet. Anything that rounds past 255, or is negative, non-finite or hex, is
    // Invalid.
    const Case cases[] = {
        {"", K::Quiet, 0},        {"   ", K::Quiet, 0},    {"0", K::Quiet, 0},
        {"-0.4", K::Quiet, 0},    {"65", K::Code, 65},     {" 65 ", K::Code, 65},
        {"1", K::Code, 1},        {"255", K::Code, 255},   {"2.5", K::Code, 2},
        {"3.5", K::Code, 4},      {"254.6", K::Code, 255}, {"1e1", K::Code, 10},
        {"255.5", K::Invalid, 0}, {"256", K::Invalid, 0},  {"300", K::Invalid, 0},
        {"-1", K::Invalid, 0},    {"abc", K::Invalid, 0},  {"6 5", K::Invalid, 0},
        {"inf", K::Invalid, 0},   {"nan", K::Invalid, 0},  {"0x41", K::Invalid, 0},
    };
    for (const Case& c : cases) {
        const FindAnswer a = parseFindValue(QString::fromLatin1(c.answer));
        EXPECT_TRUE(a.kind == c.kind && a.code == c.code) << '"' << c.answer << '"';
    }
}

TEST(ViewerRendering, FindGivesTheFirstPositionOfACode) {
    // findCode searches rendered text, so the dot 0xB7 is found as any other code.
    const QByteArray text("xA_A\xB7");
    EXPECT_EQ(findCode(text, 'A'), 1);
    EXPECT_EQ(findCode(text, 0xB7), 4);
    EXPECT_EQ(findCode(text, 'z'), -1);
    EXPECT_EQ(findCode(QByteArray(), 'A'), -1);
}

TEST(ViewerRendering, FontSizesStayWithin6And72Points) {
    for (auto [asked, kept] : {std::pair{5, 6}, {6, 6}, {9, 9}, {72, 72}, {73, 72}, {-3, 6}})
        EXPECT_EQ(clampFontPoints(asked), kept) << asked;
}

TEST(EventPacing, LetsEventsInOnceAnIntervalHasPassed) {
    struct Case {
        std::vector<qint64> times;  // the clock at making, then at each ask
        std::vector<bool> due;
    };
    // Interval 50; the first time is the clock at construction. Made at 0, the pacer is due at 50,
    // then at 100 counted from 50. Made at 100: due at 300, not at 301, due at 400. A clock that
    // never moves is never due.
    const Case cases[] = {
        {{0, 10, 49, 50, 60, 99, 100}, {false, false, true, false, false, true}},
        {{100, 300, 301, 400}, {true, false, true}},
        {{0, 0, 0}, {false, false}},
    };
    for (const Case& c : cases) {
        std::size_t next = 0;
        // Each clock read takes the next scripted time, so the pacer's calls must match the script
        // one for one.
        EventPacer pacer([&] { return c.times.at(next++); }, 50);
        std::vector<bool> due;
        while (next < c.times.size()) due.push_back(pacer.due());
        EXPECT_EQ(due, c.due);
    }
}

}  // namespace
}  // namespace qzn::viewer
