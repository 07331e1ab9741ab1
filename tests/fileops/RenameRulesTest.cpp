/*
 * Checks the rename rules without any file system. It covers how an entry's name selects a rule
 * for the computer list or the thumbdrive list, and the prompt, starting text, extension and
 * length limit that come with that rule. It also covers how judgeNumber and judgeName turn a typed
 * answer into an outcome, notices and a new name, which typed names refusalOf rejects, and how the
 * fifteen-byte stored-name field is built and recognised. expectPlans and expectAnswers run each
 * table row under SCOPED_TRACE, so a failing row names its entry and answer. The constants near
 * the tables hold the exact notice texts the answers must produce.
 */
#include <gtest/gtest.h>

#include "fileops/core/RenameRules.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::test::rename_rules {
namespace {

using namespace renaming;

// Short aliases keep each table row readable on one or two lines.
constexpr auto Stored = Rule::StoredName;
constexpr auto Number = Rule::Number;
constexpr auto FileName = Rule::FileName;
constexpr auto Free = Rule::FreeName;

// One expected plan: the rule, the prompt, the text the box starts with, and the extension kept
// from the entry.
struct PlanCase {
    const char* entry;
    Rule rule;
    const char* prompt;
    const char* shownAtStart;
    const char* extension;
};

// Takes the plan function as a pointer, so the same checker serves both computerPlan and
// thumbdrivePlan.
void expectPlans(RenamePlan (*planOf)(const QString&), std::initializer_list<PlanCase> cases) {
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.entry);
        // Literals are read as UTF-8, because some rows hold characters outside ASCII.
        const RenamePlan plan = planOf(QString::fromUtf8(c.entry));
        EXPECT_EQ(plan.rule, c.rule);
        EXPECT_EQ(promptOf(plan), QString::fromUtf8(c.prompt));
        EXPECT_EQ(defaultTextOf(plan), QString::fromUtf8(c.shownAtStart));
        EXPECT_EQ(plan.extension, QString::fromUtf8(c.extension));
    }
}

// The extension runs from the first point. "ST. PAD.SPG" therefore has ". PAD.SPG", which is no
// organ kind, and falls to the file-name rule. The prompt shows the entry upper-cased. Numbered
// names start with their digits: SUPSET05 gives "05" and APSET123 gives "123". S series allow 01
// to 40, while A and E series allow 01 to 250.
TEST(RenamePlan, ComputerEntriesChooseTheirRuleByTheExtensionFromTheFirstPoint) {
    expectPlans(
        computerPlan,
        {
            {"STRINGS.SPG", Stored, "Enter a new NAME for \"STRINGS.SPG\".", "", ".SPG"},
            {"Warm.apg", Stored, "Enter a new NAME for \"WARM.APG\".", "", ".APG"},
            {"Song.smr", Stored, "Enter a new NAME for \"SONG.SMR\".", "", ".SMR"},
            {"Song.AMR", Stored, "Enter a new NAME for \"SONG.AMR\".", "", ".AMR"},
            {"EPSET001.EPG", Number, "Enter a new NUMBER (01 to 250) for \"EPSET001.EPG\".", "001",
             ".EPG"},
            {"Bright Piano.EPG", Stored, "Enter a new NAME for \"BRIGHT PIANO.EPG\".", "", ".EPG"},
            {"ESONG010.EMR", Number, "Enter a new NUMBER (01 to 250) for \"ESONG010.EMR\".", "010",
             ".EMR"},
            {"Ballad.EMR", Stored, "Enter a new NAME for \"BALLAD.EMR\".", "", ".EMR"},
            {"SUPSET05.LPG", Number, "Enter a new NUMBER (01 to 40) for \"SUPSET05.LPG\".", "05",
             ".LPG"},
            {"supset05.lpg", Number, "Enter a new NUMBER (01 to 40) for \"SUPSET05.LPG\".", "05",
             ".LPG"},
            {"APSET123.LPG", Number, "Enter a new NUMBER (01 to 250) for \"APSET123.LPG\".", "123",
             ".LPG"},
            {"SUSONG03.LMR", Number, "Enter a new NUMBER (01 to 40) for \"SUSONG03.LMR\".", "03",
             ".LMR"},
            {"ASONG007.LMR", Number, "Enter a new NUMBER (01 to 250) for \"ASONG007.LMR\".", "007",
             ".LMR"},
            // Only the first letter tells S from A.
            {"SOFT PADS.LPG", Number, "Enter a new NUMBER (01 to 40) for \"SOFT PADS.LPG\".", "AD",
             ".LPG"},
            // Neither S nor A: no series, so no number.
            {"BRIGHT.LPG", FileName,
             "Enter a new FILE NAME (18 Characters MAX) for \"BRIGHT.LPG\".", "", ".LPG"},
            {"Mellow.lmr", FileName,
             "Enter a new FILE NAME (18 Characters MAX) for \"MELLOW.LMR\".", "", ".LMR"},
            {"ST. PAD.SPG", FileName,
             "Enter a new FILE NAME (18 Characters MAX) for \"ST. PAD.SPG\".", "", ". PAD.SPG"},
            {"MY.SONG.SPG", FileName,
             "Enter a new FILE NAME (18 Characters MAX) for \"MY.SONG.SPG\".", "", ".SONG.SPG"},
            {"song.mp3", FileName, "Enter a new FILE NAME (18 Characters MAX) for \"SONG.MP3\".",
             "", ".MP3"},
            {"README", FileName, "Enter a new FILE NAME (18 Characters MAX) for \"README\".", "",
             ""},
        });
}

