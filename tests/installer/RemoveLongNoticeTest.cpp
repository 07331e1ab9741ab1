#include <gtest/gtest.h>

#include <QDir>

#include "installer/InstallerFixture.h"
#include "support/TestPlatform.h"

namespace qzn::installer::test {
namespace {

// Hundreds of the user's files kept in the install folder: the notice names the first
// twenty and counts the others, so its box stays within the screen.
TEST(RemoveLongNotice, NamesTwentyKeptFilesAndCountsTheRest) {
    InstallerFixture f;
    ASSERT_EQ(f.install(true)->exitCode(), 0);
    for (int i = 0; i < 300; ++i)
        qzn::test::writeFile(
            f.installFolder() + QStringLiteral("/mine%1.SPG").arg(i, 3, 10, QChar(u'0')),
            "the user's preset");
    f.boxes.shown.clear();
    auto w = f.remove();
    EXPECT_EQ(w->exitCode(), 0);
    ASSERT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 1);
    const QStringList lines = f.boxes.shown.back().text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + 20 + 1);
    EXPECT_EQ(lines.back(), QStringLiteral("... and 280 more files"));
    EXPECT_EQ(QDir(f.installFolder()).entryList(QDir::Files).size(), 300);
}

}  // namespace
}  // namespace qzn::installer::test
