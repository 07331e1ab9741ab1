#include <gtest/gtest.h>
#include <iconv.h>

#include <QSet>

#include "platform/text/core/Cp850.h"

namespace qzn::test {
namespace {

TEST(Cp850, EveryByteValueSurvivesDecodeAndEncode) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = cp850::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp850::encode(text), all);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text.at(b), cp850::decodeByte(static_cast<unsigned char>(b))) << b;
        EXPECT_EQ(cp850::encodeChar(text.at(b)), b) << b;
    }
    // Each byte has its own character.
    EXPECT_EQ(QSet<QChar>(text.cbegin(), text.cend()).size(), 256);
}

TEST(Cp850, DecodesTheLettersDosfstoolsAndWindowsStore) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},       // ASCII stays
        {0x7F, u'\u007F'},  // and so does its last byte
        {0x8E, u'\u00C4'},  // Ä, not the Ž of Windows-1252
        {0x99, u'\u00D6'},  // Ö
        {0x9A, u'\u00DC'},  // Ü
        {0x84, u'\u00E4'},  // ä
        {0xE1, u'\u00DF'},  // ß
        {0x90, u'\u00C9'},  // É
        {0xA5, u'\u00D1'},  // Ñ
        {0x9D, u'\u00D8'},  // Ø
        {0x9F, u'\u0192'},  // ƒ
        {0xD5, u'\u0131'},  // dotless i (code page 858 puts the euro sign here)
        {0xC4, u'\u2500'},  // box drawing
        {0xF0, u'\u00AD'},  // soft hyphen
        {0xFF, u'\u00A0'},  // no-break space
    };
    for (const Case& c : cases) EXPECT_EQ(cp850::decodeByte(c.byte), QChar(c.character)) << c.byte;
    EXPECT_EQ(cp850::decode(QByteArray("\x8ERGER")), QString::fromUtf8("ÄRGER"));
}

TEST(Cp850, AgreesWithTheSystemConverterOnAllBytes) {
    // An independent table: the C library's IBM850.
    iconv_t cd = iconv_open("UTF-16LE", "IBM850");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "the C library has no IBM850";
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char16_t out = 0;
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(&out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), size_t(-1)) << b;
        EXPECT_EQ(cp850::decodeByte(static_cast<unsigned char>(b)), QChar(out)) << b;
    }
    iconv_close(cd);
}

TEST(Cp850, TextsWithACharacterTheCodePageLacksHaveNoEncoding) {
    EXPECT_EQ(cp850::encode(QString::fromUtf8("ÄRGER STRAß")), QByteArray("\x8ERGER STRA\xE1"));
    EXPECT_EQ(cp850::encode(QString()), QByteArray());
    for (const QString& text :
         {QString::fromUtf8("€"), QString::fromUtf8("Ω"), QString::fromUtf8("Œ"),
          QString::fromUtf8("ORGAN 🎹"), QString(QChar(0x81))}) {
        EXPECT_FALSE(cp850::encode(text).has_value()) << text.toStdString();
    }
    EXPECT_EQ(cp850::encodeChar(QChar(0x20AC)), -1);
}

}  // namespace
}  // namespace qzn::test
