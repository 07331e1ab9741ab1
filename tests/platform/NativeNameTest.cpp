#include <gtest/gtest.h>

#include <QFile>

#include "platform/files/core/NativeName.h"

namespace qzn::test {
namespace {

// The text with each "{XX}" standing for the kept byte XX.
QString kept(QString text) {
    for (qsizetype at = text.indexOf(u'{'); at >= 0; at = text.indexOf(u'{', at + 1))
        text.replace(at, 4,
                     QChar(static_cast<char16_t>(0xDC00 + text.mid(at + 1, 2).toInt(nullptr, 16))));
    return text;
}

// Every native name comes back byte for byte from its text; a name that reads as text is
// carried as the system reads it, and only the bytes that do not read are kept apart.
TEST(NativeName, EveryNameGivesItsBytesBack) {
    const struct {
        const char* what;
        QByteArray native;
        QString text;
    } cases[] = {
        {"plain", "SUPSET01.LPG", "SUPSET01.LPG"},
        {"accented", "caf\xC3\xA9.txt", u"caf\u00E9.txt"_qs},
        {"a real replacement character", "\xEF\xBF\xBD.txt", u"\uFFFD.txt"_qs},
        {"beyond the first plane", "\xF0\x9F\x8E\xB9.mp3", u"\U0001F3B9.mp3"_qs},
        {"a byte that starts nothing", "Str\xFFings.SPG", kept(u"Str{FF}ings.SPG"_qs)},
        {"Windows-1252", "caf\xE9.txt", kept(u"caf{E9}.txt"_qs)},
        {"a sequence cut short", "a\xC3", kept(u"a{C3}"_qs)},
        {"an overlong form", "\xC0\xAF", kept(u"{C0}{AF}"_qs)},
        {"an encoded surrogate", "\xED\xA0\x80x", kept(u"{ED}{A0}{80}x"_qs)},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kept(u"{F4}{90}{80}{80}"_qs)},
        {"text around kept bytes", "\xC3\xA9\xFF\xC3\xA9", kept(u"\u00E9{FF}\u00E9"_qs)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(textOfNativeName(c.native), c.text);
        EXPECT_EQ(nativePath(c.text), c.native);
        EXPECT_EQ(nativePath("/stick/QUORIN/" + c.text), "/stick/QUORIN/" + c.native);
    }
}

// A text that keeps no byte is encoded as the system encodes it; a low surrogate that ends
// a pair is part of a character, not a kept byte.
TEST(NativeName, TextThatKeepsNoByteIsEncodedAsTheSystemDoes) {
    for (const QString& text :
         {u"plain.txt"_qs, u"\u00E9t\u00E9"_qs, u"\U0001F3B9\U0001F3B9"_qs, u"\U000100FF"_qs})
        EXPECT_EQ(nativePath(text), QFile::encodeName(text));
}

}  // namespace
}  // namespace qzn::test
