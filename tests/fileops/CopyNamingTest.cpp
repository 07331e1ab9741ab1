/*
 * Checks decideCopyName, which picks a copy's target name from the copy direction, the source
 * name, a lazily read stored name, the target folder's entries and the numbering setting, and
 * updates a run state as it goes. expectRow runs one table row with a fresh state under the
 * settings 0 and 2, which restart the numbering, and 1, which continues it. For each it checks the
 * name or pass-over, the organ-range flag, the running number afterwards, the duplicates added and
 * how often the stored name was read. expectRun instead threads one state and one growing entry
 * list through a whole selection, as a paste does.
 */
#include <gtest/gtest.h>

#include "fileops/core/CopyNaming.h"

namespace qzn::test {
namespace {

using namespace organnames;

constexpr auto RIGHT = CopyDirection::Right;
constexpr auto LEFT = CopyDirection::Left;
constexpr auto DIFF = CopyDirection::Diff;
constexpr auto SAME = CopyDirection::SameFolder;

// What one file comes to under one numbering setting. A null name: passed over.
struct Outcome {
    // The expected target name; null means the file is passed over with SeriesUnknown.
    const char* name;
    // The running number the state holds after this file.
    int runningNumber;
    // Duplicates this file adds on top of kStartDuplicates; each taken candidate name counts one.
    int duplicatesAdded;
    // Whether the chosen organ number lies past the organ's range.
    bool beyondRange = false;
};

struct Row {
    // Row fields feed decideCopyName directly; restart and carryOn give the expected outcome under
    // each kind of setting.
    CopyDirection direction;
    const char* source;
    // A null stored name also makes expectRow require that the reader is never called; a non-null
    // one must be read exactly once.
    const char* stored;  // what the file's content holds; null: must not be read
    QStringList entries;
    // The state's running number before this file.
    int runningNumberBefore;
    Outcome restart;
    Outcome carryOn;
};

// Starting from 3 rather than 0 shows decideCopyName adds to the duplicate count instead of
// setting it.
constexpr int kStartDuplicates = 3;

void expectRow(const Row& row, int numberSeq, const Outcome& expected) {
    // Labels any failure with the source name and setting, since each row is checked three times.
    SCOPED_TRACE(testing::Message() << row.source << " NumberSeq " << numberSeq);
    int reads = 0;
    // Counts its calls so the test can prove the file's content is read only when a stored name is
    // needed.
    const StoredNameReader stored = [&] {
        ++reads;
        return QString::fromUtf8(row.stored ? row.stored : "");
    };
    CopyRunState state{row.runningNumberBefore, kStartDuplicates};
    const NamingDecision decision =
        decideCopyName(row.direction, QString::fromUtf8(row.source), stored,
                       EntryNames(row.entries), numberSeq, state);
    // A row either names a target or expects a pass-over; a pass-over must carry no name and the
    // SeriesUnknown reason.
    if (expected.name) {
        ASSERT_TRUE(decision.targetName.has_value());
        EXPECT_EQ(*decision.targetName, QString::fromUtf8(expected.name));
    } else {
        EXPECT_FALSE(decision.targetName.has_value());
        EXPECT_EQ(decision.reason, PassOverReason::SeriesUnknown);
    }
    EXPECT_EQ(decision.beyondOrganRange, expected.beyondRange);
    EXPECT_EQ(state.RunningNumber, expected.runningNumber);
    EXPECT_EQ(state.DuplicateCount, kStartDuplicates + expected.duplicatesAdded);
    EXPECT_EQ(reads, row.stored ? 1 : 0);
}

// Restart is any setting but 1; continue is exactly 1.
void expectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // 0 and 2 both restart, so both must give the same outcome.
        expectRow(row, 0, row.restart);
        expectRow(row, 2, row.restart);
        expectRow(row, 1, row.carryOn);
    }
}

// Builds the organ names prefix plus a two-digit, zero-padded number plus .LPG;
// organSlots("SUPSET", 1, 3) gives SUPSET01.LPG, SUPSET02.LPG and SUPSET03.LPG.
QStringList organSlots(const char* prefix, int first, int last) {
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QStringLiteral("%1%2.LPG")
                     .arg(QLatin1String(prefix))
                     .arg(n, 2, 10, QLatin1Char('0'));
    return names;
}

