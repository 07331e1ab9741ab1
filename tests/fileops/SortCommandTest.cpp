/*
 * Tests the Sort command started from the window on a stick it has accepted. makeStick writes
 * organ files and plain files and returns their bytes by name. Each test scripts the answers,
 * calls clickSort, and compares the folder's state with those bytes, along with the boxes shown,
 * the status bar and whether the work folder is left. The cases are a full renumbering, the
 * progress texts, refusing, a stick changed during the question, a name that is already taken, an
 * empty sort and a leftover work folder.
 */
#include "fileops/SortFixture.h"

namespace qzn::test {
namespace {

constexpr int Yes = MsgAnswerCode::Yes;
constexpr int No = MsgAnswerCode::No;
constexpr int Ok = MsgAnswerCode::Ok;

class SortCommandTest : public SortWindow {};

TEST_F(SortCommandTest, RenumbersEachTypeByStoredNameAndReportsTheElapsedTime) {
    const auto before = makeStick({{"SUPSET03.LPG", "S", "bass"},
                                   {"SUPSET17.LPG", "S", "Zither"},
                                   {"SUPSET05.LPG", "S", "Strings"},
                                   {"ESONG009.EMR", "E", "Zither"},
                                   {"APSET004.LPG", "A", "Pipe"},
                                   {"song.MP3", nullptr, {}},
                                   {"notes.TXT", nullptr, {}}});
    // When the sort reaches the point named "synced", this hook moves the test clock forward
    // 61,900 ms. The completion box shows this as 61 seconds, so the part below a whole second is
    // dropped.
    atPoint = [&](const QString& point) {
        if (point == "synced") clockMs += 61'900;
    };
    tp.messageBox.answerAll({Yes, Ok});
    clickSort();

    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, kSortTitle);
    EXPECT_EQ(boxes()[0].text, kSortQuestion);
    EXPECT_EQ(boxes()[0].style, 36);
    EXPECT_EQ(boxes()[1].title, kSortTitle);
    EXPECT_EQ(boxes()[1].text, "Sorting complete\r\rElapsed time: 61 seconds");
    EXPECT_EQ(boxes()[1].style, 64);
    EXPECT_EQ(cm->MsgAnswer, Ok);

    // Within each type the files are numbered in stored-name order, and that order is
    // case-sensitive: "Strings" (05) and "Zither" (17) come before "bass" (03), so they become 01,
    // 02 and 03. The names keep their own digit widths, two digits for SUPSET and three for APSET
    // and ESONG. The MP3 and TXT files keep their names.
    EXPECT_EQ(stateOf(usbFolder), (QMap<QString, QByteArray>{
                                      {"SUPSET01.LPG", before["SUPSET05.LPG"]},
                                      {"SUPSET02.LPG", before["SUPSET17.LPG"]},
                                      {"SUPSET03.LPG", before["SUPSET03.LPG"]},
                                      {"APSET001.LPG", before["APSET004.LPG"]},
                                      {"ESONG001.EMR", before["ESONG009.EMR"]},
                                      {"song.MP3", before["song.MP3"]},
                                      {"notes.TXT", before["notes.TXT"]},
                                  }));
    EXPECT_FALSE(workFolderExists());
    EXPECT_EQ(panel1(), "");
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The thumbdrive list shows the new names.
    EXPECT_GE(rowOf(w->flbUSB, "SUPSET01.LPG"), 0);
    EXPECT_LT(rowOf(w->flbUSB, "SUPSET17.LPG"), 0);
}

TEST_F(SortCommandTest, ShowsEachStageInTheStatusBar) {
    makeStick({{"SUPSET02.LPG", "S", "B"},
               {"SUPSET01.LPG", "S", "C"},
               {"SUSONG01.LMR", "S", "Z"},
               {"SUSONG02.LMR", "S", "Y"}});
    tp.messageBox.answerAll({Yes, Ok});
    clickSort();
    QStringList texts;
    // The text after " | " is kept. removeDuplicates keeps the first time each text appears, so
    // the list records the order of the stages.
    for (const QString& line : seen) texts << line.section(" | ", 1);
    texts.removeDuplicates();
    // The reading count runs on from presets into recordings, 1 to 4. With four files, unpacking
    // and packing each step by 25%.
    EXPECT_EQ(texts,
              QStringList({"READING PRESETS: 1", "READING PRESETS: 2", "READING RECORDINGS: 3",
                           "READING RECORDINGS: 4", "SORTING FILES: 75%", "UNPACKING FILES: 25%",
                           "UNPACKING FILES: 50%", "UNPACKING FILES: 75%", "UNPACKING FILES: 100%",
                           "PACKING FILES: 25%", "PACKING FILES: 50%", "PACKING FILES: 75%",
                           "PACKING FILES: 100%"}));
}

TEST_F(SortCommandTest, NoLeavesEveryFileAsItWas) {
    const auto before = makeStick({{"SUPSET02.LPG", "S", "A"}, {"SUPSET01.LPG", "S", "B"}});
    tp.messageBox.answer(No);
    clickSort();
    // Answering No means the completion box never appears.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(stateOf(usbFolder), before);
    EXPECT_FALSE(workFolderExists());
}

TEST_F(SortCommandTest, AStickPulledOrSwappedDuringTheQuestionStopsWithOneNotice) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"pulled", [this] { QDir().rename(usbFolder, tp.home() + "/pulled"); }},
        {"another stick in its place",
         [this] {
             QDir().rename(usbFolder, tp.home() + "/pulled");
             QDir().mkpath(usbFolder);
             writeFile(usbFolder + "/SUPSET09.LPG", organBytes("S", "Other"));
         }},
        {"another stick accepted",
         [this] {
             // Here the files stay the same and only the serial numbers the window holds change.
             w->UsbSerialNumber = "99";
             w->acceptedStick->serial = "99";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers from the previous case are cleared so that each case starts from a fresh
        // stick.
        QDir(tp.home() + "/pulled").removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
        tp.messageBox.clear();
        const auto before = makeStick({{"SUPSET02.LPG", "S", "A"}, {"SUPSET01.LPG", "S", "B"}});
        tp.messageBox.answer([&] {
            c.change();
            return Yes;
        });
        tp.messageBox.answer(Ok);
        clickSort();
        ASSERT_EQ(boxes().size(), 2u);
        // This sort never started: there is nothing to offer again.
        EXPECT_EQ(boxes()[1].title, "THUMBDRIVE REMOVED");
        EXPECT_EQ(boxes()[1].text,
                  "The thumbdrive was removed or changed, so the command stopped.\r\rNothing "
                  "was changed.");
        const QString pulled = tp.home() + "/pulled";
        // After a pull, the original files live in the moved folder, so the comparison is made
        // wherever they are now.
        EXPECT_EQ(stateOf(QFileInfo::exists(pulled) ? pulled : usbFolder), before);
        EXPECT_FALSE(workFolderExists());
    }
}

