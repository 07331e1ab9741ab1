/*
 * Tests the presetsearch pieces behind Edit > Find: folding bytes to capitals within the code
 * page, turning search text into bytes, matching a name with matchCase and wholeWord, choosing a
 * file's series from where it is and what it is called, placing the slots, scanning a file, and
 * the texts of the boxes that report matches. Files are built with organFile, so slot positions
 * come from presetsearch itself.
 */
#include <gtest/gtest.h>

#include "tools/SearchFixture.h"

namespace qzn::test {
namespace {

namespace ps = presetsearch;
using ps::FileKind;
using ps::Location;

// Builds a byte array from integers so that values above 0x7F can be written without escapes in a
// string literal.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

// Each byte maps to exactly one byte, and a letter with no single-byte capital stays as it is.
TEST(SearchUpperCase, EachByteKeepsItsPlaceInTheCodePage) {
    struct Case {
        int in;
        int out;
        const char* what;
    } cases[] = {
        {'a', 'A', "first small letter"},
        {'z', 'Z', "last small letter"},
        {'A', 'A', "a capital stays"},
        {'1', '1', "a digit stays"},
        {0xE0, 0xC0, "a grave"},
        {0xE9, 0xC9, "e acute"},
        {0xF7, 0xF7, "the division sign has no capital"},
        {0xFE, 0xDE, "thorn"},
        {0xFF, 0x9F, "y diaeresis"},
        {0x9A, 0x8A, "s caron"},
        {0x9C, 0x8C, "oe ligature"},
        {0x9E, 0x8E, "z caron"},
        {0xDF, 0xDF, "sharp s stays one byte"},
        {0xB5, 0xB5, "micro sign stays"},
        {0x00, 0x00, "NUL stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ps::upperByte(static_cast<unsigned char>(c.in)), c.out) << c.what;
}

// Conversion fails as a whole if any one character has no byte in the code page.
TEST(SearchText, OnlyTheCodePagesCharactersReachTheFilesBytes) {
    EXPECT_EQ(ps::textBytes("Caf\u00E9"), bytes({'C', 'a', 'f', 0xE9}));
    EXPECT_EQ(ps::textBytes("\u20AC"), bytes({0x80}));
    EXPECT_EQ(ps::textBytes(""), QByteArray());
    // No stand-in character: a '?' in a name must not match a character no name can hold.
    EXPECT_EQ(ps::textBytes("\u65E5"), std::nullopt);
    EXPECT_EQ(ps::textBytes("a\u0100"), std::nullopt);
}

// With wholeWord, the text and the name are both trimmed of spaces and must be equal. So " Piano "
// does not match "Grand Piano", and trailing NULs are not spaces. Without wholeWord the untrimmed
// text must appear inside the name.
TEST(SearchMatch, MatchCaseAndWholeWordDecideAsTheirTableSays) {
    struct Case {
        QByteArray name;
        QByteArray text;
        bool matchCase;
        bool wholeWord;
        bool matches;
        const char* what;
    } cases[] = {
        {"GRAND PIANO 2   ", "piano", false, false, true, "part, any case"},
        {"GRAND PIANO 2   ", "piano", true, false, false, "part, case must agree"},
        {"GRAND PIANO 2   ", "PIANO", true, false, true, "part, same case"},
        {"GRAND PIANO 2   ", "piano", false, true, false, "whole name needed"},
        {"Piano           ", "  Piano  ", true, true, true, "spaces trimmed on both sides"},
        {"Piano           ", "  piano  ", false, true, true, "whole, any case"},
        {"Piano           ", "  piano  ", true, true, false, "whole, case must agree"},
        {"Grand Piano     ", " Piano ", false, true, false, "a word inside a longer name"},
        {"Organ Piano", "Piano ", false, false, false, "without whole word the text is untrimmed"},
        {QByteArray("Piano\0\0\0", 8), "Piano", false, true, false, "NUL bytes are not trimmed"},
        {"ANY NAME        ", "", false, false, true, "an empty text is in every name"},
        {"ANY NAME        ", "", true, false, true, "an empty text is in every name, case too"},
        {"                ", "", false, true, true, "empty text, whole word: an all-space name"},
        {"ANY NAME        ", "", false, true, false, "empty text, whole word: not a named slot"},
        {bytes({'C', 'A', 'F', 0xC9}), bytes({'c', 'a', 'f', 0xE9}), false, true, true,
         "accented letters fold within the code page"},
        {"STRASSE         ", bytes({'s', 't', 'r', 'a', 0xDF, 'e'}), false, false, false,
         "sharp s never grows into SS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ps::nameMatches(c.name, c.text, {c.matchCase, c.wholeWord}), c.matches) << c.what;
}

// In Documents only a ?PG or ?MR extension decides the series. On the thumbdrive the first letter
// of the name decides, so Apple.JPG counts as A and Picture.JPG is skipped.
TEST(SearchFamily, TheFilesSeriesComesFromItsExtensionOrItsFirstLetter) {
    struct Case {
        Location location;
        FileKind kind;
        const char* name;
        char series;  // 0: skipped
    } cases[] = {
        {Location::Documents, FileKind::Presets, "Organ.SPG", 'S'},
        {Location::Documents, FileKind::Presets, "organ.apg", 'A'},
        {Location::Documents, FileKind::Presets, "Organ.EPG", 'E'},
        {Location::Documents, FileKind::Presets, "SUPSET01.LPG", 0},
        {Location::Documents, FileKind::Presets, "Apple.JPG", 0},
        {Location::Documents, FileKind::Recordings, "Song.smr", 'S'},
        {Location::Documents, FileKind::Recordings, "Song.AMR", 'A'},
        {Location::Documents, FileKind::Recordings, "Song.EMR", 'E'},
        {Location::Documents, FileKind::Recordings, "ASONG001.LMR", 0},
        {Location::Thumbdrive, FileKind::Presets, "SUPSET01.LPG", 'S'},
        {Location::Thumbdrive, FileKind::Presets, "apset001.lpg", 'A'},
        {Location::Thumbdrive, FileKind::Presets, "Apple.JPG", 'A'},
        {Location::Thumbdrive, FileKind::Presets, "EPSET001.EPG", 'E'},
        {Location::Thumbdrive, FileKind::Presets, "Picture.JPG", 0},
        {Location::Thumbdrive, FileKind::Recordings, "ESONG001.EMR", 'E'},
        {Location::Thumbdrive, FileKind::Recordings, "XSONG001.LMR", 0},
    };
    for (const Case& c : cases) {
        const auto series = ps::seriesFor(c.location, c.kind, QLatin1String(c.name));
        EXPECT_EQ(series ? series->letter : 0, c.series) << c.name;
    }
    EXPECT_EQ(ps::listingPattern(FileKind::Presets), "*.?pg");
    EXPECT_EQ(ps::listingPattern(FileKind::Recordings), "*.?mr");
}

// Positions are 1-based, and slots step by 596, 610 or 624 bytes per series. S has no slot 0, so
// its eleventh slot is B1, while A and E reach A10. For S presets the last name starts at 1027 +
// 49 * 596 = 30231, so bytesNeeded is 30230 plus one name width.
TEST(SearchSlots, EachSeriesHasItsSlotsInBankOrderAtCalcAddressPositions) {
    struct Case {
        char series;
        FileKind kind;
        size_t count;
        const char* first;
        int firstPosition;
        const char* eleventh;
        int eleventhPosition;
        int lastPosition;
    } cases[] = {
        {'S', FileKind::Presets, 50, "A1", 1027, "B1", 1027 + 10 * 596, 1027 + 49 * 596},
        {'S', FileKind::Recordings, 50, "A1", 2220, "B1", 2220 + 10 * 596, 2220 + 49 * 596},
        {'A', FileKind::Presets, 55, "A0", 1027, "A10", 1027 + 10 * 610, 1027 + 54 * 610},
        {'A', FileKind::Recordings, 55, "A0", 2247, "A10", 2247 + 10 * 610, 2247 + 54 * 610},
        {'E', FileKind::Presets, 55, "A0", 1027, "A10", 1027 + 10 * 624, 1027 + 54 * 624},
        {'E', FileKind::Recordings, 55, "A0", 2275, "A10", 2275 + 10 * 624, 2275 + 54 * 624},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.series));
        const auto series = *organfile::seriesOf(QString(QChar(c.series)));
        const std::vector<ps::Slot> found = ps::slotsOf(series, c.kind);
        ASSERT_EQ(found.size(), c.count);
        EXPECT_EQ(found.front().id, c.first);
        EXPECT_EQ(found.front().position, c.firstPosition);
        EXPECT_EQ(found[10].id, c.eleventh);
        EXPECT_EQ(found[10].position, c.eleventhPosition);
        EXPECT_EQ(found.back().id, "E10");
        EXPECT_EQ(found.back().position, c.lastPosition);
        EXPECT_EQ(ps::bytesNeeded(series, c.kind), c.lastPosition - 1 + series.presetNameWidth);
    }
}

// C7 is bank index 2, slot 7, which is slot index 11 * 2 + 7 = 29 in an A file. Each case then
// searches for the empty text, which matches every name, so the count is the number of names
// wholly inside the file. The cut S file ends 10 bytes into A4, so only A1 to A3 count.
TEST(SearchScan, MatchesComeInSlotOrderWithTheStoredNameAndShortFilesEndTheirSlots) {
    const auto a = *organfile::seriesOf("A");
    const QByteArray file = organFile('A', FileKind::Presets, "My Own Presets!!",
                                      {{"A0", "Grand Piano"}, {"C7", "piano 2"}, {"E10", "Organ"}});
    const auto found = ps::scanFile(file, a, FileKind::Presets, "PIANO", {});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].slot.id, "A0");
    EXPECT_EQ(found[0].presetName, "Grand Piano     ");
    EXPECT_EQ(found[0].storedName, "My Own Presets!");  // 15 of the 16 characters
    EXPECT_EQ(found[1].slot.id, "C7");
    EXPECT_EQ(found[1].slot.position, 1027 + (11 * 2 + 7) * 610);

    struct Case {
        char series;
        qsizetype length;  // 0: the whole file
        size_t count;
        const char* what;
    } cases[] = {
        {'S', 0, 50, "a whole S file: A1 to E10"},
        {'A', 0, 55, "a whole A file: A0 to E10"},
        {'E', 0, 55, "a whole E file"},
        {'A', 52, 0, "a test file holds no preset names"},
        {'A', 1026 + 15, 0, "the first name cut short"},
        {'A', 1026 + 16, 1, "the first name whole"},
        {'S', 1026 + 3 * 596 + 10, 3, "a name cut in the middle is not counted"},
    };
    for (const Case& c : cases) {
        const auto series = *organfile::seriesOf(QString(QChar(c.series)));
        const QByteArray content = organFile(c.series, FileKind::Presets, "X", {}, c.length);
        EXPECT_EQ(ps::scanFile(content, series, FileKind::Presets, "", {}).size(), c.count)
            << c.what;
    }
}

// The name is shown trimmed and folded to capitals, so é becomes É. The label is "Song Filename"
// for ?MR and LMR files and "Preset Filename" otherwise, and the offset is the slot's position.
// The count text says "times" even for one.
TEST(SearchBoxes, TheMatchAndClosingBoxesSayWhatWasFoundWhere) {
    ps::Match m;
    m.slot = {2, 7, "C7", 18716};
    m.presetName = "  grand pianos\xE9 ";
    m.storedName = "Stored Name 15c";
    EXPECT_EQ(ps::matchBoxText("piano", "Church.APG", m),
              "\"piano\" found in file Church.APG\r\r"
              "Preset Filename: Stored Name 15c\r\n"
              "Preset: C7\r\n"
              "Name: \"GRAND PIANOS\u00C9\"\r\n"
              "Offset: 18716\r\r"
              "Continue?");
    EXPECT_TRUE(ps::matchBoxText("x", "Church.amr", m).contains("\r\rSong Filename: Stored"));
    EXPECT_TRUE(ps::matchBoxText("x", "ASONG001.LMR", m).contains("\r\rSong Filename: "));
    EXPECT_TRUE(ps::matchBoxText("x", "apset001.lpg", m).contains("\r\rPreset Filename: "));

    EXPECT_EQ(ps::foundBoxText("piano", 3), "\"piano\" was found 3 times.");
    EXPECT_EQ(ps::foundBoxText(" x ", 1), "\" x \" was found 1 times.");
    EXPECT_STREQ(ps::kMatchTitle, "MATCH FOUND");
    EXPECT_EQ(ps::kMatchStyle, 68);
    EXPECT_STREQ(ps::kFoundTitle, "MATCHES FOUND");
    EXPECT_EQ(ps::kFoundStyle, 64);
    EXPECT_STREQ(ps::kNoneTitle, "NO MATCHES");
    EXPECT_STREQ(ps::kNoneText, "Search complete");
    EXPECT_EQ(ps::kNoneStyle, 16);
}

}  // namespace
}  // namespace qzn::test