// Continuing from 4 gives a computer name the number 5, but an organ name counts on from its own
// number, so SUPSET05.LPG becomes SUPSET06.LPG even with 9 before. ESONG250 goes to 251 and is
// flagged beyond range. Among taken names, supset02.lpg blocks SUPSET02 despite case, while
// SUSONG03.LMR of another series does not block SUPSET03. With 1 to 99 taken, the name grows a
// third digit, SUPSET100.LPG.
TEST(CopyNaming, ToTheStickPresetsAndRecordingsTakeOrganNumbers) {
    expectRows({
        // Computer names: the series is the extension's first letter.
        {RIGHT, "Strings.SPG", nullptr, {}, 4, {"SUPSET01.LPG", 1, 0}, {"SUPSET05.LPG", 5, 0}},
        {RIGHT, "Organ.APG", nullptr, {}, 4, {"APSET001.LPG", 1, 0}, {"APSET005.LPG", 5, 0}},
        {RIGHT, "Brass.EPG", nullptr, {}, 4, {"EPSET001.EPG", 1, 0}, {"EPSET005.EPG", 5, 0}},
        {RIGHT, "Song.SMR", nullptr, {}, 4, {"SUSONG01.LMR", 1, 0}, {"SUSONG05.LMR", 5, 0}},
        {RIGHT, "Song.AMR", nullptr, {}, 4, {"ASONG001.LMR", 1, 0}, {"ASONG005.LMR", 5, 0}},
        {RIGHT, "Song.EMR", nullptr, {}, 4, {"ESONG001.EMR", 1, 0}, {"ESONG005.EMR", 5, 0}},
        {RIGHT, "strings.spg", nullptr, {}, 4, {"SUPSET01.LPG", 1, 0}, {"SUPSET05.LPG", 5, 0}},
        {RIGHT, ".SPG", nullptr, {}, 4, {"SUPSET01.LPG", 1, 0}, {"SUPSET05.LPG", 5, 0}},
        // Organ names: continuing counts on from the file's own number.
        {RIGHT, "SUPSET05.LPG", nullptr, {}, 9, {"SUPSET01.LPG", 1, 0}, {"SUPSET06.LPG", 6, 0}},
        {RIGHT, "APSET123.LPG", nullptr, {}, 9, {"APSET001.LPG", 1, 0}, {"APSET124.LPG", 124, 0}},
        {RIGHT, "EPSET007.EPG", nullptr, {}, 9, {"EPSET001.EPG", 1, 0}, {"EPSET008.EPG", 8, 0}},
        {RIGHT, "SUSONG02.LMR", nullptr, {}, 9, {"SUSONG01.LMR", 1, 0}, {"SUSONG03.LMR", 3, 0}},
        {RIGHT, "ASONG010.LMR", nullptr, {}, 9, {"ASONG001.LMR", 1, 0}, {"ASONG011.LMR", 11, 0}},
        {RIGHT,
         "ESONG250.EMR",
         nullptr,
         {},
         9,
         {"ESONG001.EMR", 1, 0},
         {"ESONG251.EMR", 251, 0, true}},
        // Stored-name files that only contain a prefix are computer names.
        {RIGHT,
         "UPSET STRINGS.SPG",
         nullptr,
         {},
         4,
         {"SUPSET01.LPG", 1, 0},
         {"SUPSET05.LPG", 5, 0}},
        {RIGHT, "ASONG OF JOY.AMR", nullptr, {}, 4, {"ASONG001.LMR", 1, 0}, {"ASONG005.LMR", 5, 0}},
        // Taken numbers are skipped without being counted as duplicates.
        {RIGHT,
         "Strings.SPG",
         nullptr,
         {"SUPSET01.LPG", "supset02.lpg", "SUSONG03.LMR"},
         0,
         {"SUPSET03.LPG", 3, 0},
         {"SUPSET03.LPG", 3, 0}},
        {RIGHT,
         "Strings.SPG",
         nullptr,
         organSlots("SUPSET", 1, 40),
         0,
         {"SUPSET41.LPG", 41, 0, true},
         {"SUPSET41.LPG", 41, 0, true}},
        {RIGHT,
         "Strings.SPG",
         nullptr,
         organSlots("SUPSET", 1, 99),
         0,
         {"SUPSET100.LPG", 100, 0, true},
         {"SUPSET100.LPG", 100, 0, true}},
    });
}