// Unlike the computer list, the thumbdrive prompt shows the entry as spelled, for example
// "esong005.emr". A number needs both the prefix and the extension of its own kind, or the entry
// is a free name. A free name starts from the text before the first point and keeps its extension
// upper-cased.
TEST(RenamePlan, ThumbdriveEntriesChooseByPrefixLetterAndAFittingExtension) {
    expectPlans(
        thumbdrivePlan,
        {
            {"SUPSET12.LPG", Number, "Enter a new NUMBER (01 to 40) for \"SUPSET12.LPG\".", "12",
             ".LPG"},
            {"APSET010.LPG", Number, "Enter a new NUMBER (01 to 250) for \"APSET010.LPG\".", "010",
             ".LPG"},
            {"EPSET001.EPG", Number, "Enter a new NUMBER (01 to 250) for \"EPSET001.EPG\".", "001",
             ".EPG"},
            {"SUSONG03.LMR", Number, "Enter a new NUMBER (01 to 40) for \"SUSONG03.LMR\".", "03",
             ".LMR"},
            {"ASONG001.LMR", Number, "Enter a new NUMBER (01 to 250) for \"ASONG001.LMR\".", "001",
             ".LMR"},
            {"esong005.emr", Number, "Enter a new NUMBER (01 to 250) for \"esong005.emr\".", "005",
             ".EMR"},
            // A numbered name with another kind's or another file's extension is no organ file.
            {"SUPSET01.MP3", Free, "Enter a new name for \"SUPSET01.MP3\".", "SUPSET01", ".MP3"},
            {"ASONGBOOK.MP3", Free, "Enter a new name for \"ASONGBOOK.MP3\".", "ASONGBOOK", ".MP3"},
            {"SUPSET01.EPG", Free, "Enter a new name for \"SUPSET01.EPG\".", "SUPSET01", ".EPG"},
            {"ESONG001.LMR", Free, "Enter a new name for \"ESONG001.LMR\".", "ESONG001", ".LMR"},
            {"song.mp3", Free, "Enter a new name for \"song.mp3\".", "song", ".MP3"},
            {"tune.mid", Free, "Enter a new name for \"tune.mid\".", "tune", ".MID"},
            {"notes.txt", Free, "Enter a new name for \"notes.txt\".", "notes", ".TXT"},
            {"My.Song.mp3", Free, "Enter a new name for \"My.Song.mp3\".", "My", ".SONG.MP3"},
            {"README", Free, "Enter a new name for \"README\".", "README", ""},
        });
}

