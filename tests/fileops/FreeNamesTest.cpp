/*
 * Tests the organnames naming helpers on fixed tables: splitting a name at its last point and
 * upper-casing only the extension, building a clash name with a number before the extension, a set
 * of entry names compared without regard to letter case, and searches for the first free organ
 * file name or clash name. Each table row is traced with SCOPED_TRACE so a failure names its case.
 * The searches take an EntryNames built from the row's names and report the name found, the
 * running number and how many names they tried that were already taken.
 */
#include <gtest/gtest.h>

#include "fileops/core/FreeNames.h"

namespace qzn::test {
namespace {

using namespace organnames;

// A name with no point keeps it all as the stem; a leading point gives an empty stem, and a
// trailing point gives an empty extension with hasPoint still true, which lets joinName rebuild
// every name exactly.
TEST(NameParts, SplitAtTheLastPointAndUpperCaseOnlyTheExtension) {
    const struct {
        const char* name;
        const char* stem;
        const char* extension;
        bool hasPoint;
        const char* travelling;
    } cases[] = {
        {"song.mp3", "song", "mp3", true, "song.MP3"},
        {"notes.text", "notes", "text", true, "notes.TEXT"},
        {"README", "README", "", false, "README"},
        {"Mr. Piano.SPG", "Mr. Piano", "SPG", true, "Mr. Piano.SPG"},
        {"archive.tar.gz", "archive.tar", "gz", true, "archive.tar.GZ"},
        {".SPG", "", "SPG", true, ".SPG"},
        {"a.b", "a", "b", true, "a.B"},
        {"end.", "end", "", true, "end."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NameParts parts = splitAtLastPoint(QString::fromLatin1(c.name));
        EXPECT_EQ(parts.stem, QString::fromLatin1(c.stem));
        EXPECT_EQ(parts.extension, QString::fromLatin1(c.extension));
        EXPECT_EQ(parts.hasPoint, c.hasPoint);
        EXPECT_EQ(joinName(parts), QString::fromLatin1(c.name));
        EXPECT_EQ(withUpperExtension(QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.travelling));
    }
}

// The number goes in parentheses after a space and before the extension; a name without an
// extension just ends with it.
TEST(NameParts, ClashNumberStandsBeforeTheExtension) {
    const struct {
        const char* name;
        int number;
        const char* clash;
    } cases[] = {
        {"Grand Piano.SPG", 1, "Grand Piano (1).SPG"},
        {"song.MP3", 12, "song (12).MP3"},
        {"Mr. Piano.SPG", 0, "Mr. Piano (0).SPG"},
        {"README", 2, "README (2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clash);
        EXPECT_EQ(clashName(splitAtLastPoint(QString::fromLatin1(c.name)), c.number),
                  QString::fromLatin1(c.clash));
    }
}

// Letter case is ignored for letters outside ASCII too, and names added later are also found.
TEST(EntryNames, AnyEntryTakesANameWhateverItsLetterCase) {
    EntryNames entries({QStringLiteral("strings.spg"), QStringLiteral("\u00C9t\u00E9.SPG"),
                        QStringLiteral(".SPG")});
    EXPECT_TRUE(entries.taken(QStringLiteral("Strings.SPG")));
    EXPECT_TRUE(entries.taken(QStringLiteral("\u00C9T\u00C9.spg")));
    EXPECT_TRUE(entries.taken(QStringLiteral(".spg")));
    EXPECT_FALSE(entries.taken(QStringLiteral("Strings.APG")));
    entries.add(QStringLiteral("SUPSET01.LPG"));
    EXPECT_TRUE(entries.taken(QStringLiteral("supset01.lpg")));
}

// With SUPSET01, 02 and 04 present (one of them in lower case), the search from 1 skips two taken
// names and returns 03; starting at 99 with 99 taken gives SUPSET100, so the number is not held to
// two digits.
TEST(FreeOrganName, TakesTheFirstFreeNumberWithoutUpperBound) {
    const OrganForm& supset = *organForm(u'S', OrganKind::Preset);
    QStringList full;
    // Numbers 1 to 40 are all taken, so 40 names are tried before 41 is free.
    for (int n = 1; n <= 40; ++n) full << organFileName(supset, n);
    const struct {
        QStringList entries;
        int start;
        const char* name;
        int number;
        int taken;
    } cases[] = {
        {{}, 1, "SUPSET01.LPG", 1, 0},
        {{"SUPSET01.LPG"}, 1, "SUPSET02.LPG", 2, 1},
        {{"supset01.lpg", "SUPSET02.LPG", "SUPSET04.LPG"}, 1, "SUPSET03.LPG", 3, 2},
        {{"SUPSET01.LPG"}, 0, "SUPSET00.LPG", 0, 0},
        {{"SUSONG01.LMR"}, 1, "SUPSET01.LPG", 1, 0},
        {full, 1, "SUPSET41.LPG", 41, 40},
        {{"SUPSET99.LPG"}, 99, "SUPSET100.LPG", 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FreeName free = firstFreeOrganName(supset, c.start, EntryNames(c.entries));
        EXPECT_EQ(free.name, QString::fromLatin1(c.name));
        EXPECT_EQ(free.runningNumber, c.number);
        EXPECT_EQ(free.takenCount, c.taken);
    }
}

// The plain name is tried first. UseThenRaise tries the running number and then steps past it, so
// from 1 with the plain name taken the result is "Strings (1).SPG" with running number 2.
// RaiseThenUse steps first, so from 0 it also gives (1) but leaves the running number at 1. The
// taken count includes the plain name.
TEST(FreeClashName, TriesThePlainNameThenNumbersFromTheRunningNumber) {
    const auto Use = SuffixStep::UseThenRaise;
    const auto Raise = SuffixStep::RaiseThenUse;
    const struct {
        QStringList entries;
        const char* plain;
        int start;
        SuffixStep step;
        const char* name;
        int running;
        int taken;
    } cases[] = {
        {{}, "Strings.SPG", 1, Use, "Strings.SPG", 1, 0},
        {{"STRINGS.spg"}, "Strings.SPG", 1, Use, "Strings (1).SPG", 2, 1},
        {{"Strings.SPG"}, "Strings.SPG", 4, Use, "Strings (4).SPG", 5, 1},
        {{"Strings.SPG", "Strings (1).SPG"}, "Strings.SPG", 1, Use, "Strings (2).SPG", 3, 2},
        {{"song.MP3"}, "song.MP3", 0, Use, "song (0).MP3", 1, 1},
        {{"Strings.SPG"}, "Strings.SPG", 0, Raise, "Strings (1).SPG", 1, 1},
        {{"Strings.SPG", "Strings (1).SPG"}, "Strings.SPG", 0, Raise, "Strings (2).SPG", 2, 2},
        {{"README"}, "README", 1, Use, "README (1)", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString plain = QString::fromLatin1(c.plain);
        const FreeName free = firstFreeClashName(plain, splitAtLastPoint(plain), c.start, c.step,
                                                 EntryNames(c.entries));
        EXPECT_EQ(free.name, QString::fromLatin1(c.name));
        EXPECT_EQ(free.runningNumber, c.running);
        EXPECT_EQ(free.takenCount, c.taken);
    }
}

}  // namespace
}  // namespace qzn::test