// LPG and LMR files without a valid organ name are passed over, including lower case, a mismatched
// series and extension, and a single digit. Each still advances the running number: restart leaves
// 1, and continuing from 4 leaves 5.
TEST(CopyNaming, ToTheStickSharedExtensionsWithoutOrganNamesArePassedOver) {
    expectRows({
        {RIGHT, "Strings.LPG", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {RIGHT, "Song.LMR", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {RIGHT, "supset01.lpg", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {RIGHT, "EPSET001.LPG", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {RIGHT, "SUPSET1.LPG", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
    });
}

// Other files keep their stem and get an upper-cased extension. On a clash the suffix is the
// number the file would take, and the running number moves one past it: with SONG.MP3 taken and 4
// before, continuing gives song (5).MP3 and 6. With both SONG.MP3 and song (1).MP3 taken, each
// taken candidate adds a duplicate, so song (2).MP3 adds 2.
TEST(CopyNaming, ToTheStickOtherFilesKeepTheirNames) {
    expectRows({
        {RIGHT, "song.mp3", nullptr, {}, 4, {"song.MP3", 1, 0}, {"song.MP3", 5, 0}},
        {RIGHT,
         "song.mp3",
         nullptr,
         {"SONG.MP3"},
         4,
         {"song (1).MP3", 2, 1},
         {"song (5).MP3", 6, 1}},
        {RIGHT,
         "song.mp3",
         nullptr,
         {"SONG.MP3", "song (1).MP3"},
         0,
         {"song (2).MP3", 3, 2},
         {"song (2).MP3", 3, 2}},
        {RIGHT, "notes.text", nullptr, {}, 0, {"notes.TEXT", 1, 0}, {"notes.TEXT", 1, 0}},
        {RIGHT, "README", nullptr, {"readme"}, 0, {"README (1)", 2, 1}, {"README (1)", 2, 1}},
        {RIGHT, "StringsSPG", nullptr, {}, 0, {"StringsSPG", 1, 0}, {"StringsSPG", 1, 0}},
        {RIGHT, "Strings.XPG", nullptr, {}, 0, {"Strings.XPG", 1, 0}, {"Strings.XPG", 1, 0}},
    });
}

// The series fixes the extension the stored name gets: SUPSET gives SPG, APSET APG, EPSET EPG,
// SUSONG SMR, ASONG AMR and ESONG EMR. Continuing sets the running number one past the file's own,
// so SUPSET03 leaves 4 and uses (4) on a clash. With strings.spg and Strings (1).SPG taken,
// restart steps to (2) for two duplicates, while continuing meets only the base clash. The same
// stem with another extension is no clash.
TEST(CopyNaming, ToTheComputerOrganFilesGetTheirStoredNames) {
    expectRows({
        {LEFT, "SUPSET03.LPG", "Strings", {}, 0, {"Strings.SPG", 1, 0}, {"Strings.SPG", 4, 0}},
        {LEFT, "APSET123.LPG", "Strings", {}, 0, {"Strings.APG", 1, 0}, {"Strings.APG", 124, 0}},
        {LEFT, "EPSET001.EPG", "Strings", {}, 0, {"Strings.EPG", 1, 0}, {"Strings.EPG", 2, 0}},
        {LEFT,
         "SUSONG05.LMR",
         "Night Song",
         {},
         0,
         {"Night Song.SMR", 1, 0},
         {"Night Song.SMR", 6, 0}},
        {LEFT,
         "ASONG005.LMR",
         "Night Song",
         {},
         0,
         {"Night Song.AMR", 1, 0},
         {"Night Song.AMR", 6, 0}},
        {LEFT,
         "ESONG005.EMR",
         "Night Song",
         {},
         0,
         {"Night Song.EMR", 1, 0},
         {"Night Song.EMR", 6, 0}},
        // An E extension needs no organ name: its series is its own.
        {LEFT, "Brass.EPG", "Low Brass", {}, 4, {"Low Brass.EPG", 1, 0}, {"Low Brass.EPG", 5, 0}},
        {LEFT, "take.emr", "Night Song", {}, 4, {"Night Song.EMR", 1, 0}, {"Night Song.EMR", 5, 0}},
        // The clash suffix numbers the stored name from the running number.
        {LEFT,
         "SUPSET03.LPG",
         "Strings",
         {"Strings.SPG"},
         0,
         {"Strings (1).SPG", 2, 1},
         {"Strings (4).SPG", 5, 1}},
        {LEFT,
         "SUPSET03.LPG",
         "Strings",
         {"strings.spg", "Strings (1).SPG"},
         0,
         {"Strings (2).SPG", 3, 2},
         {"Strings (4).SPG", 5, 1}},
        {LEFT,
         "SUPSET03.LPG",
         "Strings",
         {"Strings.APG", "Strings.SMR"},
         0,
         {"Strings.SPG", 1, 0},
         {"Strings.SPG", 4, 0}},
        {LEFT,
         "SUPSET03.LPG",
         "Mr. Piano",
         {"Mr. Piano.SPG"},
         0,
         {"Mr. Piano (1).SPG", 2, 1},
         {"Mr. Piano (4).SPG", 5, 1}},
        {LEFT,
         "SUPSET03.LPG",
         "Bass: Low?",
         {},
         0,
         {"Bass\u00A8 Low\u00BF.SPG", 1, 0},
         {"Bass\u00A8 Low\u00BF.SPG", 4, 0}},
        // A blank stored name would leave the extension alone, a hidden file.
        {LEFT, "SUPSET03.LPG", "", {}, 0, {"_.SPG", 1, 0}, {"_.SPG", 4, 0}},
        {LEFT, "SUPSET03.LPG", "   ", {}, 0, {"_.SPG", 1, 0}, {"_.SPG", 4, 0}},
        // A stored name that starts with a point would give a hidden file.
        {LEFT,
         "APSET001.LPG",
         ".hidden",
         {},
         0,
         {"\u00B7hidden.APG", 1, 0},
         {"\u00B7hidden.APG", 2, 0}},
    });
}

// Copying to the computer keeps computer names, even UPSET STRINGS.SPG. LPG and LMR files without
// organ names are still passed over, and a README with no clash keeps its name.
TEST(CopyNaming, ToTheComputerOtherFilesKeepTheirNamesAndUnknownSeriesArePassedOver) {
    expectRows({
        {LEFT, "Strings.LPG", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {LEFT, "Song.LMR", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {LEFT, "supset01.lpg", nullptr, {}, 4, {nullptr, 1, 0}, {nullptr, 5, 0}},
        {LEFT,
         "song.mp3",
         nullptr,
         {"song.MP3"},
         4,
         {"song (1).MP3", 2, 1},
         {"song (5).MP3", 6, 1}},
        {LEFT, "Strings.SPG", nullptr, {}, 4, {"Strings.SPG", 1, 0}, {"Strings.SPG", 5, 0}},
        {LEFT,
         "UPSET STRINGS.SPG",
         nullptr,
         {},
         4,
         {"UPSET STRINGS.SPG", 1, 0},
         {"UPSET STRINGS.SPG", 5, 0}},
        {LEFT, "notes.text", nullptr, {}, 0, {"notes.TEXT", 1, 0}, {"notes.TEXT", 1, 0}},
        {LEFT, "README", nullptr, {}, 0, {"README", 1, 0}, {"README", 1, 0}},
    });
}

// Between computer folders an organ name still becomes its stored name, but Strings.LPG and
// supset01.lpg are kept as ordinary files instead of being passed over. A computer name such as
// Mr. Piano.SPG keeps every point, and its clash suffix follows the setting: (1) on restart, (5)
// when continuing from 4.
TEST(CopyNaming, BetweenComputerFoldersOrganNamesGetStoredNamesAndOthersKeepTheirs) {
    expectRows({
        {DIFF, "SUPSET03.LPG", "Strings", {}, 0, {"Strings.SPG", 1, 0}, {"Strings.SPG", 4, 0}},
        {DIFF, "APSET003.LPG", "Strings", {}, 0, {"Strings.APG", 1, 0}, {"Strings.APG", 4, 0}},
        {DIFF, "EPSET003.EPG", "Strings", {}, 0, {"Strings.EPG", 1, 0}, {"Strings.EPG", 4, 0}},
        {DIFF, "SUSONG03.LMR", "Song", {}, 0, {"Song.SMR", 1, 0}, {"Song.SMR", 4, 0}},
        {DIFF, "ASONG003.LMR", "Song", {}, 0, {"Song.AMR", 1, 0}, {"Song.AMR", 4, 0}},
        {DIFF, "ESONG003.EMR", "Song", {}, 0, {"Song.EMR", 1, 0}, {"Song.EMR", 4, 0}},
        {DIFF,
         "SUPSET03.LPG",
         "Strings",
         {"Strings.SPG"},
         0,
         {"Strings (1).SPG", 2, 1},
         {"Strings (4).SPG", 5, 1}},
        // Computer names keep every point of the stored name.
        {DIFF, "Mr. Piano.SPG", nullptr, {}, 4, {"Mr. Piano.SPG", 1, 0}, {"Mr. Piano.SPG", 5, 0}},
        {DIFF,
         "Mr. Piano.SPG",
         nullptr,
         {"MR. PIANO.SPG"},
         4,
         {"Mr. Piano (1).SPG", 2, 1},
         {"Mr. Piano (5).SPG", 6, 1}},
        {DIFF, "strings.spg", nullptr, {}, 0, {"strings.SPG", 1, 0}, {"strings.SPG", 1, 0}},
        // Within one side an LPG file without an organ name is an ordinary file.
        {DIFF, "Strings.LPG", nullptr, {}, 0, {"Strings.LPG", 1, 0}, {"Strings.LPG", 1, 0}},
        {DIFF, "supset01.lpg", nullptr, {}, 0, {"supset01.LPG", 1, 0}, {"supset01.LPG", 1, 0}},
        {DIFF,
         "song.mp3",
         nullptr,
         {"song.MP3"},
         0,
         {"song (1).MP3", 2, 1},
         {"song (1).MP3", 2, 1}},
        {DIFF, "notes.text", nullptr, {}, 0, {"notes.TEXT", 1, 0}, {"notes.TEXT", 1, 0}},
        {DIFF, "README", nullptr, {}, 0, {"README", 1, 0}, {"README", 1, 0}},
    });
}

// Beside the source the setting and the 7 before are ignored. Stored-name extensions such as SPG
// start their suffix at (1), while other files, LPG among them, start at (0). Organ names take the
// lowest free number from 0, and only the taken numbers passed on the way count: with SUPSET00 and
// supset01 taken, SUPSET02.LPG adds 2. With 0 to 40 taken, SUPSET41 adds 41 and is beyond range.
TEST(CopyNaming, DuplicatesBesideTheSourceNumberFromZeroWhateverTheSetting) {
    expectRows({
        {SAME,
         "Strings.SPG",
         nullptr,
         {"Strings.SPG"},
         7,
         {"Strings (1).SPG", 1, 1},
         {"Strings (1).SPG", 1, 1}},
        {SAME,
         "Strings.SPG",
         nullptr,
         {"Strings.SPG", "strings (1).spg"},
         7,
         {"Strings (2).SPG", 2, 2},
         {"Strings (2).SPG", 2, 2}},
        {SAME,
         "Mr. Piano.SPG",
         nullptr,
         {"Mr. Piano.SPG"},
         7,
         {"Mr. Piano (1).SPG", 1, 1},
         {"Mr. Piano (1).SPG", 1, 1}},
        {SAME,
         "strings.spg",
         nullptr,
         {"strings.spg"},
         7,
         {"strings (1).SPG", 1, 1},
         {"strings (1).SPG", 1, 1}},
        {SAME,
         "song.mp3",
         nullptr,
         {"song.mp3"},
         7,
         {"song (0).MP3", 1, 1},
         {"song (0).MP3", 1, 1}},
        {SAME,
         "song.mp3",
         nullptr,
         {"song.mp3", "song (0).MP3"},
         7,
         {"song (1).MP3", 2, 2},
         {"song (1).MP3", 2, 2}},
        {SAME, "README", nullptr, {"README"}, 7, {"README (0)", 1, 1}, {"README (0)", 1, 1}},
        {SAME, ".SPG", nullptr, {".SPG"}, 7, {" (1).SPG", 1, 1}, {" (1).SPG", 1, 1}},
        {SAME,
         "Strings.LPG",
         nullptr,
         {"Strings.LPG"},
         7,
         {"Strings (0).LPG", 1, 1},
         {"Strings (0).LPG", 1, 1}},
        // Organ names take the first free number from 0, each taken one counted.
        {SAME,
         "SUPSET05.LPG",
         nullptr,
         {"SUPSET05.LPG"},
         7,
         {"SUPSET00.LPG", 0, 0},
         {"SUPSET00.LPG", 0, 0}},
        {SAME,
         "SUPSET05.LPG",
         nullptr,
         {"SUPSET00.LPG", "supset01.lpg", "SUPSET05.LPG"},
         7,
         {"SUPSET02.LPG", 2, 2},
         {"SUPSET02.LPG", 2, 2}},
        {SAME,
         "APSET123.LPG",
         nullptr,
         {"APSET123.LPG"},
         7,
         {"APSET000.LPG", 0, 0},
         {"APSET000.LPG", 0, 0}},
        {SAME,
         "EPSET123.EPG",
         nullptr,
         {"EPSET123.EPG"},
         7,
         {"EPSET000.EPG", 0, 0},
         {"EPSET000.EPG", 0, 0}},
        {SAME,
         "SUSONG05.LMR",
         nullptr,
         {"SUSONG05.LMR"},
         7,
         {"SUSONG00.LMR", 0, 0},
         {"SUSONG00.LMR", 0, 0}},
        {SAME,
         "ASONG005.LMR",
         nullptr,
         {"ASONG005.LMR"},
         7,
         {"ASONG000.LMR", 0, 0},
         {"ASONG000.LMR", 0, 0}},
        {SAME,
         "ESONG005.EMR",
         nullptr,
         {"ESONG005.EMR"},
         7,
         {"ESONG000.EMR", 0, 0},
         {"ESONG000.EMR", 0, 0}},
        {SAME,
         "SUPSET05.LPG",
         nullptr,
         organSlots("SUPSET", 0, 40),
         7,
         {"SUPSET41.LPG", 41, 41, true},
         {"SUPSET41.LPG", 41, 41, true}},
    });
}

// A whole selection, each placed name joining the folder before the next file is named.
struct Step {
    const char* source;
    // A null target expects a pass-over, and nothing is added to the entries.
    const char* target;  // null: passed over
};

// One state and one entry list are shared by every step, and the stored-name reader always gives
// Strings. Each decided name joins the entries, so a later file sees it as taken.
void expectRun(CopyDirection direction, int numberSeq, const QStringList& entriesBefore,
               const std::vector<Step>& steps, int duplicates) {
    EntryNames entries(entriesBefore);
    CopyRunState state;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.source);
        const NamingDecision decision = decideCopyName(
            direction, QString::fromLatin1(step.source), [] { return QStringLiteral("Strings"); },
            entries, numberSeq, state);
        if (!step.target) {
            EXPECT_FALSE(decision.targetName.has_value());
            continue;
        }
        ASSERT_TRUE(decision.targetName.has_value());
        EXPECT_EQ(*decision.targetName, QString::fromLatin1(step.target));
        entries.add(*decision.targetName);
    }
    EXPECT_EQ(state.DuplicateCount, duplicates);
}

TEST(CopyNaming, ContinuingEveryFileOfTheSelectionAdvancesTheNumber) {
    // Continuing, song.mp3 takes number 1 while keeping its name, so the presets get 02 and 03. In
    // the second run the passed-over Strings.LPG still uses up 2, so b gets SUPSET03.
    expectRun(RIGHT, 1, {},
              {{"song.mp3", "song.MP3"}, {"a.SPG", "SUPSET02.LPG"}, {"b.SPG", "SUPSET03.LPG"}}, 0);
    expectRun(RIGHT, 1, {},
              {{"a.SPG", "SUPSET01.LPG"}, {"Strings.LPG", nullptr}, {"b.SPG", "SUPSET03.LPG"}}, 0);
}

TEST(CopyNaming, RestartingEveryFileSeeksFromOne) {
    // Restarting, each series seeks separately from 1. With SUPSET01 taken, the first file gets
    // SUPSET02 and Organ.SPG then finds that taken too and gets SUPSET03.
    expectRun(RIGHT, 0, {}, {{"Strings.SPG", "SUPSET01.LPG"}, {"Organ.APG", "APSET001.LPG"}}, 0);
    expectRun(RIGHT, 0, {"SUPSET01.LPG"},
              {{"Strings.SPG", "SUPSET02.LPG"}, {"Organ.SPG", "SUPSET03.LPG"}}, 0);
    // The duplicates add up across the run: the first file meets Strings.SPG for 1, the second
    // meets Strings.SPG and Strings (1).SPG for 2, giving 3.
    expectRun(LEFT, 0, {"Strings.SPG"},
              {{"SUPSET01.LPG", "Strings (1).SPG"}, {"SUPSET02.LPG", "Strings (2).SPG"}}, 3);
}

}  // namespace
}  // namespace qzn::test