// On the thumbdrive only exactly ".MP3" and ".MID" get 18. "My.Song.mp3" has the extension
// ".SONG.MP3" and so gets 254. A computer stored name is limited to the field's 15.
TEST(RenamePlan, ThumbdriveLongestNameDependsOnTheExactExtension) {
    EXPECT_EQ(thumbdrivePlan("song.mp3").longest, 18);
    EXPECT_EQ(thumbdrivePlan("TUNE.MID").longest, 18);
    EXPECT_EQ(thumbdrivePlan("notes.txt").longest, 254);
    EXPECT_EQ(thumbdrivePlan("My.Song.mp3").longest, 254);
    EXPECT_EQ(computerPlan("STRINGS.SPG").longest, 15);
    EXPECT_EQ(computerPlan("SONG.MP3").longest, 18);
}

struct AnswerCase {
    const char* entry;
    const char* typed;
    Outcome outcome;
    QStringList notices;
    const char* newName;
};

// Number plans go to judgeNumber and every other rule goes to judgeName, matching how the window
// dispatches.
void expectAnswers(RenamePlan (*planOf)(const QString&), std::initializer_list<AnswerCase> cases) {
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " <- \"" + c.typed + "\"");
        const RenamePlan plan = planOf(QString::fromUtf8(c.entry));
        const QString typed = QString::fromUtf8(c.typed);
        const Verdict v =
            plan.rule == Rule::Number ? judgeNumber(typed, plan) : judgeName(typed, plan);
        EXPECT_EQ(v.outcome, c.outcome);
        QStringList texts;
        for (const Notice& n : v.notices) texts << n.text;
        EXPECT_EQ(texts, c.notices);
        EXPECT_EQ(v.newName, QString::fromUtf8(c.newName));
    }
}

constexpr auto Aborted = Outcome::Aborted;
constexpr auto Again = Outcome::AskAgain;
constexpr auto Over = Outcome::StartOver;
constexpr auto Ok = Outcome::Accepted;

const QString kAborted = "Rename Aborted";
const QString kNumberSame = "Number not changed";
const QString kTo40 = "Number too Large. 1 to 40";
const QString kTo250 = "Number too Large. 1 to 250";

// Answers are trimmed and read as a plain decimal, so "007" means 7, and the series width decides
// the digits: 7 gives SUPSET07 and APSET007. An answer equal to the old number is asked again.
// Anything not a plain in-range number, including signs and values beyond 16 bits, gets the range
// notice rather than an error. "SOFT PADS.LPG" is rebuilt from its series as SUPSET09.LPG.
TEST(RenameNumber, ComputerAnswersAreFormattedCheckedAndAskedAgain) {
    expectAnswers(computerPlan,
                  {
                      {"SUPSET05.LPG", "7", Ok, {}, "SUPSET07.LPG"},
                      {"SUPSET05.LPG", " 7 ", Ok, {}, "SUPSET07.LPG"},
                      {"SUPSET05.LPG", "007", Ok, {}, "SUPSET07.LPG"},
                      {"SUPSET05.LPG", "40", Ok, {}, "SUPSET40.LPG"},
                      {"SUPSET05.LPG", "5", Again, {kNumberSame}, ""},
                      {"SUPSET05.LPG", "05", Again, {kNumberSame}, ""},
                      {"SUPSET05.LPG", "41", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "0", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "", Aborted, {kAborted}, ""},
                      {"SUPSET05.LPG", "   ", Aborted, {kAborted}, ""},
                      // Not a plain number, or beyond 16 bits: asked again, never an error.
                      {"SUPSET05.LPG", "-3", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "abc", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "7.6", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "+7", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "1e2", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "1 2", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "32768", Again, {kTo40}, ""},
                      {"SUPSET05.LPG", "99999999999999999999", Again, {kTo40}, ""},
                      {"APSET123.LPG", "7", Ok, {}, "APSET007.LPG"},
                      {"APSET123.LPG", "251", Again, {kTo250}, ""},
                      {"APSET123.LPG", "0123", Again, {kNumberSame}, ""},
                      {"ESONG010.EMR", "11", Ok, {}, "ESONG011.EMR"},
                      {"EPSET001.EPG", "250", Ok, {}, "EPSET250.EPG"},
                      {"SUSONG03.LMR", "4", Ok, {}, "SUSONG04.LMR"},
                      {"ASONG007.LMR", "8", Ok, {}, "ASONG008.LMR"},
                      {"supset05.lpg", "7", Ok, {}, "SUPSET07.LPG"},
                      {"SOFT PADS.LPG", "9", Ok, {}, "SUPSET09.LPG"},
                      // An old number the organ does not list: both notices.
                      {"SUPSET00.LPG", "0", Again, {kNumberSame, kTo40}, ""},
                  });
}

