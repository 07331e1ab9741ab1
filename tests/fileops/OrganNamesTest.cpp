/*
 * Checks the organ-name helpers against tables of cases. They build an organ file name from a
 * series letter, kind and number, and parse one back. They also tell numbers beyond the organ's
 * list, and make the computer-side name and its retired "_#" form. Every table loop sets
 * SCOPED_TRACE, so a failure names its own case. The form() helper fetches the OrganForm for a
 * series and kind. Tests compare addresses with it, so each series and kind must map to one fixed
 * OrganForm object.
 */
#include <gtest/gtest.h>

#include "fileops/core/OrganNames.h"

namespace qzn::test {
namespace {

using namespace organnames;

// Every caller here passes 'S', 'A' or 'E', so each lookup is expected to find a form, and
// EXPECT_NE records a failure if it does not.
const OrganForm& form(char series, OrganKind kind) {
    const OrganForm* found = organForm(QLatin1Char(series), kind);
    EXPECT_NE(found, nullptr);
    return *found;
}

// Short aliases keep each case row on one line.
constexpr auto P = OrganKind::Preset;
constexpr auto R = OrganKind::Recording;

// The padding width depends on the series: S pads to two digits (1 gives "01") and A and E to
// three (1 gives "001"). A wider number such as 100 or 1234 is written in full. S and A end in LPG
// or LMR, while E keeps its own EPG or EMR.
TEST(OrganFileName, WritesPrefixPaddedNumberAndOrganExtension) {
    const struct {
        char series;
        OrganKind kind;
        int number;
        const char* name;
    } cases[] = {
        {'S', P, 1, "SUPSET01.LPG"},    {'A', P, 1, "APSET001.LPG"},
        {'E', P, 1, "EPSET001.EPG"},    {'S', R, 1, "SUSONG01.LMR"},
        {'A', R, 1, "ASONG001.LMR"},    {'E', R, 1, "ESONG001.EMR"},
        {'S', P, 0, "SUPSET00.LPG"},    {'A', R, 0, "ASONG000.LMR"},
        {'S', P, 100, "SUPSET100.LPG"}, {'E', P, 1234, "EPSET1234.EPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(organFileName(form(c.series, c.kind), c.number), QString::fromLatin1(c.name));
    }
}

// Only the upper-case letters S, A and E are series: 'L' and lower-case 's' give no form.
TEST(OrganFileName, KnowsOnlyTheThreeSeries) {
    EXPECT_EQ(organForm(u'L', P), nullptr);
    EXPECT_EQ(organForm(u's', P), nullptr);
}

// A row whose series is 0 must not parse; its kind and number columns are then never read.
TEST(OrganFileName, IsRecognisedByItsWholeFormOnly) {
    const struct {
        const char* name;
        char series;  // 0: no organ name
        OrganKind kind;
        int number;
    } cases[] = {
        {"SUPSET05.LPG", 'S', P, 5},
        {"APSET123.LPG", 'A', P, 123},
        {"EPSET001.EPG", 'E', P, 1},
        {"SUSONG40.LMR", 'S', R, 40},
        {"ASONG001.LMR", 'A', R, 1},
        {"ESONG007.EMR", 'E', R, 7},
        {"SUPSET100.LPG", 'S', P, 100},
        {"APSET1000.LPG", 'A', P, 1000},
        {"SUPSET00.LPG", 'S', P, 0},
        // Stored-name files that merely contain a prefix.
        {"UPSET STRINGS.SPG", 0, P, 0},
        {"SUPER PSET.SPG", 0, P, 0},
        {"ASONG OF JOY.AMR", 0, P, 0},
        {"My SUSONG01.LMR", 0, P, 0},
        // Letter case counts, as the organ writes upper case.
        {"supset05.lpg", 0, P, 0},
        {"SUPSET05.lpg", 0, P, 0},
        // Too few digits, no digits, or something between them.
        {"SUPSET5.LPG", 0, P, 0},
        {"APSET12.LPG", 0, P, 0},
        {"SUPSET.LPG", 0, P, 0},
        {"SUPSET0a.LPG", 0, P, 0},
        {"SUPSET 05.LPG", 0, P, 0},
        {"SUPSET+5.LPG", 0, P, 0},
        // Another form's extension, or more after it.
        {"EPSET001.LPG", 0, P, 0},
        {"APSET001.EPG", 0, P, 0},
        {"SUSONG01.LPG", 0, P, 0},
        {"SUPSET01.LPG.bak", 0, P, 0},
        {"SUPSET01", 0, P, 0},
        // A number too large to count on from.
        {"SUPSET1000000000.LPG", 0, P, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseOrganFileName(QString::fromLatin1(c.name));
        if (c.series == 0) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        // ASSERT ends the case here, so parsed is never dereferenced when empty.
        ASSERT_TRUE(parsed.has_value());
        // An address comparison: the parse must hand back the very OrganForm object that organForm
        // gives for the same series and kind.
        EXPECT_EQ(parsed->form, &form(c.series, c.kind));
        EXPECT_EQ(parsed->number, c.number);
    }
}

// S preset and recording numbers end at 40, A and E at 250; each limit is checked with its last
// number and the next one, so 'S' 41 is beyond while 'A' 41 is not.
TEST(OrganFileName, TellsNumbersTheOrganDoesNotList) {
    const struct {
        char series;
        OrganKind kind;
        int number;
        bool beyond;
    } cases[] = {
        {'S', P, 40, false}, {'S', P, 41, true},   {'S', R, 41, true},  {'A', P, 250, false},
        {'A', P, 251, true}, {'E', R, 250, false}, {'E', R, 251, true}, {'A', R, 41, false},
    };
    for (const auto& c : cases) {
        // The trace reads as the series letter followed by the number, for instance "S41".
        SCOPED_TRACE(testing::Message() << c.series << c.number);
        EXPECT_EQ(beyondOrganRange(form(c.series, c.kind), c.number), c.beyond);
    }
}

// The computer name is the stored name plus a point, the series letter and PG or MR. An empty or
// all-blank stored name becomes "_". ':', '?', '/' and '\' are swapped for the look-alike
// characters the rows list. Only a leading point is replaced, so "Mr. Piano" keeps its inner one
// and "..." keeps two.
TEST(ComputerFileName, IsTheSafeStoredNameWithTheSeriesExtension) {
    const struct {
        char series;
        OrganKind kind;
        const char* stored;
        const char* name;
    } cases[] = {
        {'S', P, "Strings", "Strings.SPG"},
        {'A', P, "Strings", "Strings.APG"},
        {'E', P, "Strings", "Strings.EPG"},
        {'S', R, "Night Song", "Night Song.SMR"},
        {'A', R, "Night Song", "Night Song.AMR"},
        {'E', R, "Night Song", "Night Song.EMR"},
        {'S', P, "Mr. Piano", "Mr. Piano.SPG"},
        {'S', P, "", "_.SPG"},
        {'E', R, "   ", "_.EMR"},
        {'S', P, "Bass: Low?", "Bass\u00A8 Low\u00BF.SPG"},
        {'A', P, "A/B\\C", "A\u00D8B\u00D1C.APG"},
        // A leading point would hide the file.
        {'A', P, ".hidden", "\u00B7hidden.APG"},
        {'S', R, "...", "\u00B7...SMR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(computerFileName(QString::fromUtf8(c.stored), form(c.series, c.kind)),
                  QString::fromUtf8(c.name));
    }
}

// The computer extension is matched in any letter case ("apg" finds the A preset form). The
// organ's own LPG and LMR, other extensions, an empty one and a longer one such as "SPGX" give no
// form.
TEST(ComputerFileName, ExtensionNamesTheOrganForm) {
    const struct {
        const char* extension;
        char series;  // 0: none
        OrganKind kind;
    } cases[] = {
        {"SPG", 'S', P}, {"APG", 'A', P}, {"EPG", 'E', P}, {"SMR", 'S', R},
        {"AMR", 'A', R}, {"EMR", 'E', R}, {"apg", 'A', P}, {"LPG", 0, P},
        {"LMR", 0, P},   {"MP3", 0, P},   {"", 0, P},      {"SPGX", 0, P},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const OrganForm* found = organFormOfComputerExtension(QString::fromLatin1(c.extension));
        if (c.series == 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, &form(c.series, c.kind));
    }
}

// The retired name is the stored name made safe as above, then "_#", then the number padded to the
// given width, then the extension. For example, 5 at width 2 gives "_#05", while 12 at width 1
// stays "_#12".
TEST(RetiredComputerName, PutsTheNumberBehindAHashMark) {
    const struct {
        const char* stored;
        int number;
        int width;
        const char* extension;
        const char* name;
    } cases[] = {
        {"Preset Name", 123, 3, "EPG", "Preset Name_#123.EPG"},
        {"Jazz Trio", 5, 2, "SPG", "Jazz Trio_#05.SPG"},
        {"Night Song", 7, 3, "EMR", "Night Song_#007.EMR"},
        {"Strings", 12, 1, "APG", "Strings_#12.APG"},
        {"What?", 1, 1, "SPG", "What\u00BF_#1.SPG"},
        {".hidden", 1, 1, "APG", "\u00B7hidden_#1.APG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(retiredComputerName(QString::fromUtf8(c.stored), c.number, c.width,
                                      QString::fromLatin1(c.extension)),
                  QString::fromUtf8(c.name));
    }
}

}  // namespace
}  // namespace qzn::test