TEST_F(SortCommandTest, RefusesToStartWhenANewNameIsTakenByAnEntryItDoesNotSort) {
    const auto before = makeStick({{"SUPSET05.LPG", "S", "Only"}});
    // A folder takes the name SUPSET01.LPG, which the single preset would be given, so the sort
    // must refuse before it renames anything.
    QDir().mkpath(usbFolder + "/SUPSET01.LPG");
    tp.messageBox.answerAll({Yes, Ok});
    clickSort();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text,
              "The sort was not started: these names are already taken on the thumbdrive by "
              "files it does not sort:\r\rSUPSET01.LPG");
    EXPECT_EQ(readFile(usbFolder + "/SUPSET05.LPG"), before["SUPSET05.LPG"]);
    EXPECT_FALSE(workFolderExists());
}

TEST_F(SortCommandTest, WithNothingToSortGoesStraightToTheCompletionBox) {
    makeStick({{"song.MP3", nullptr, {}}});
    tp.messageBox.answerAll({Yes, Ok});
    clickSort();
    ASSERT_EQ(boxes().size(), 2u);
    // With only an MP3 on the stick, the question and the completion box still both appear, and
    // the elapsed time is zero.
    EXPECT_EQ(boxes()[1].text, "Sorting complete\r\rElapsed time: 0 seconds");
    EXPECT_FALSE(workFolderExists());
}

TEST_F(SortCommandTest, AWorkFolderWithoutARecordIsNeverMergedInto) {
    const auto before = makeStick({{"SUPSET02.LPG", "S", "A"}, {"SUPSET01.LPG", "S", "B"}});
    // A work folder holding a file but no journal is left behind before the sort starts.
    writeFile(workFolder() + "/Strings.SPG", "left by hand");
    tp.messageBox.answer(Ok);
    clickSort();
    // The notice is the only box: the sort question is never asked, and the stray file stays alone
    // in the work folder.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "The folder " + workFolder() +
                                   " is left from an earlier sort and holds no record of it."
                                   "\r\rMove the files it holds elsewhere, remove the folder and "
                                   "sort again.");
    EXPECT_EQ(stateOf(usbFolder), before);
    EXPECT_EQ(stateOf(workFolder()).keys(), QStringList({"Strings.SPG"}));
}

}  // namespace
}  // namespace qzn::test