// On the thumbdrive an out-of-range or unreadable number is still asked again, but only SUPSET
// names show the range notice. The "number not changed" notice appears for every series.
TEST(RenameNumber, OnTheThumbdriveOnlySPresetsSayTheNumberIsOutOfRange) {
    expectAnswers(thumbdrivePlan, {
                                      {"SUPSET12.LPG", "3", Ok, {}, "SUPSET03.LPG"},
                                      {"SUPSET12.LPG", "45", Again, {kTo40}, ""},
                                      {"SUPSET12.LPG", "x", Again, {kTo40}, ""},
                                      {"APSET010.LPG", "300", Again, {}, ""},
                                      {"APSET010.LPG", "abc", Again, {}, ""},
                                      {"APSET010.LPG", "7", Ok, {}, "APSET007.LPG"},
                                      {"EPSET001.EPG", "251", Again, {}, ""},
                                      {"SUSONG03.LMR", "41", Again, {}, ""},
                                      {"SUSONG03.LMR", "3", Again, {kNumberSame}, ""},
                                      {"ASONG001.LMR", "0", Again, {}, ""},
                                      {"esong005.emr", "6", Ok, {}, "ESONG006.EMR"},
                                      {"esong005.emr", "", Aborted, {kAborted}, ""},
                                  });
}

const QString kNameSame = "Name not changed";
const QString kLong15 = "Name too long. 15 characters only";
const QString kLong18 = "Name too long. 18 characters only";
const QString kLong254 = "Name too long. 254 characters only";
const QString kNoNeed = "There is no need to enter the File Extension.";
const QString kNoChange = "Changing the file extension is not permitted";
// The exact refusal shown for separators, Windows-reserved characters and control characters.
const QString kBadCharacters =
    "Name not allowed. \\ / : * ? \" < > | and control characters can not be used";

// A computer name is trimmed and always gets the old extension appended, so a typed "Strings.spg"
// becomes "Strings.spg.SPG". The limit counts code-page bytes: 15 accented letters fit and 16
// letters start over. Typing the entry exactly gives "Name not changed". A character the organ
// cannot show is named in the refusal, and the first such character is reported.
TEST(RenameName, ComputerNamesAreTrimmedCheckedInOrderAndGetTheOldExtension) {
    const std::string fifteen(15, 'N'), sixteen(16, 'N'), eighteen(18, 'N'), nineteen(19, 'N');
    expectAnswers(computerPlan,
                  {
                      {"STRINGS.SPG", "Warm Strings", Ok, {}, "Warm Strings.SPG"},
                      {"STRINGS.SPG", "  Warm  ", Ok, {}, "Warm.SPG"},
                      {"STRINGS.SPG", "STRINGS.SPG", Again, {kNameSame}, ""},
                      {"STRINGS.SPG", "Strings.spg", Ok, {}, "Strings.spg.SPG"},
                      // The old stored name without the extension is the in-use test's to catch.
                      {"STRINGS.SPG", "STRINGS", Ok, {}, "STRINGS.SPG"},
                      {"STRINGS.SPG", fifteen.c_str(), Ok, {}, (fifteen + ".SPG").c_str()},
                      {"STRINGS.SPG", sixteen.c_str(), Over, {kLong15}, ""},
                      // The limit counts the organ's bytes: one per character of its code page.
                      {"STRINGS.SPG", "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", Ok, {}, "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ.SPG"},
                      {"STRINGS.SPG", "€uro", Ok, {}, "€uro.SPG"},
                      {"STRINGS.SPG", "", Aborted, {kAborted}, ""},
                      {"STRINGS.SPG", "a/b", Again, {kBadCharacters}, ""},
                      {"STRINGS.SPG",
                       "日本",
                       Again,
                       {"Name not allowed. The organ can not show the character \"日\""},
                       ""},
                      {"SONG.MP3", "NEW", Ok, {}, "NEW.MP3"},
                      {"SONG.MP3", "NEW.MP3", Ok, {}, "NEW.MP3.MP3"},
                      {"SONG.MP3", eighteen.c_str(), Ok, {}, (eighteen + ".MP3").c_str()},
                      {"SONG.MP3", nineteen.c_str(), Over, {kLong18}, ""},
                      {"song.mp3", "SONG.MP3", Again, {}, ""},
                      {"ST. PAD.SPG", "NEW", Ok, {}, "NEW. PAD.SPG"},
                      {"README", "Notes", Ok, {}, "Notes"},
                      {"BRIGHT.LPG", "Dark", Ok, {}, "Dark.LPG"},
                  });
}

