/*
 * Checks two helpers of the update check. firstPageTitle takes the text of the first title element
 * from raw page bytes: the tag matches in any case and may carry attributes, a longer tag name
 * such as titles is skipped, and an unclosed or missing title gives empty text. isVersionText
 * accepts only four digits, a point, four digits, a point and four digits, with nothing before or
 * after.
 */
#include <gtest/gtest.h>

#include "platform/text/core/PageTitle.h"
#include "shell/core/VersionPage.h"

namespace qzn {
namespace {

TEST(PageTitle, TheFirstTitleElementWhateverItsCase) {
    const struct {
        const char* page;
        const char* title;
    } cases[] = {
        {"<title>2099.0001.0001</title>", "2099.0001.0001"},
        {"<HEAD><Title id=\"v\">A</TITLE><title>B</title>", "A"},
        {"<titles>no</titles><title>yes</title>", "yes"},
        {"<title>never ends", ""},
        {"no title at all", ""},
        {"<title></title>", ""},
        {"<title>\xc3\x84rger</title>", "\xc3\x84rger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(firstPageTitle(QByteArray(c.page)), QString::fromUtf8(c.title));
    }
}

TEST(VersionText, FourDigitsAPointFourDigitsAPointFourDigits) {
    for (const char* yes : {"2021.0922.1101", "0000.0000.0000", "9999.9999.9999"})
        EXPECT_TRUE(isVersionText(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", "2021.922.1101", "2021.0922.11010", " 2021.0922.1101",
                           "2021,0922,1101", "202a.0922.1101", "2021.0922.1101\n"})
        EXPECT_FALSE(isVersionText(QString::fromUtf8(no))) << no;
}

}  // namespace
}  // namespace qzn
