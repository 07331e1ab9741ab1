/*
 * Checks the backup plan's pure functions without touching a disk: folder names built from a
 * volume label and a serial, the names of retiring folders, the mapping of stored names into safe
 * file names, the parsing of organ extensions and numbers, and the target names planBackup gives
 * for Update and for Add ALL. Each test walks a table of cases, feeds one row's inputs to a
 * function and compares the result, with SCOPED_TRACE naming the row that failed. planBackup reads
 * stored names only through a callback, so a Stick's map supplies them in place of file contents.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "fileops/core/BackupPlan.h"

namespace qzn::test::backup_plan {
namespace {

using namespace backupplan;
using organnames::EntryNames;

// Lists the target names in the plan's own order, so a comparison checks the order of the copies
// as well as their names.
QStringList targetsOf(const Plan& plan) {
    QStringList names;
    for (const PlannedCopy& c : plan.copies) names << c.targetName;
    return names;
}

// A stick's organ folder: entry names and the names stored in them.
struct Stick {
    QStringList listing;
    QMap<QString, QString> stored;
    // The lambda captures this Stick by pointer, so it must not outlive it; each use here is a
    // call to planBackup inside the loop over the cases. An entry with no stored name gives an
    // empty QString, since QMap::value returns a default-constructed value for a missing key.
    std::function<QString(const QString&)> storedNameOf() const {
        return [this](const QString& entry) { return stored.value(entry); };
    }
};

// The label is mapped character by character, never cut, so a label with a separator still names
// one folder; only a label that is empty or made of points gets no name.
TEST(BackupFolderName, LabelAndSerialNameOneFolderDirectlyBelowDocuments) {
    const struct {
        const char* label;
        const char* serial;
        std::optional<QString> name;
    } cases[] = {
        {"ORGAN1", "1A2B3C4D", QString("ORGAN1 - 1A2B3C4D")},
        // An unreadable serial is written as "0", by the scan and the row alike.
        {"ORGAN1", "0", QString("ORGAN1 - 0")},
        {"ORGAN1", "", QString("ORGAN1 - 0")},
        // A label names no other folder: separators and control characters are mapped.
        {"../x", "0", QString("..\u00D8x - 0")},
        {"A/B", "1", QString("A\u00D8B - 1")},
        {"A:B?", "1", QString("A\u00A8B\u00BF - 1")},
        {"TAB\tX\x7F", "1", QString("TAB_X_ - 1")},
        {"..", "1", std::nullopt},
        {".", "1", std::nullopt},
        {"", "1", std::nullopt},
    };
    // For every row the name and the path must agree: a label that yields no name ("..", "." or
    // empty) yields no path either, and any name becomes exactly "/docs/<name>", one folder below
    // the folder given. An empty serial is written as "0", as an unreadable one is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(backupFolderName(QString::fromLatin1(c.label), QString::fromLatin1(c.serial)),
                  c.name);
        const auto path =
            backupFolderPath("/docs", QString::fromLatin1(c.label), QString::fromLatin1(c.serial));
        // ASSERT ends the test on a mismatch, so *c.name is only read when both sides hold a
        // value.
        ASSERT_EQ(path.has_value(), c.name.has_value());
        if (path) {
            EXPECT_EQ(*path, "/docs/" + *c.name);
        }
    }
}

TEST(RetiringFolderNames, AreVisibleAndKnowTheHiddenOnesOfOlderVersions) {
    EXPECT_EQ(retiringFolderName("ORGAN1 - 1A2B3C4D"), "ORGAN1 - 1A2B3C4D.old");
    EXPECT_EQ(hiddenRetiringFolderName("ORGAN1 - 1A2B3C4D"), ".ORGAN1 - 1A2B3C4D.old");
    // As the rows show, a retiring name is the backup name plus ".old", optionally followed by a
    // number from 2 up written without a leading zero, with or without a leading point; ".old1",
    // ".old02", ".oldx", ".old-2", ".new" or a longer base name are not retiring.
    const struct {
        const char* name;
        bool retiring;
    } cases[] = {
        {"ORGAN1 - 1A2B3C4D.old", true},    {".ORGAN1 - 1A2B3C4D.old", true},
        {"ORGAN1 - 1A2B3C4D.old2", true},   {".ORGAN1 - 1A2B3C4D.old17", true},
        {"ORGAN1 - 1A2B3C4D", false},       {"ORGAN1 - 1A2B3C4D.old1", false},
        {"ORGAN1 - 1A2B3C4D.old02", false}, {"ORGAN1 - 1A2B3C4D.oldx", false},
        {".ORGAN1 - 1A2B3C4D.new", false},  {"ORGAN1 - 1A2B3C4DX.old", false},
        {"ORGAN1 - 1A2B3C4D.old-2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isRetiringFolderName(c.name, "ORGAN1 - 1A2B3C4D"), c.retiring) << c.name;
}

TEST(StoredNames, ControlCharactersNulAndALeadingPointAreMappedNeverCut) {
    const struct {
        QString stored;
        QString safe;
    } cases[] = {
        {"Jazz Trio", "Jazz Trio"},
        {"Who? Me: <a|b>", "Who\u00BF Me\u00A8 \u00ABa\u00A6b\u00BB"},
        {QString("AB") + QChar(0) + "x", "AB_x"},
        {QString("AB") + QChar(0) + "y", "AB_y"},
        {"Del\x7F", "Del_"},
        {"a/b\\c", "a\u00D8b\u00D1c"},
        // A name that starts with a point would be hidden; points further on stay.
        {".hidden", "\u00B7hidden"},
        {"..x.y", "\u00B7.x.y"},
        {"Mr. Piano.", "Mr. Piano."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safeStoredName(c.stored), c.safe);
        // The length never changes: every character is replaced by exactly one, so "AB" + NUL +
        // "x" (4 characters) becomes "AB_x" (4). Only a leading point is mapped, so "..x.y" keeps
        // its second point and "Mr. Piano." stays as it is.
        EXPECT_EQ(safeStoredName(c.stored).size(), c.stored.size());
    }
}

// position is where leadingNumber starts reading, counted from 1: in "SUPSET05.LPG" the six
// letters come first, so reading starts at 7 and gives 5; "APSET123.LPG" has five letters, so 6,
// giving 123.
TEST(OrganExtensions, SeriesLetterAndNumberComeFromTheName) {
    const struct {
        const char* name;
        std::optional<QString> organ;
        const char* computer;
        int position;
        int number;
    } cases[] = {
        {"SUPSET05.LPG", QString("LPG"), "SPG", 7, 5},
        {"SUSONG40.LMR", QString("LMR"), "SMR", 7, 40},
        {"SUPSET100.LPG", QString("LPG"), "SPG", 7, 100},
        {"APSET123.LPG", QString("LPG"), "APG", 6, 123},
        {"ASONG007.lmr", QString("LMR"), "AMR", 6, 7},
        {"EPSET250.EPG", QString("EPG"), "EPG", 6, 250},
        {"ESONG001.EMR", QString("EMR"), "EMR", 6, 1},
        {"supset01.lpg", QString("LPG"), "LPG", 7, 1},
        {"XPSETab1.LPG", QString("LPG"), "LPG", 6, 0},
        {"intro.mp3", std::nullopt, "MP3", 1, 0},
        {"README", std::nullopt, "README", 1, 0},
    };
    // A non-digit at the position gives 0, as "XPSETab1.LPG" read at 6 and "intro.mp3" read at 1
    // show; a name without an organ extension gives no organ extension at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(organExtension(QString::fromLatin1(c.name)), c.organ);
        // computerExtension is compared only for organ files: the upper-case series prefix
        // decides, SU giving S and A giving A, E names keeping E, while "supset01.lpg" and
        // "XPSETab1.LPG" keep LPG.
        if (c.organ) {
            EXPECT_EQ(computerExtension(QString::fromLatin1(c.name)), c.computer);
        }
        EXPECT_EQ(leadingNumber(QString::fromLatin1(c.name), c.position), c.number);
    }
}

// Update names are the mapped stored name, "_#", the digits as written in the entry name and the
// computer extension; other entries keep their names. A repeated name takes another number: with
// NumberSeq 1 the count starts at its own number plus two (05 gives 07, then 08), with any other
// value at 2 (02, 03), keeping the entry's digit width, so "APSET009" gives "_#002". Clashes are
// found regardless of letter case and get " (n)" before the extension.
TEST(UpdateNames, RetiredFormWithTheOwnNumberThenOwnPlusTwoOrTwo) {
    const struct {
        const char* title;
        Stick stick;
        int NumberSeq;
        QStringList targets;
    } cases[] = {
        {"the worked example",
         {{"SUPSET05.LPG", "ESONG007.EMR", "intro.mp3", "notes.txt", "APSET123.LPG"},
          {{"SUPSET05.LPG", "Jazz Trio"},
           {"ESONG007.EMR", "Night Song"},
           {"APSET123.LPG", "Strings"}}},
         0,
         {"Jazz Trio_#05.SPG", "Night Song_#007.EMR", "intro.mp3", "notes.txt",
          "Strings_#123.APG"}},
        {"clashes restart at 2",
         {{"SUPSET05.LPG", "SUPSET05.LPG", "SUPSET05.LPG"}, {{"SUPSET05.LPG", "Pad"}}},
         0,
         {"Pad_#05.SPG", "Pad_#02.SPG", "Pad_#03.SPG"}},
        {"clashes continue at own+2",
         {{"SUPSET05.LPG", "SUPSET05.LPG", "SUPSET05.LPG"}, {{"SUPSET05.LPG", "Pad"}}},
         1,
         {"Pad_#05.SPG", "Pad_#07.SPG", "Pad_#08.SPG"}},
        {"any setting but 1 restarts",
         {{"APSET009.LPG", "APSET009.LPG"}, {{"APSET009.LPG", "Bass"}}},
         2,
         {"Bass_#009.APG", "Bass_#002.APG"}},
        {"letter case of a taken name does not matter",
         {{"SUPSET05.LPG", "pad_#05.spg"}, {{"SUPSET05.LPG", "Pad"}}},
         0,
         {"Pad_#05.SPG", "pad_#05 (1).spg"}},
        {"other files that meet a taken name get a clash suffix",
         {{"SUPSET01.LPG", "Strings_#01.SPG", "Strings_#01.SPG"}, {{"SUPSET01.LPG", "Strings"}}},
         0,
         {"Strings_#01.SPG", "Strings_#01 (1).SPG", "Strings_#01 (2).SPG"}},
        {"an organ extension on a name of no series gets the current form",
         {{"XPSET001.LPG", "supset01.lpg"}, {{"XPSET001.LPG", "Odd"}, {"supset01.lpg", "Odd"}}},
         0,
         {"Odd.LPG", "Odd (1).LPG"}},
        {"stored names are mapped",
         {{"SUPSET01.LPG"}, {{"SUPSET01.LPG", "Who: Me?"}}},
         0,
         {"Who\u00A8 Me\u00BF_#01.SPG"}},
        {"a stored name never makes a hidden name",
         {{"APSET001.LPG"}, {{"APSET001.LPG", ".hidden"}}},
         0,
         {"\u00B7hidden_#001.APG"}},
    };
    // Each row runs one Update plan with its NumberSeq and compares the targets in listing order,
    // which is also the order clashes are resolved in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const Plan plan =
            planBackup(Command::Update, c.stick.listing, c.stick.storedNameOf(), c.NumberSeq);
        EXPECT_EQ(targetsOf(plan), c.targets);
    }
}

// Add ALL drops the number: stored name plus computer extension, with " (1)", " (2)" and so on for
// names already taken, whichever of the two comes first in the listing. plan.duplicates is
// compared per row: three presets stored as Strings give 3, a stray file meeting one name gives 1.
TEST(AddAllNames, ComputerNamesWithClashSuffixesCountedPerCandidate) {
    const struct {
        const char* title;
        Stick stick;
        QStringList taken;
        QStringList targets;
        int duplicates;
    } cases[] = {
        {"the worked example",
         {{"SUPSET05.LPG", "ESONG007.EMR", "intro.mp3", "notes.txt"},
          {{"SUPSET05.LPG", "Jazz Trio"}, {"ESONG007.EMR", "Night Song"}}},
         {},
         {"Jazz Trio.SPG", "Night Song.EMR", "intro.mp3", "notes.txt"},
         0},
        {"three presets stored as Strings",
         {{"SUPSET01.LPG", "SUPSET02.LPG", "SUPSET03.LPG"},
          {{"SUPSET01.LPG", "Strings"}, {"SUPSET02.LPG", "Strings"}, {"SUPSET03.LPG", "Strings"}}},
         {},
         {"Strings.SPG", "Strings (1).SPG", "Strings (2).SPG"},
         3},
        {"a stray file bearing a final name is kept beside it",
         {{"SUPSET01.LPG", "Strings.SPG"}, {{"SUPSET01.LPG", "Strings"}}},
         {},
         {"Strings.SPG", "Strings (1).SPG"},
         1},
        {"the name comes first, then the stray file",
         {{"Strings.SPG", "SUPSET01.LPG"}, {{"SUPSET01.LPG", "Strings"}}},
         {},
         {"Strings.SPG", "Strings (1).SPG"},
         1},
        {"no first-letter test: a lower-case organ name keeps its extension",
         {{"supset01.lpg"}, {{"supset01.lpg", "Low"}}},
         {},
         {"Low.LPG"},
         0},
        {"names already in the folder are taken",
         {{"APSET001.LPG"}, {{"APSET001.LPG", "Bass"}}},
         {"BASS.APG"},
         {"Bass (1).APG"},
         1},
        {"a stored name with NUL or a colon",
         {{"SUPSET01.LPG", "SUPSET02.LPG"},
          {{"SUPSET01.LPG", QString("AB") + QChar(0) + "x"}, {"SUPSET02.LPG", "A:B"}}},
         {},
         {"AB_x.SPG", "A\u00A8B.SPG"},
         0},
        {"a stored name never makes a hidden name",
         {{"APSET001.LPG"}, {{"APSET001.LPG", ".hidden"}}},
         {},
         {"\u00B7hidden.APG"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The taken names are those already in the target folder; "BASS.APG" turns the plan's
        // "Bass.APG" into "Bass (1).APG", so the comparison ignores letter case.
        const Plan plan = planBackup(Command::AddAll, c.stick.listing, c.stick.storedNameOf(), 0,
                                     EntryNames(c.taken));
        EXPECT_EQ(targetsOf(plan), c.targets);
        EXPECT_EQ(plan.duplicates, c.duplicates);
    }
}

// Records each entry the callback is asked about: of a music file, a preset and a text file only
// the preset is asked, so planBackup reads no stored name from files that carry none.
TEST(BackupNames, StoredNameIsReadOnlyForPresetsAndRecordings) {
    QStringList asked;
    planBackup(
        Command::AddAll, {"intro.mp3", "SUPSET01.LPG", "notes.txt"},
        [&](const QString& e) {
            asked << e;
            return QStringLiteral("X");
        },
        0);
    EXPECT_EQ(asked, QStringList{"SUPSET01.LPG"});
}

}  // namespace
}  // namespace qzn::test::backup_plan
