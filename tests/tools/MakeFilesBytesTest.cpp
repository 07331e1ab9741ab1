/*
 * Tests the helpers behind the maker of fake organ files: the fixed 52-byte content of each of the
 * six kinds, the file names, the parsing of the quantity typed in, the random serials and names,
 * the plan of which files to write, the search for a new folder, and the writing of a single file.
 * Randomness comes in through a draw source. scriptedDraws plays back given values, and a
 * one-value script keeps giving that value. seededDraw gives a repeatable sequence. File calls go
 * through a file-system object: either the real one or a FaultyFileSystem that fails a chosen
 * call.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>

#include "platform/text/core/RuntimeError.h"
#include "support/FaultyFileSystem.h"
#include "support/TestPlatform.h"
#include "thumbdrive/core/OrganFile.h"
#include "tools/MakeFilesFixture.h"

namespace qzn::test {
namespace {

namespace tf = testfiles;

TEST(MakeFilesBytes, EachKindsFileIsTheOrganHeaderTheNameAndItsTextIn52Bytes) {
    struct Case {
        size_t kind;
        const char* version;
        const char* text;
        const char* storedName;
        const char* fileVersion;
    } cases[] = {
        {0, " SEQ Ver2.0", "Preset ", "BOKAT's Preset", "2"},
        {1, " SEQ Ver3.0", "Preset ", "BOKAT's Preset", "3"},
        {2, " SEQ Ver4.0", "Preset ", "BOKAT's Preset", "4"},
        {3, " SEQ Ver2.0", "Song   ", "BOKAT's Song", "2"},
        {4, " SEQ Ver3.0", "Song   ", "BOKAT's Song", "3"},
        {5, " SEQ Ver4.0", "Song   ", "BOKAT's Song", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every kind gets the same name here, so only the version field and the text field differ
        // between cases.
        const QByteArray b = tf::fileBytes(tf::kKinds[c.kind], "BOKAT's ");
        ASSERT_EQ(b.size(), tf::kFileLength);
        EXPECT_EQ(b.left(4), QByteArray("\x5A\xA5\x16\x5F"));
        EXPECT_EQ(b.mid(4, 4), "    ");
        EXPECT_EQ(b.mid(8, 2), "S\\");
        EXPECT_EQ(b.mid(10, 6), "      ");
        EXPECT_EQ(b.mid(16, 5), "QORIN");
        // The version field is 11 bytes, offsets 21 to 31, and it includes its leading space.
        EXPECT_EQ(b.mid(21, 11), c.version);
        EXPECT_EQ(b.mid(32, 8), "BOKAT's ");
        EXPECT_EQ(b.mid(40, 7), c.text);
        EXPECT_EQ(b.mid(47, 3), "   ");
        // Bytes 50 and 51 end the line; the readers below are given only the first 50.
        EXPECT_EQ(b.mid(50, 2), "\r\n");
        // The program's own readers take it for an organ file.
        const QByteArray line = b.left(50);
        // The stored name joins the name and text fields and drops the trailing spaces: "BOKAT's "
        // and "Preset " give "BOKAT's Preset".
        EXPECT_EQ(organfile::storedNameFromLine(line), c.storedName);
        // The version comes back as the single digit of the version field.
        EXPECT_EQ(organfile::fileVersionFromLine(line), c.fileVersion);
    }
}

TEST(MakeFilesBytes, NamesHaveTheKindsDigitsAndAWiderNumberInFull) {
    struct Case {
        size_t kind;
        int number;
        const char* name;
    } cases[] = {
        {0, 1, "SUPSET01.LPG"},   {0, 40, "SUPSET40.LPG"},    {1, 7, "APSET007.LPG"},
        {2, 250, "EPSET250.EPG"}, {3, 9, "SUSONG09.LMR"},     {4, 12, "ASONG012.LMR"},
        {5, 300, "ESONG300.EMR"}, {1, 1000, "APSET1000.LPG"},
    };
    // SU kinds pad the number to two digits and the others to three; 1000 needs four digits and is
    // written in full, which gives "APSET1000".
    for (const Case& c : cases) EXPECT_EQ(tf::fileName(tf::kKinds[c.kind], c.number), c.name);
}

TEST(MakeFilesBytes, TheQuantitysWholePartCountsFrom0To999) {
    struct Case {
        const char* text;
        std::optional<int> quantity;
    } cases[] = {
        {"250", 250},
        {"0", 0},
        {"999", 999},
        {"250.7", 250},
        {" 12 ", 12},
        {"999.9", 999},
        {"9.5e1", 95},
        {"1000", std::nullopt},
        {"-1", std::nullopt},
        {"-0.5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    // parseQuantity takes the whole part of a number, with spaces allowed around it and exponents
    // allowed, so "9.5e1" gives 95. Anything that is not wholly a number gives nothing, and so
    // does anything negative (even "-0.5"), infinite, not a number, or 1000 and above (as "1e3"
    // is).
    for (const Case& c : cases) EXPECT_EQ(tf::parseQuantity(c.text), c.quantity) << c.text;
}

TEST(MakeFilesBytes, SerialsAndNamesAreDrawnAsTheirRulesSay) {
    // Per position: a first draw below 0.49 gives a digit from the second draw, 0.49 up to
    // 0.50 keeps the point without a second draw, 0.50 and above a letter A to F.
    EXPECT_EQ(tf::randomSerial(scriptedDraws({0.0, 0.35, 0.495, 0.6, 0.99, 0.489, 0.999, 0.5, 0.0,
                                              0.2, 0.9, 0.1, 0.5, 0.7, 0.34, 0.1})),
              "3.F9A95C");
    // A one-value script keeps giving 0.0 or 0.999, so every letter takes the first or the last
    // choice for its position; all three names alternate consonant and vowel across five letters
    // and end in "'s ".
    EXPECT_EQ(tf::randomName(scriptedDraws({0.0})), "BABAB's ");
    EXPECT_EQ(tf::randomName(scriptedDraws({0.999})), "ZUZUZ's ");
    EXPECT_EQ(tf::randomName(scriptedDraws({0.05, 0.2, 0.5, 0.65, 0.96})), "CENOZ's ");
}

// Sorts planned files into the six kinds by name prefix and extension. A file goes to the first
// kind that matches, and a file matching none is dropped.
std::vector<QStringList> namesByKind(const std::vector<tf::PlannedFile>& files) {
    std::vector<QStringList> byKind(6);
    for (const tf::PlannedFile& f : files)
        for (size_t k = 0; k < 6; ++k)
            if (f.name.startsWith(QLatin1String(tf::kKinds[k].prefix)) &&
                f.name.endsWith(QLatin1String(tf::kKinds[k].extension))) {
                byKind[k] << f.name;
                break;
            }
    return byKind;
}

// The names of one kind numbered 1 to last, which is the list a full run should give.
QStringList fullRange(size_t kind, int last) {
    QStringList names;
    for (int n = 1; n <= last; ++n) names << tf::fileName(tf::kKinds[kind], n);
    return names;
}

TEST(MakeFilesPlan, TheDesignChoicesGive40OwnSUPresetsAndAtMostTheQuantityOfTheRest) {
    // Default choices with a fixed seed, so the plan comes out the same on every run.
    const auto files = tf::planFiles({}, tf::seededDraw(20261215));
    const auto byKind = namesByKind(files);
    QStringList su = byKind[0];
    su.sort();
    // Sorting makes the check independent of the order the plan lists them in; each of the numbers
    // 1 to 40 appears once.
    EXPECT_EQ(su, fullRange(0, 40));
    EXPECT_EQ(byKind[3].size(), 40);
    EXPECT_EQ(byKind[1].size(), 250);
    EXPECT_EQ(byKind[2].size(), 250);
    EXPECT_EQ(byKind[4].size(), 250);
    EXPECT_EQ(byKind[5].size(), 250);
    // For the other kinds, each name lies within the numbers 1 to 250.
    for (size_t k : {1u, 2u, 4u, 5u})
        for (const QString& n : byKind[k])
            EXPECT_TRUE(fullRange(k, 250).contains(n)) << n.toStdString();
    // Every planned file carries the full kFileLength bytes of content.
    for (const tf::PlannedFile& f : files) EXPECT_EQ(f.bytes.size(), tf::kFileLength);
}

TEST(MakeFilesPlan, AFullListNumbersFromOneToTheQuantityAndSUStopsAt40) {
    struct Case {
        int quantity;
        int last;    // A and E
        int lastSU;  // both SU kinds
    } cases[] = {{250, 250, 40}, {300, 300, 40}, {12, 12, 12}, {0, 0, 0}};
    // SU kinds stop at 40 whenever the quantity is above it and follow the quantity below it; a
    // quantity of 0 plans nothing for any kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        tf::Choices choices;
        choices.fullList = true;
        choices.quantity = c.quantity;
        const auto byKind = namesByKind(tf::planFiles(choices, tf::seededDraw(1)));
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(byKind[k], fullRange(k, k == 0 || k == 3 ? c.lastSU : c.last)) << k;
    }
}

TEST(MakeFilesPlan, DrawsThatKeepRepeatingStillEndWithOwnNumbersAndBoundedQuantities) {
    tf::Choices choices;
    // Only the SU preset kind is ticked, so only its list is looked at.
    choices.kinds = {true, false, false, false, false, false};
    for (double r : {0.0, 0.5, 0.999}) {
        SCOPED_TRACE(r);
        // A source stuck on one value would draw the same number every time, yet the plan still
        // ends with each of the 40 numbers.
        QStringList su = namesByKind(tf::planFiles(choices, scriptedDraws({r})))[0];
        su.sort();
        EXPECT_EQ(su, fullRange(0, 40));
    }
    // A random quantity above 40 is drawn again for SU presets; a source that always gives
    // one ends with 40 all the same.
    choices.randomQuantity = true;
    choices.quantity = 999;
    EXPECT_EQ(namesByKind(tf::planFiles(choices, scriptedDraws({0.999})))[0].size(), 40);
    choices.quantity = 10;
    // With quantity 10 the same stuck draw gives 10 files, so the bound is the quantity itself
    // when that is below 40.
    EXPECT_EQ(namesByKind(tf::planFiles(choices, scriptedDraws({0.999})))[0].size(), 10);
    choices.quantity = 0;
    // Quantity 0 with draw 0.5 still gives one SU file.
    EXPECT_EQ(namesByKind(tf::planFiles(choices, scriptedDraws({0.5})))[0].size(), 1);
}

TEST(MakeFilesPlan, UntickedKindsWriteNothing) {
    tf::Choices choices;
    choices.kinds = {false, false, false, false, false, false};
    // With no kind ticked the plan is empty.
    EXPECT_TRUE(tf::planFiles(choices, tf::seededDraw(3)).empty());
    choices.kinds = {false, false, true, false, false, false};
    const auto byKind = namesByKind(tf::planFiles(choices, tf::seededDraw(3)));
    // With only kind 2 ticked there are 250 files of it and none of the rest.
    EXPECT_EQ(byKind[2].size(), 250);
    for (size_t k : {0u, 1u, 3u, 4u, 5u}) EXPECT_TRUE(byKind[k].isEmpty());
}

TEST(MakeFilesFolder, ATakenSerialIsDrawnAgainInAnyLetterCase) {
    QTemporaryDir parent;
    // The first serial drawn is "00000000", the second "11111111", then "22222222".
    const auto draws = [] {
        return scriptedDraws({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                              0.0, 0.0, 0.0, 0.0, 0.0, 0.1, 0.0, 0.1, 0.0, 0.1, 0.0, 0.1,
                              0.0, 0.1, 0.0, 0.1, 0.0, 0.1, 0.0, 0.1, 0.0, 0.2, 0.0, 0.2,
                              0.0, 0.2, 0.0, 0.2, 0.0, 0.2, 0.0, 0.2, 0.0, 0.2, 0.0, 0.2});
    };
    EXPECT_EQ(tf::makeNewFolder(parent.path(), draws(), realFileSystem(), realFileSystem()),
              parent.path() + "/FAKEPRFILES - 00000000");
    // The lower-case name takes serial 11111111, because the check ignores letter case; the search
    // therefore draws again and gets 22222222.
    writeFile(parent.path() + "/fakeprfiles - 11111111", "a file of that name");
    EXPECT_EQ(tf::makeNewFolder(parent.path(), draws(), realFileSystem(), realFileSystem()),
              parent.path() + "/FAKEPRFILES - 22222222");
    EXPECT_EQ(entriesOf(parent.path()),
              (QStringList{"FAKEPRFILES - 00000000", "FAKEPRFILES - 22222222",
                           "fakeprfiles - 11111111"}));
    // With every serial taken the search ends.
    try {
        // A one-value script gives 00000000 at every draw, and that serial is already taken, so
        // the search ends in FileAlreadyExists.
        tf::makeNewFolder(parent.path(), scriptedDraws({0.0}), realFileSystem(), realFileSystem());
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), Err::FileAlreadyExists);
    }
}

TEST(MakeFilesWrite, AFileGoesInPlaceWholeAndReplacesOneOfItsName) {
    QTemporaryDir folder;
    // The file name is the same but the bytes differ, so the second write can be told apart from
    // the first.
    const tf::PlannedFile first{"APSET001.LPG", tf::fileBytes(tf::kKinds[1], "BOKAT's ")};
    const tf::PlannedFile again{"APSET001.LPG", tf::fileBytes(tf::kKinds[1], "ZUZUZ's ")};
    tf::writeFile(folder.path(), first, realFileSystem());
    EXPECT_EQ(readFile(folder.path() + "/APSET001.LPG"), first.bytes);
    tf::writeFile(folder.path(), again, realFileSystem());
    EXPECT_EQ(readFile(folder.path() + "/APSET001.LPG"), again.bytes);
    // Only the file itself remains: replacing it leaves no second copy and no temporary beside it.
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"APSET001.LPG"});
}

// Each call the write makes, failing: the error is thrown, nothing stands under the real
// name and no temporary is left.
TEST(MakeFilesWrite, AFailingCallLeavesNoPartialFileAndNoTemporary) {
    using Op = FaultyFileSystem::Op;
    // Each of the four calls fails in turn with EIO, which reaches the caller as DeviceIOError.
    for (Op op : {Op::Open, Op::Write, Op::Close, Op::Rename}) {
        for (int nth : {1, 2}) {
            if (nth == 2 && op != Op::Open) continue;  // the folder's open, then the file's
            SCOPED_TRACE(FaultyFileSystem::name(op).toStdString() + " " + std::to_string(nth));
            QTemporaryDir folder;
            FaultyFileSystem fs;
            fs.failNth(op, nth, EIO);
            const tf::PlannedFile file{"EPSET001.EPG", tf::fileBytes(tf::kKinds[2], "BOKAT's ")};
            try {
                tf::writeFile(folder.path(), file, fs);
                ADD_FAILURE() << "no error";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), Err::DeviceIOError);
            }
            // The armed failure fired exactly once, so the error caught is the one set up here.
            EXPECT_EQ(fs.nthFailuresDone(), 1);
            // The folder is empty: nothing stands under the real name and no temporary is left
            // behind.
            EXPECT_TRUE(entriesOf(folder.path()).isEmpty())
                << entriesOf(folder.path()).join(",").toStdString();
        }
    }
}

}  // namespace
}  // namespace qzn::test
