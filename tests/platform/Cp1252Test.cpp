/*
 * Checks the Windows-1252 codec. All 256 bytes survive decode and encode. Bytes 0x80 to 0x9F
 * decode to the code page's letters, and its undefined bytes stay as their own controls. A
 * character outside the code page gives -1 on its own, or a question mark inside a text.
 */
#include <gtest/gtest.h>

#include "platform/text/core/Cp1252.h"

namespace qzn::test {
namespace {

TEST(Cp1252, EveryByteValueSurvivesDecodeAndEncode) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::encode(text), all);
    // The byte-wise calls must give the same characters as the whole-array decode, and encodeChar
    // must turn each one back into its own byte.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text.at(b), cp1252::decodeByte(static_cast<unsigned char>(b))) << b;
        EXPECT_EQ(cp1252::encodeChar(text.at(b)), b) << b;
    }
}

TEST(Cp1252, DecodesTheWindowsLettersNotLatin1Controls) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x80, u'\u20AC'},  // euro sign
        {0x8A, u'\u0160'},  // S caron
        {0x9F, u'\u0178'},  // Y diaeresis
        {0x81, u'\u0081'},  // undefined in the code page: kept as its own control
        {0xD1, u'\u00D1'},  // upper half equals Latin-1
        {0xA6, u'\u00A6'},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252::decodeByte(c.byte), QChar(c.character)) << c.byte;
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(cp1252::encodeChar(QChar(u'\u0100')), -1);
    EXPECT_EQ(cp1252::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

}  // namespace
}  // namespace qzn::test
