/*
 * Checks the pure parts of the sort without a disk. makeSortPlan turns a listing of name and key
 * pairs, plus the names already on the stick, into rows. Each row carries a new number per type, a
 * temporary name and a work name. Other tests cover exchangeOrder's callbacks and percentText's
 * rounding. The journal tests check that SortJournal's text comes back through fromText as it was
 * written, and that cut, unsealed, hostile or contradictory texts are refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fileops/core/SortJournal.h"
#include "fileops/core/SortPlan.h"

namespace qzn::test {
namespace {

using namespace sortplan;

// Each row: the file found ("name=key"), in the order the FAT listing hands them out.
std::vector<ListedFile> listing(const QStringList& rows) {
    std::vector<ListedFile> files;
    // Everything after the first '=' is the key, so a key may itself hold '=' or '/'.
    for (const QString& row : rows) files.push_back({row.section('=', 0, 0), row.section('=', 1)});
    return files;
}

// "old -> new" for each row of the plan, in sorted order; "old =" for a file kept as it is.
QStringList outcome(const SortPlan& plan) {
    QStringList lines;
    for (const SortRow& row : plan.rows)
        lines << row.oldName + (row.newName.isEmpty() ? QStringLiteral(" =")
                                                      : QStringLiteral(" -> ") + row.newName);
    return lines;
}

// In the first case, byte order puts digits before capitals before small letters, so "10 Voices" <
// "9 Voices" < "Strings" < "Zither" < "bass", and SUPSET05 takes number 01.
TEST(SortPlan, NumbersEachTypeInStoredNameOrderOverAFatOrderedListing) {
    const struct {
        const char* what;
        QStringList listed;
        QStringList expected;
    } cases[] = {
        {"upper case before lower case, 10 before 9",
         {"SUPSET01.LPG=bass", "SUPSET02.LPG=Zither", "SUPSET03.LPG=Strings",
          "SUPSET04.LPG=9 Voices", "SUPSET05.LPG=10 Voices"},
         {"SUPSET05.LPG -> SUPSET01.LPG", "SUPSET04.LPG -> SUPSET02.LPG",
          "SUPSET03.LPG -> SUPSET03.LPG", "SUPSET02.LPG -> SUPSET04.LPG",
          "SUPSET01.LPG -> SUPSET05.LPG"}},
        // Equal keys found B1, B2, A: the loop's exchanges end with A, B2, B1.
        {"tie order of the exchange loop",
         {"APSET007.LPG=B", "APSET003.LPG=B", "APSET010.LPG=A"},
         {"APSET010.LPG -> APSET001.LPG", "APSET003.LPG -> APSET002.LPG",
          "APSET007.LPG -> APSET003.LPG"}},
        {"gaps close",
         {"SUPSET17.LPG=Organ", "SUPSET03.LPG=Flute"},
         {"SUPSET03.LPG -> SUPSET01.LPG", "SUPSET17.LPG -> SUPSET02.LPG"}},
        {"types numbered apart in one shared order",
         {"SUPSET09.LPG=Same", "EPSET004.EPG=Alpha", "ESONG002.EMR=Same", "ASONG005.LMR=Beta",
          "SUSONG07.LMR=Alpha"},
         {"EPSET004.EPG -> EPSET001.EPG", "SUSONG07.LMR -> SUSONG01.LMR",
          "ASONG005.LMR -> ASONG001.LMR", "SUPSET09.LPG -> SUPSET01.LPG",
          "ESONG002.EMR -> ESONG001.EMR"}},
        // Other files the patterns take are sorted with the rest, which moves ties, but keep
        // their names and take no number.
        {"other files keep their names",
         {"song.mpg=b", "photo.jpg=a", "Alpha.SMR=c", "SUPSET02.LPG=d"},
         {"photo.jpg =", "song.mpg =", "Alpha.SMR =", "SUPSET02.LPG -> SUPSET01.LPG"}},
        {"organ names in any letter case",
         {"supset05.lpg=b", "Apset002.lpg=a"},
         {"Apset002.lpg -> APSET001.LPG", "supset05.lpg -> SUPSET01.LPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is empty, so no name on the stick blocks a new name here.
        EXPECT_EQ(outcome(makeSortPlan(listing(c.listed), {})), c.expected);
    }
}

TEST(SortPlan, NumbersRunOnPastTheOrgansRange) {
    QStringList listed;
    for (int i = 1; i <= 41; ++i)
        listed << QStringLiteral("SUPSET%1.LPG=Name %2").arg(i, 2, 10, QChar('0')).arg(i + 100);
    for (int i = 1; i <= 251; ++i)
        listed << QStringLiteral("APSET%1.LPG=Name %2").arg(i, 3, 10, QChar('0')).arg(i + 1000);
    const SortPlan plan = makeSortPlan(listing(listed), {});
    QStringList newNames;
    for (const SortRow& row : plan.rows) newNames << row.newName;
    EXPECT_TRUE(newNames.contains("SUPSET41.LPG"));
    EXPECT_TRUE(newNames.contains("APSET251.LPG"));
    EXPECT_EQ(plan.movingCount(), 0);  // already in order
}

TEST(SortPlan, GivesEveryMovingFileAFreeTemporaryAndAUniqueWorkName) {
    const SortPlan plan =
        makeSortPlan(listing({"SUPSET02.LPG=Same", "SUPSET01.LPG=Same", "SUPSET03.LPG=A/B"}),
                     {"SUPSET01.LPG", "SUPSET02.LPG", "SUPSET03.LPG", "~qs00001.tmp"});
    QStringList work, temps;
    for (const SortRow& row : plan.rows) {
        work << row.workName;
        if (row.moves()) temps << row.tempName;
    }
    // The slash in "A/B" is replaced so the work name stays one entry, and the two "Same" keys get
    // distinct work names through the " (1)" suffix.
    EXPECT_EQ(work, QStringList({QString("AØB.SPG"), "Same (1).SPG", "Same.SPG"}));
    EXPECT_EQ(temps, QStringList({"~QS00002.TMP", "~QS00003.TMP", "~QS00004.TMP"}));
    // No name is blocked, because each name taken on the stick belongs to a listed file or is a
    // temporary.
    EXPECT_TRUE(plan.blockedNames.isEmpty());
}

TEST(SortPlan, RefusesNewNamesThatFilesItDoesNotSortAlreadyBear) {
    // A hidden preset the listing leaves out still holds its name on the stick.
    const SortPlan plan = makeSortPlan(listing({"SUPSET07.LPG=Only"}),
                                       {"SUPSET07.LPG", "supset01.lpg", "SUPSET02.LPG"});
    EXPECT_EQ(plan.blockedNames, QStringList({"SUPSET01.LPG"}));
}

TEST(ExchangeOrder, HearsEachOuterRowOnce) {
    QList<qsizetype> rows;
    // Four rows give three callbacks: the last row has nothing left to exchange with.
    exchangeOrder({"c", "b", "a", "d"}, [&](qsizetype row) { rows << row; });
    EXPECT_EQ(rows, QList<qsizetype>({0, 1, 2}));
}

TEST(PercentText, RoundsAHalfUp) {
    const struct {
        qint64 part, whole;
        const char* text;
    } cases[] = {{1, 3, "33%"},  {2, 3, "67%"},  {1, 8, "13%"},
                 {1, 200, "1%"}, {3, 3, "100%"}, {0, 0, "0%"}};
    for (const auto& c : cases) EXPECT_EQ(percentText(c.part, c.whole), c.text);
}

// A journal as a run writes it while placing.
SortJournal placingJournal() {
    SortJournal journal;
    // A tab in the volume name checks that the stick's fields are escaped as well as the rows.
    journal.stick = {"E", "1A2B3C4D", "MY\tSTICK", "/media/u/MY STICK/QUORIN"};
    journal.stage = SortJournal::Stage::Placing;
    // The key holds a tab, a line break and a percent sign, the characters the journal's text must
    // escape to stay one field on one line.
    journal.rows.push_back({"SUPSET02.LPG",
                            "Tab\tand\nline %",
                            "Tab_and_line %.SPG",
                            "SUPSET01.LPG",
                            "~QS00001.TMP",
                            {64769, 1234567, 4096, 1700000000123}});
    journal.rows.push_back({"SUPSET01.LPG",
                            "Cello",
                            "Cello.SPG",
                            "SUPSET02.LPG",
                            "~QS00002.TMP",
                            {64769, 1234568, 100, 1700000000000}});
    return journal;
}

TEST(SortJournal, ReadsBackWhatItWroteWhateverTheNamesHold) {
    const SortJournal journal = placingJournal();
    const auto back = SortJournal::fromText(journal.toText());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->stick, journal.stick);
    EXPECT_EQ(back->stage, SortJournal::Stage::Placing);
    ASSERT_EQ(back->rows.size(), 2u);
    EXPECT_EQ(back->rows[0].key, "Tab\tand\nline %");
    EXPECT_EQ(back->rows[0].workName, "Tab_and_line %.SPG");
    EXPECT_EQ(back->rows[0].tempName, "~QS00001.TMP");
    EXPECT_EQ(back->rows[0].newName, "SUPSET01.LPG");
    EXPECT_EQ(back->rows[0].file, journal.rows[0].file);
}

TEST(SortJournal, RefusesACutOrForeignText) {
    SortJournal journal = placingJournal();
    const QByteArray text = journal.toText();
    // Four bytes cut from the end break the checksum line, "notes\n" is no journal at all, and an
    // unknown stage word is refused.
    EXPECT_FALSE(SortJournal::fromText(text.left(text.size() - 4)).has_value());
    EXPECT_FALSE(SortJournal::fromText("notes\n").has_value());
    EXPECT_FALSE(SortJournal::fromText(QByteArray(text).replace("placing", "resting")).has_value());
}

// Each text is sealed with a checksum that matches, so that only what it holds refuses it.
TEST(SortJournal, RefusesNamesThatAreNoPlainEntryAndRowsThatDisagree) {
    using Row = sortplan::SortRow;
    const struct {
        const char* what;
        std::function<void(SortJournal&)> change;
    } changes[] = {
        {"work name with a slash", [](SortJournal& j) { j.rows[0].workName = "../precious.txt"; }},
        {"new name leading out",
         [](SortJournal& j) { j.rows[0].newName = "../../home/Documents/letter.txt"; }},
        {"old name with a slash", [](SortJournal& j) { j.rows[0].oldName = "a/SUPSET02.LPG"; }},
        {"temporary name with a back slash",
         [](SortJournal& j) { j.rows[0].tempName = "..\\~QS00001.TMP"; }},
        {"work name \".\"", [](SortJournal& j) { j.rows[0].workName = "."; }},
        {"work name \"..\"", [](SortJournal& j) { j.rows[0].workName = ".."; }},
        {"empty temporary name", [](SortJournal& j) { j.rows[0].tempName = ""; }},
        {"NUL in a name",
         [](SortJournal& j) { j.rows[0].workName = QStringLiteral("Bass") + QChar(0) + ".SPG"; }},
        {"control character in a name",
         [](SortJournal& j) { j.rows[0].tempName = QStringLiteral("~QS\x01.TMP"); }},
        {"two rows with one new name", [](SortJournal& j) { j.rows[1].newName = "supset01.lpg"; }},
        {"two rows with one work name",
         [](SortJournal& j) { j.rows[1].workName = j.rows[0].workName; }},
        {"a temporary name that a row ends with",
         [](SortJournal& j) { j.rows[1].tempName = "SUPSET01.LPG"; }},
        {"a row that renames nothing", [](SortJournal& j) { j.rows[0].newName = "SUPSET02.LPG"; }},
        {"a new name of none of the organ's forms",
         [](SortJournal& j) { j.rows[0].newName = "notes.txt"; }},
        {"the journal's own name as a work name",
         [](SortJournal& j) { j.rows[0].workName = kSortJournalName; }},
        {"no rows", [](SortJournal& j) { j.rows.clear(); }},
        {"a file not known while renaming",
         [](SortJournal& j) {
             // While renaming, every row must name the file it follows, so an empty identity is
             // refused.
             j.stage = SortJournal::Stage::Renaming;
             j.rows[1].file = {};
         }},
    };
    // The untouched journal is accepted, so each refusal below comes from its change alone.
    ASSERT_TRUE(SortJournal::fromText(placingJournal().toText()).has_value());
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        SortJournal journal = placingJournal();
        c.change(journal);
        EXPECT_FALSE(SortJournal::fromText(journal.toText()).has_value());
    }
    // A file need not be known while the copies are made: the stick is not touched yet.
    SortJournal copying = placingJournal();
    // In the Copying stage the same empty identity is accepted.
    copying.stage = SortJournal::Stage::Copying;
    copying.rows[0].file = Row{}.file;
    EXPECT_TRUE(SortJournal::fromText(copying.toText()).has_value());
}

TEST(SortJournal, RefusesEscapesItDoesNotWriteAndAMissingOrWrongChecksum) {
    const QByteArray body = placingJournal().toText();
    // The text ends in '\n', so searching from two bytes before the end finds the break before the
    // checksum line; the body keeps everything up to and including it.
    const QByteArray unsealedBody = body.left(body.lastIndexOf('\n', body.size() - 2) + 1);
    ASSERT_TRUE(SortJournal::fromText(SortJournal::sealed(unsealedBody)).has_value());
    // Each broken escape is sealed again, so only the escape itself can cause the refusal.
    for (const char* broken : {"%@0", "%4", "%", "%G1", "Cello%.SPG"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(SortJournal::fromText(
                         SortJournal::sealed(
                             QByteArray(unsealedBody)
                                 .replace("\tCello.SPG\t", QByteArray("\t") + broken + "\t")))
                         .has_value());
    }
    EXPECT_FALSE(SortJournal::fromText(unsealedBody).has_value());
    EXPECT_FALSE(SortJournal::fromText(QByteArray(body).replace("Cello", "Celli")).has_value());
    // A row after the checksum line is refused, so the checksum must be the last line.
    EXPECT_FALSE(SortJournal::fromText(body + "row\n").has_value());
}

}  // namespace
}  // namespace qzn::test
