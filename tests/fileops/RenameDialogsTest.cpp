/*
 * Runs the rename dialogs against a table of cases, one row for each rule and answer. Each
 * DialogCase puts its files in the computer or stick folder and scripts, in order, what is typed
 * into the prompts and how the message boxes are answered. It then starts a rename of one entry by
 * the given way and compares the prompts asked, the boxes shown, the names left in the folder,
 * their bytes and the list on screen. Both scripts must be used up, so each row fixes exactly how
 * many prompts and boxes appear. Test names join the row's label and its way.
 */
#include <algorithm>
#include <ostream>

#include "fileops/RenameFixture.h"

namespace qzn::test::rename_dialogs {
namespace {

// Chooses the folder that is filled and the list that is renamed through: the stick's folder and
// list, or the computer's.
enum class Side { Computer, Thumbdrive };

// Answer codes for the boxes that ask; a row's boxAnswers are handed out in order, one to each
// such box.
constexpr int OK = MsgAnswerCode::Ok;
constexpr int Retry = MsgAnswerCode::Retry;
constexpr int Cancel = MsgAnswerCode::Cancel;

const QString kTo40 = "Number too Large. 1 to 40";
const QString kAborted = "Rename Aborted";
const QString kNumberSame = "Number not changed";
const QString kBadCharacters =
    "Name not allowed. \\ / : * ? \" < > | and control characters can not be used";

// A plain notice box under the program's title; its third field is compared as given, like 21, 64
// and 16 in the boxes below.
ShownBox notice(const QString& text) { return {"Quorin_File_Manager", text, 0}; }
// Answered Retry, the number prompt comes back; answered Cancel, the rename ends with no further
// box, as the NumberInUse rows show.
const ShownBox kNumberInUse{"NUMBER IN USE",
                            "That filenumber is already being used.\rDo you want to try another "
                            "number?",
                            21};
const ShownBox kNameInUse{"FILENAME IN USE",
                          "That filename is already being used.\rDo you want to try another name?",
                          21};
// kNoNeed follows a typed extension equal to the file's own, which is then dropped. kNoChange
// follows any other extension, which stays in the base, as in "Intro.wav.MP3".
const ShownBox kNoNeed{"RENAME FILE", "There is no need to enter the File Extension.", 64};
const ShownBox kNoChange{"CAN NOT CHANGE FILE EXTENSION",
                         "Changing the file extension is not permitted", 16};

// Prompt for a number of one to two digits; shown is the current number the prompt starts with. On
// the computer the name is given upper-cased, while a stick row keeps the file's own case.
AskedName number40(const QString& name, const QString& shown) {
    return {"Enter a new NUMBER (01 to 40) for \"" + name + "\".", shown};
}
// Prompt for a three-digit number; on the stick "300" is refused with no box at all, and the
// prompt is simply asked again.
AskedName number250(const QString& name, const QString& shown) {
    return {"Enter a new NUMBER (01 to 250) for \"" + name + "\".", shown};
}
// Stored-name and file-name prompts both start empty; rows whose entry has a point in its stored
// part take the file-name prompt instead.
AskedName storedName(const QString& name) { return {"Enter a new NAME for \"" + name + "\".", ""}; }
AskedName fileName(const QString& name) {
    return {"Enter a new FILE NAME (18 Characters MAX) for \"" + name + "\".", ""};
}
// Prompt for a stick file's free name, starting with the text before the first point, so
// "My.Song.mp3" starts at "My".
AskedName freeName(const QString& name, const QString& base) {
    return {"Enter a new name for \"" + name + "\".", base};
}

// Lengths at and one past each limit: 15 for stored names, 18 for file names, and 255 against the
// 254 allowed for other files on the stick.
const QString n15(15, 'N'), n16(16, 'N'), n18(18, 'N'), n19(19, 'N'), n255(255, 'n');

// One table row. typed and boxAnswers are scripts used up in order, asked and boxes are the
// prompts and boxes expected in order, and after is compared sorted. writesStoredName is set when
// the rename rewrites bytes inside the file, so the content check is skipped for that row.
struct DialogCase {
    const char* label;
    Side side;
    Way way;
    QStringList files;
    QString entry;
    QStringList typed;
    QList<int> boxAnswers;
    QList<AskedName> asked;
    QList<ShownBox> boxes;
    QStringList after;  // the folder's names afterwards
    bool writesStoredName = false;
};

// Lets googletest print a failing row by its label instead of dumping its bytes.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.label; }

// One-letter aliases keep each table row short.
const Side C = Side::Computer;
const Side T = Side::Thumbdrive;
const Way M = Way::Menu;
const Way P = Way::Popup;
const Way K = Way::CtrlN;

// Traced example, first row: "5" equals the current 05, so "Number not changed" is shown and
// answered OK. "41" is past 40, so the range notice is shown and answered OK. "7" is then taken as
// 07, giving three prompts, two boxes and SUPSET07.LPG.
const DialogCase kCases[] = {
    {"NumberAskedAgainUntilInRange",
     C,
     M,
     {"SUPSET05.LPG"},
     "SUPSET05.LPG",
     {"5", "41", "7"},
     {OK, OK},
     {number40("SUPSET05.LPG", "05"), number40("SUPSET05.LPG", "05"),
      number40("SUPSET05.LPG", "05")},
     {notice(kNumberSame), notice(kTo40)},
     {"SUPSET07.LPG"}},
    {"APresetShowsThreeDigits",
     C,
     K,
     {"APSET123.LPG"},
     "APSET123.LPG",
     {"7"},
     {},
     {number250("APSET123.LPG", "123")},
     {},
     {"APSET007.LPG"}},
    {"ERecordingRenumbered",
     C,
     P,
     {"ESONG010.EMR"},
     "ESONG010.EMR",
     {"11"},
     {},
     {number250("ESONG010.EMR", "010")},
     {},
     {"ESONG011.EMR"}},
    {"LowerCaseOrganNameEndsUpperCase",
     C,
     M,
     {"supset05.lpg"},
     "supset05.lpg",
     {"7"},
     {},
     {number40("SUPSET05.LPG", "05")},
     {},
     {"SUPSET07.LPG"}},
    {"EPresetRenumbered",
     C,
     K,
     {"EPSET001.EPG"},
     "EPSET001.EPG",
     {"2"},
     {},
     {number250("EPSET001.EPG", "001")},
     {},
     {"EPSET002.EPG"}},
    {"StoredNameUnchangedThenInUse",
     C,
     P,
     {"STRINGS.SPG"},
     "STRINGS.SPG",
     {"STRINGS.SPG", "STRINGS"},
     {OK, Cancel},
     {storedName("STRINGS.SPG"), storedName("STRINGS.SPG")},
     {notice("Name not changed"), kNameInUse},
     {"STRINGS.SPG"}},
    // The in-use test finds the file itself: its letter case alone is not changed here.
    {"StoredNameInAnotherCaseIsInUse",
     C,
     M,
     {"Piano.SPG"},
     "Piano.SPG",
     {"PIANO"},
     {Cancel},
     {storedName("PIANO.SPG")},
     {kNameInUse},
     {"Piano.SPG"}},
    {"StoredNameTooLongStartsOver",
     C,
     M,
     {"STRINGS.SPG"},
     "STRINGS.SPG",
     {n16, ""},
     {OK, OK},
     {storedName("STRINGS.SPG"), storedName("STRINGS.SPG")},
     {notice("Name too long. 15 characters only"), notice(kAborted)},
     {"STRINGS.SPG"}},
    {"StoredNameOfFifteen",
     C,
     K,
     {"STRINGS.SPG"},
     "STRINGS.SPG",
     {n15},
     {},
     {storedName("STRINGS.SPG")},
     {},
     {n15 + ".SPG"},
     true},
    {"FileNameKeepsATypedPoint",
     C,
     K,
     {"SONG.MP3"},
     "SONG.MP3",
     {"NEW.MP3"},
     {},
     {fileName("SONG.MP3")},
     {},
     {"NEW.MP3.MP3"}},
    {"FileNameTooLongThenUnchangedThenEighteen",
     C,
     P,
     {"SONG.MP3"},
     "SONG.MP3",
     {n19, "SONG.MP3", n18},
     {OK},
     {fileName("SONG.MP3"), fileName("SONG.MP3"), fileName("SONG.MP3")},
     {notice("Name too long. 18 characters only")},
     {n18 + ".MP3"}},
    {"StoredNameWithAPointTakesTheFileNameRule",
     C,
     M,
     {"ST. PAD.SPG"},
     "ST. PAD.SPG",
     {"NEW"},
     {},
     {fileName("ST. PAD.SPG")},
     {},
     {"NEW. PAD.SPG"}},
    {"NumberInUseRetryAsksAgain",
     C,
     K,
     {"SUPSET05.LPG", "SUPSET07.LPG"},
     "SUPSET05.LPG",
     {"7", ""},
     {Retry, OK},
     {number40("SUPSET05.LPG", "05"), number40("SUPSET05.LPG", "05")},
     {kNumberInUse, notice(kAborted)},
     {"SUPSET05.LPG", "SUPSET07.LPG"}},
    {"NumberInUseCancelEndsSilently",
     C,
     P,
     {"SUPSET05.LPG", "SUPSET07.LPG"},
     "SUPSET05.LPG",
     {"7"},
     {Cancel},
     {number40("SUPSET05.LPG", "05")},
     {kNumberInUse},
     {"SUPSET05.LPG", "SUPSET07.LPG"}},
    {"NameWithoutAPoint",
     C,
     M,
     {"README"},
     "README",
     {"Notes"},
     {},
     {fileName("README")},
     {},
     {"Notes"}},
    {"LPresetOfNoSeriesTakesTheFileNameRule",
     C,
     K,
     {"BRIGHT.LPG"},
     "BRIGHT.LPG",
     {"Dark"},
     {},
     {fileName("BRIGHT.LPG")},
     {},
     {"Dark.LPG"}},
    {"RefusedNamesAskAgain",
     C,
     P,
     {"STRINGS.SPG"},
     "STRINGS.SPG",
     {"a/b", "Ω", " Warm "},
     {OK, OK},
     {storedName("STRINGS.SPG"), storedName("STRINGS.SPG"), storedName("STRINGS.SPG")},
     {notice(kBadCharacters),
      notice("Name not allowed. The organ can not show the character \"Ω\"")},
     {"Warm.SPG"},
     true},
    {"NumberThatIsNoNumberAsksAgain",
     C,
     M,
     {"SUPSET05.LPG"},
     "SUPSET05.LPG",
     {"abc", ""},
     {OK, OK},
     {number40("SUPSET05.LPG", "05"), number40("SUPSET05.LPG", "05")},
     {notice(kTo40), notice(kAborted)},
     {"SUPSET05.LPG"}},
    {"NameTakenInAnotherCase",
     C,
     K,
     {"song.mp3", "INTRO.MP3"},
     "song.mp3",
     {"intro"},
     {Cancel},
     {fileName("SONG.MP3")},
     {kNameInUse},
     {"INTRO.MP3", "song.mp3"}},

    {"StickSPresetOutOfRange",
     T,
     M,
     {"SUPSET12.LPG"},
     "SUPSET12.LPG",
     {"45", "3"},
     {OK},
     {number40("SUPSET12.LPG", "12"), number40("SUPSET12.LPG", "12")},
     {notice(kTo40)},
     {"SUPSET03.LPG"}},
    {"StickAPresetOutOfRangeSilently",
     T,
     K,
     {"APSET010.LPG"},
     "APSET010.LPG",
     {"300", "7"},
     {},
     {number250("APSET010.LPG", "010"), number250("APSET010.LPG", "010")},
     {},
     {"APSET007.LPG"}},
    {"StickLowerCaseRecording",
     T,
     P,
     {"esong005.emr"},
     "esong005.emr",
     {"6"},
     {},
     {number250("esong005.emr", "005")},
     {},
     {"ESONG006.EMR"}},
    {"StickNumberNotChanged",
     T,
     M,
     {"SUSONG03.LMR"},
     "SUSONG03.LMR",
     {"3", ""},
     {OK, OK},
     {number40("SUSONG03.LMR", "03"), number40("SUSONG03.LMR", "03")},
     {notice(kNumberSame), notice(kAborted)},
     {"SUSONG03.LMR"}},
    {"StickFreeName",
     T,
     K,
     {"song.mp3"},
     "song.mp3",
     {"Intro"},
     {},
     {freeName("song.mp3", "song")},
     {},
     {"Intro.MP3"}},
    {"StickTypedOwnExtension",
     T,
     P,
     {"song.mp3"},
     "song.mp3",
     {"Intro.mp3"},
     {OK},
     {freeName("song.mp3", "song")},
     {kNoNeed},
     {"Intro.MP3"}},
    {"StickTypedOtherExtension",
     T,
     M,
     {"song.mp3"},
     "song.mp3",
     {"Intro.wav"},
     {OK},
     {freeName("song.mp3", "song")},
     {kNoChange},
     {"Intro.wav.MP3"}},
    {"StickEighteenForMp3",
     T,
     K,
     {"song.mp3"},
     "song.mp3",
     {n19, n18},
     {OK},
     {freeName("song.mp3", "song"), freeName("song.mp3", "song")},
     {notice("Name too long. 18 characters only")},
     {n18 + ".MP3"}},
    {"StickTwoHundredFiftyFourForOthers",
     T,
     P,
     {"notes.txt"},
     "notes.txt",
     {n255, ""},
     {OK, OK},
     {freeName("notes.txt", "notes"), freeName("notes.txt", "notes")},
     {notice("Name too long. 254 characters only"), notice(kAborted)},
     {"notes.txt"}},
    {"StickBaseUnchangedIsInUse",
     T,
     M,
     {"song.mp3"},
     "song.mp3",
     {"song"},
     {Cancel},
     {freeName("song.mp3", "song")},
     {kNameInUse},
     {"song.mp3"}},
    {"StickNumberedMp3KeepsItsExtension",
     T,
     K,
     {"SUPSET01.MP3"},
     "SUPSET01.MP3",
     {"Intro"},
     {},
     {freeName("SUPSET01.MP3", "SUPSET01")},
     {},
     {"Intro.MP3"}},
    {"StickNameWithTwoPoints",
     T,
     P,
     {"My.Song.mp3"},
     "My.Song.mp3",
     {"New.mp3"},
     {OK},
     {freeName("My.Song.mp3", "My")},
     {kNoNeed},
     {"New.SONG.MP3"}},
    {"StickNameTakenInAnotherCase",
     T,
     M,
     {"song.mp3", "intro.mp3"},
     "song.mp3",
     {"INTRO"},
     {Cancel},
     {freeName("song.mp3", "song")},
     {kNameInUse},
     {"intro.mp3", "song.mp3"}},
    {"StickNumberInUseRetry",
     T,
     K,
     {"SUPSET12.LPG", "SUPSET03.LPG"},
     "SUPSET12.LPG",
     {"3", ""},
     {Retry, OK},
     {number40("SUPSET12.LPG", "12"), number40("SUPSET12.LPG", "12")},
     {kNumberInUse, notice(kAborted)},
     {"SUPSET03.LPG", "SUPSET12.LPG"}},
};

// contentsOf sorts the folder's file bytes without their names, so a rename that only moves a name
// leaves it equal to its earlier value.
class RenameDialogs : public RenameWindow, public ::testing::WithParamInterface<DialogCase> {
protected:
    static QList<QByteArray> contentsOf(const QString& folder) {
        QList<QByteArray> all = stateOf(folder).values();
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_P(RenameDialogs, ShowTheirTextsAndAskAgainAsTheRulesSay) {
    const DialogCase& c = GetParam();
    const bool stick = c.side == Side::Thumbdrive;
    // Putting the files also decides which folder is read before and after the rename.
    if (stick)
        putOnStick(c.files);
    else
        putOnComputer(c.files);
    const QString folder = stick ? usbFolder : computerFolder;
    const QList<QByteArray> before = contentsOf(folder);
    // Scripts are queued before the rename starts, since each prompt and box takes its next answer
    // as it opens.
    for (const QString& t : c.typed) input.answer(t);
    for (int a : c.boxAnswers) tp.messageBox.answer(a);

    renameVia(stick ? w->flbUSB : w->flbDocs, c.entry, c.way);

    // The prompts recorded are turned into a QList so that they compare with the row's expected
    // list element by element.
    EXPECT_EQ(QList<AskedName>(input.asked.begin(), input.asked.end()), c.asked);
    for (const QString& title : input.titles) EXPECT_EQ(title, "RENAME FILE");
    EXPECT_EQ(boxes(), c.boxes);
    // An answer left unread means the rename asked fewer times than the row says; this check fails
    // it even when everything else matches.
    EXPECT_TRUE(input.scriptUsedUp());
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    QStringList after = c.after;
    after.sort();
    EXPECT_EQ(namesIn(folder), after);
    // Rows that write a stored name change bytes in the file; every other row must leave every
    // file's bytes as they were.
    if (!c.writesStoredName) {
        EXPECT_EQ(contentsOf(folder), before);
    }
    // The list shows the folder as it now is.
    QStringList listed;
    // The on-screen list is read item by item and sorted, so it must match the folder's names
    // whatever order it shows them in.
    FileListBox* list = stick ? w->flbUSB : w->flbDocs;
    for (int i = 0; i < list->ListCount(); ++i) listed << list->List(i);
    listed.sort();
    EXPECT_EQ(listed, after);
    // The rename must leave the busy flag clear whether it ended by renaming, by Cancel or by an
    // abort.
    EXPECT_FALSE(cm->busy());
}

INSTANTIATE_TEST_SUITE_P(EachRuleAndAnswer, RenameDialogs, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             return std::string(info.param.label) + "_" + nameOf(info.param.way);
                         });

}  // namespace
}  // namespace qzn::test::rename_dialogs