// A typed ending that matches the entry's extension, in any case and with trailing spaces before
// it, is dropped with the "no need" notice. Any other ending stays in the name with the "not
// permitted" notice, and the file keeps its own extension. For "My.Song.mp3" the whole ".SONG.MP3"
// is the extension, so a typed "New.Song.mp3" still gives "New.SONG.MP3".
TEST(RenameName, ThumbdriveNamesKeepTheirExtensionAndLoseOnlyAMatchingTypedOne) {
    const std::string eighteen(18, 'n'), nineteen(19, 'n'), long254(254, 'n'), long255(255, 'n');
    expectAnswers(thumbdrivePlan,
                  {
                      {"song.mp3", "Intro", Ok, {}, "Intro.MP3"},
                      {"song.mp3", "Intro.mp3", Ok, {kNoNeed}, "Intro.MP3"},
                      {"song.mp3", "Intro .MP3", Ok, {kNoNeed}, "Intro.MP3"},
                      // Another ending stays part of the name; the file keeps its own.
                      {"song.mp3", "Intro.wav", Ok, {kNoChange}, "Intro.wav.MP3"},
                      {"x.mp3", "My.Song", Ok, {kNoChange}, "My.Song.MP3"},
                      {"My.Song.mp3", "New.mp3", Ok, {kNoNeed}, "New.SONG.MP3"},
                      {"My.Song.mp3", "New.Song.mp3", Ok, {kNoNeed}, "New.SONG.MP3"},
                      {"song.mp3", ".mp3", Again, {kNoNeed}, ""},
                      {"song.mp3", "song", Ok, {}, "song.MP3"},
                      {"song.mp3", eighteen.c_str(), Ok, {}, (eighteen + ".MP3").c_str()},
                      {"song.mp3", nineteen.c_str(), Over, {kLong18}, ""},
                      {"notes.txt", long254.c_str(), Ok, {}, (long254 + ".TXT").c_str()},
                      {"notes.txt", long255.c_str(), Over, {kLong254}, ""},
                      {"SUPSET01.MP3", "Intro", Ok, {}, "Intro.MP3"},
                      {"README", "Notes.txt", Ok, {}, "Notes.txt"},
                      {"song.mp3", "", Aborted, {kAborted}, ""},
                      {"song.mp3", "../x", Again, {kBadCharacters}, ""},
                  });
}

// Each notice carries a text, an icon value and a title. The two extension notices each bring
// their own icon value and title, while a number notice has 0 and an empty title.
TEST(RenameName, ExtensionNoticesCarryTheirOwnTitleAndIcon) {
    const Verdict cut = judgeName("Intro.mp3", thumbdrivePlan("song.mp3"));
    ASSERT_EQ(cut.notices.size(), 1);
    EXPECT_EQ(cut.notices[0], (Notice{kNoNeed, 64, "RENAME FILE"}));
    const Verdict kept = judgeName("Intro.wav", thumbdrivePlan("song.mp3"));
    ASSERT_EQ(kept.notices.size(), 1);
    EXPECT_EQ(kept.notices[0], (Notice{kNoChange, 16, "CAN NOT CHANGE FILE EXTENSION"}));
    EXPECT_EQ(judgeNumber("41", computerPlan("SUPSET05.LPG")).notices[0],
              (Notice{kTo40, 0, QString()}));
}

