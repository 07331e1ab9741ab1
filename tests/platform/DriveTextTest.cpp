#include <gtest/gtest.h>

#include "platform/drives/core/DriveText.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

TEST(DriveText, ReadsTheDriveAndThePathBelowItsRoot) {
    struct Case {
        const char* text;
        char letter;  // 0: names no drive
        const char* below;
        bool root;
    } cases[] = {
        {"E", 'E', "", true},
        {"e", 'E', "", true},
        {"E:", 'E', "", true},
        {"e:", 'E', "", true},
        {"E:\\", 'E', "", true},
        {"e:/", 'E', "", true},
        {"Z:\\", 'Z', "", true},
        {"E:\\QUORIN\\x.spg", 'E', "QUORIN\\x.spg", false},
        {"e:/some/path", 'E', "some/path", false},
        {"", 0, "", false},
        {":", 0, "", false},
        {"EE", 0, "", false},
        {"E;", 0, "", false},
        {"E:Music", 0, "", false},  // relative to a drive's current folder: none here
        {"/media/stick", 0, "", false},
        {"\\\\server\\share", 0, "", false},
        {"1:", 0, "", false},
        // Only A to Z name drives, though the dotless i and the long s upper-case to I and S.
        {"\u0131", 0, "", false},
        {"\u017F:\\", 0, "", false},
        {"\u00C4:", 0, "", false},
    };
    for (const Case& c : cases) {
        const DriveText d = parseDriveText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.letter, c.letter ? QChar(c.letter) : QChar()) << c.text;
        EXPECT_EQ(d.below, QString::fromUtf8(c.below)) << c.text;
        EXPECT_EQ(d.isRoot(), c.root) << c.text;
    }
}

// What a drive event's text gives: its first character, when that is a letter A to Z.
TEST(DriveText, KeepsADriveAsOneLetter) {
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"E", "E"}, {"e", "E"}, {"e:\\QUORIN", "E"}, {"", ""}, {"4", ""}, {"\u0131", ""},
    };
    for (const Case& c : cases) {
        const DriveLetter d = DriveLetter::ofText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.text(), QString::fromUtf8(c.kept)) << c.text;
        EXPECT_EQ(d.isNull(), d.text().isEmpty()) << c.text;
    }
    EXPECT_EQ(DriveLetter(u'f'), DriveLetter(u'F'));
    EXPECT_NE(DriveLetter(u'F'), DriveLetter());
}

}  // namespace
}  // namespace qzn::test
