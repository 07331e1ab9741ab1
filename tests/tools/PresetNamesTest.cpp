/*
 * Checks the pure helpers behind the preset editor: how a series code is chosen from the list and
 * the file name, which files may be edited, how a field's bytes turn into text and back, and the
 * order and shape of the fields of each series.
 */
#include <gtest/gtest.h>

#include "tools/core/PresetNames.h"

namespace qzn::presetnames {
namespace {

struct CodeCase {
    const char* list;
    const char* name;
    const char* code;
};

// A thumbdrive name gives its first letter. A documents name gives its ?PG or ?MR extension, or
// the first letter of a thumbdrive-style LPG or LMR name. The dirDocs list gives nothing, and
// seriesOfCode accepts a letter or a preset extension but not SMR or an empty code.
TEST(PresetNames, TheSeriesCodeComesFromTheListAndTheName) {
    const CodeCase cases[] = {
        {"flbUSB", "SUPSET01.LPG", "S"},  {"flbUSB", "apset001.lpg", "A"},
        {"flbUSB", "EPSET001.EPG", "E"},  {"flbUSB", "SUSONG01.LMR", "S"},
        {"flbDocs", "Organ.SPG", "SPG"},  {"flbDocs", "organ.apg", "APG"},
        {"flbDocs", "SUPSET01.LPG", "S"}, {"flbDocs", "APSONG01.lmr", "A"},
        {"flbDocs", "Song.SMR", "SMR"},   {"dirDocs", "Organ.SPG", ""},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(seriesCode(QLatin1String(c.list), QLatin1String(c.name)), QLatin1String(c.code))
            << c.list << " " << c.name;
    EXPECT_EQ(seriesOfCode("SPG")->letter, 'S');
    EXPECT_EQ(seriesOfCode("A")->letter, 'A');
    EXPECT_EQ(seriesOfCode("EPG")->letter, 'E');
    EXPECT_FALSE(seriesOfCode("SMR").has_value());
    EXPECT_FALSE(seriesOfCode("").has_value());
}

struct EditableCase {
    const char* list;
    const char* name;
    bool withMagic;
    bool editable;
};

TEST(PresetNames, OnlyPresetFilesWithTheMagicWordMayBeChanged) {
    const EditableCase cases[] = {
        {"flbUSB", "SUPSET01.LPG", true, true},   {"flbUSB", "APSET001.LPG", true, true},
        {"flbUSB", "EPSET001.EPG", true, true},   {"flbUSB", "EPSET001.LPG", true, false},
        {"flbUSB", "SUSONG01.LMR", true, false},  {"flbUSB", "SUPSET01.LPG", false, false},
        {"flbDocs", "Organ.SPG", true, true},     {"flbDocs", "Organ.apg", true, true},
        {"flbDocs", "Organ.EPG", true, true},     {"flbDocs", "SUPSET01.LPG", true, true},
        {"flbDocs", "XUPSET01.LPG", true, false}, {"flbDocs", "Song.SMR", true, false},
        {"flbDocs", "Organ.SPG", false, false},   {"dirDocs", "Organ.SPG", true, false},
    };
    // The marker word begins at offset 16 in withMagic. In `without` that spot holds other text,
    // and "QORIN" appears only further on, which does not count.
    const QByteArray withMagic = QByteArray(16, 'x') + "QORIN Ver2.0\rrest";
    const QByteArray without = QByteArray(16, 'x') + "QUIRIN\rQORIN";
    for (const EditableCase& c : cases)
        EXPECT_EQ(isEditablePresetFile(QLatin1String(c.list), QLatin1String(c.name),
                                       c.withMagic ? withMagic : without),
                  c.editable)
            << c.list << " " << c.name << " " << c.withMagic;
}

// A field is {box, offset, width}. The one at 49 with width 15 ends exactly at the 64-byte end and
// reads as empty, while the one at 50 runs past the end and reads as no value. fieldBytes pads to
// the width, encodes € as the single byte 0x80, and gives no value for text too long or with no
// byte.
TEST(PresetNames, FieldsShowTrimmedUpToANulAndNothingPastTheEnd) {
    QByteArray content(64, ' ');
    content.replace(10, 8, QByteArray("  Fl\xfbte "));
    content.replace(30, 6, QByteArray("Ab\0cd ", 6));
    EXPECT_EQ(fieldText(content, {101, 10, 15}), QString::fromUtf8("Fl\u00fbte"));
    EXPECT_EQ(fieldText(content, {102, 30, 15}), "Ab");
    EXPECT_EQ(fieldText(content, {103, 49, 15}), "");
    EXPECT_FALSE(fieldText(content, {104, 50, 15}).has_value());

    EXPECT_EQ(fieldBytes(" Pad", 6), QByteArray(" Pad  "));
    EXPECT_EQ(fieldBytes(QString::fromUtf8("\u20ac15"), 3), QByteArray("\x80"
                                                                       "15"));
    EXPECT_FALSE(fieldBytes("too long", 7).has_value());
    EXPECT_FALSE(fieldBytes(QString::fromUtf8("\u4e2d"), 15).has_value());
}

// S has 50 fields of width 15 (101 to 510), and A has 55 of width 16 starting at box 100. The
// stored name is written as 15 bytes at offset 32.
TEST(PresetNames, TheFieldsOfASeriesRunBankByBankInTheirOrder) {
    const std::vector<Field> s = presetFields(*organfile::seriesOf("S"));
    ASSERT_EQ(s.size(), 50u);
    EXPECT_EQ(s.front().box, 101);
    EXPECT_EQ(s[9].box, 110);
    EXPECT_EQ(s[10].box, 201);
    EXPECT_EQ(s.back().box, 510);
    EXPECT_EQ(s.front().width, 15);
    const std::vector<Field> a = presetFields(*organfile::seriesOf("A"));
    ASSERT_EQ(a.size(), 55u);
    EXPECT_EQ(a.front().box, 100);
    EXPECT_EQ(a.front().width, 16);
    EXPECT_EQ(a.front().offset, organfile::presetNamePosition("A", "PRESET", "A0") - 1);
    EXPECT_EQ(storedNameField().offset, 32);
    EXPECT_EQ(storedNameField().width, 15);
}

}  // namespace
}  // namespace qzn::presetnames