// refusalOf gives an empty string for an accepted name. Points alone are refused only as "." or
// "..", so "..." and ".hidden" pass. A character the code page lacks is named whole in the
// refusal, even when it takes four UTF-8 bytes.
TEST(RenameName, RefusesSeparatorsWindowsCharactersControlsPointNamesAndForeignCharacters) {
    const QString points = "Name not allowed. A name can not be only . or ..";
    const struct {
        QString typed;
        QString refusal;
    } cases[] = {
        {"a/b", kBadCharacters},
        {"a\\b", kBadCharacters},
        {"a:b", kBadCharacters},
        {"a*b", kBadCharacters},
        {"a?b", kBadCharacters},
        {"a\"b", kBadCharacters},
        {"a<b", kBadCharacters},
        {"a>b", kBadCharacters},
        {"a|b", kBadCharacters},
        {"a\tb", kBadCharacters},
        {QString("a") + QChar(0x01) + "b", kBadCharacters},
        {QString("a") + QChar(0x7F) + "b", kBadCharacters},
        {QString("a") + QChar(0x81) + "b", kBadCharacters},
        {".", points},
        {"..", points},
        {"Ω", "Name not allowed. The organ can not show the character \"Ω\""},
        {QString::fromUtf8("a\xF0\x9F\x8E\xB9"),
         QString::fromUtf8("Name not allowed. The organ can not show the character "
                           "\"\xF0\x9F\x8E\xB9\"")},
        {"...", ""},
        {".hidden", ""},
        {"Warm Strings", ""},
        {"€ ÿ Œ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(refusalOf(c.typed), c.refusal);
    }
}

// Each character becomes one code-page byte, and the result is padded with spaces to exactly 15. A
// 15-character name fills the field with no padding.
TEST(StoredNameField, IsFifteenCodePageBytesPaddedWithSpaces) {
    EXPECT_EQ(storedNameField("Warm Strings"), QByteArray("Warm Strings   "));
    EXPECT_EQ(storedNameField("€uro"), QByteArray("\x80uro           "));
    EXPECT_EQ(storedNameField("ABCDEFGHIJKLMNO"), QByteArray("ABCDEFGHIJKLMNO"));
}

TEST(StoredNameField, IsWrittenOnlyWhereTheMarkerStandsAndTheNameFits) {
    // The series header plus 16 more bytes makes the 48 the check needs: the field plus one byte
    // after it.
    QByteArray organ = organfile::headerBytes(*organfile::seriesOf("S"));
    organ += QByteArray("STRINGS         ");
    ASSERT_EQ(organ.size(), 48);
    EXPECT_TRUE(hasStoredNameField(organ));
    // Bytes after the first 48 do not matter.
    EXPECT_TRUE(hasStoredNameField(organ + "\rrest of the file"));
    // One byte short of 48 means there is no field.
    EXPECT_FALSE(hasStoredNameField(organ.left(47)));
    EXPECT_FALSE(hasStoredNameField(QByteArray(48, ' ')));
    QByteArray lower = organ;
    lower.replace("QORIN", "qorin");
    // The marker match is case-sensitive.
    EXPECT_FALSE(hasStoredNameField(lower));
    // The marker elsewhere in the line is not at its place.
    QByteArray moved = organ;
    // kMagicPosition counts from one, hence the minus one. The marker is blanked at its place and
    // written at the start instead, which must not count.
    moved.replace(organfile::kMagicPosition - 1, organfile::kMagicLength, "     ");
    moved.replace(0, organfile::kMagicLength, organfile::kMagic);
    EXPECT_FALSE(hasStoredNameField(moved));
}

}  // namespace
}  // namespace qzn::test::rename_rules
