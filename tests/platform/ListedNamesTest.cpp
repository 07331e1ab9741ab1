#include <gtest/gtest.h>

#include "platform/text/core/ListedNames.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

QStringList numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("f%1").arg(i);
    return lines;
}

// A notice lists at most twenty lines one by one; from the twenty-first on, a count stands
// for the rest.
TEST(ListedNames, TwentyLinesAreListedAndMoreAreCounted) {
    const struct {
        int count;
        QString expected;
    } cases[] = {
        {0, ""},
        {1, "f1"},
        {20, numbered(20).join(u'\r')},
        {21, numbered(20).join(u'\r') + "\r... and 1 more file"},
        {300, numbered(20).join(u'\r') + "\r... and 280 more files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(listedNames(numbered(c.count), QStringLiteral("\r")), c.expected);
    }
    EXPECT_EQ(listedNames(numbered(22), QStringLiteral("\r\n")).split(QStringLiteral("\r\n")),
              numbered(20) << "... and 2 more files");
}

}  // namespace
}  // namespace qzn::test
