/*
 * Drives Edit > Copy and Edit > Paste in the main window between the computer's documents list
 * (flbDocs) and the thumbdrive list (flbUSB), and checks the names the copies get, the duplicate
 * prompts and summary boxes, and the window's state afterwards. Each test fills the lists, selects
 * the sources, copies, clicks an entry in the target list to choose where the files go, and then
 * pastes. Message-box answers are queued beforehand, in the order the boxes are expected to
 * appear.
 */
#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

using CopyPaste = CopyWindow;

// The stick already holds SUPSET01.LPG, so Strings.SPG is expected to arrive as SUPSET02.LPG and
// Organ.APG as APSET001.LPG, while song.mp3 keeps its name but arrives with the extension
// upper-cased.
TEST_F(CopyPaste, ComputerToThumbdriveGivesOrganNumbersAndKeepsSources) {
    fillThumbdriveList({"SUPSET01.LPG"});
    writeAt(cm->DocumentsFolder, "Strings.SPG", organBytes("S", "Strings"));
    writeAt(cm->DocumentsFolder, "Organ.APG", organBytes("A", "Organ"));
    fillComputerList({"song.mp3"});
    // A snapshot of the documents folder taken before the run; comparing it afterwards shows that
    // a copy leaves its sources unchanged.
    const auto sources = stateOf(cm->DocumentsFolder);

    select(w->flbDocs, {"Organ.APG", "Strings.SPG", "song.mp3"});
    editCopy();
    click(w->flbUSB, "SUPSET01.LPG");
    editPaste();

    EXPECT_EQ(namesIn(usbFolder),
              QStringList({"APSET001.LPG", "SUPSET01.LPG", "SUPSET02.LPG", "song.MP3"}));
    EXPECT_EQ(readFile(usbFolder + "/SUPSET02.LPG"), organBytes("S", "Strings"));
    EXPECT_EQ(stateOf(cm->DocumentsFolder), sources);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    // After the run the clipboard is empty, Paste is disabled, and the progress bar, status panel
    // and busy flag are all back at rest.
    EXPECT_EQ(w->ClipboardSource, 0);
    EXPECT_FALSE(w->mnuEditPaste->isEnabled());
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(panel1(), "");
    EXPECT_FALSE(cm->busy());
    // The stick's list shows the copies at once.
    EXPECT_GE(rowOf(w->flbUSB, "SUPSET02.LPG"), 0);
}

// Strings.SPG already holds other bytes, so the stick's SUPSET03.LPG, which is stored as
// Strings.SPG, must arrive as Strings (1).SPG and be counted in the DUPLICATE FILES summary.
TEST_F(CopyPaste, ThumbdriveToComputerGivesStoredNamesAndCountsTheClash) {
    writeAt(tp.home() + "/stick/QUORIN", "SUPSET03.LPG", organBytes("S", "Strings"));
    fillThumbdriveList({});
    writeAt(cm->DocumentsFolder, "Strings.SPG", "mine");
    fillComputerList({"a.txt"});
    const auto stick = stateOf(usbFolder);
    // This answers the DUPLICATE FILES summary; no prompt comes first, because the file goes to
    // another folder.
    tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbUSB, {"SUPSET03.LPG"});
    editCopy();
    click(w->flbDocs, "a.txt");
    editPaste();

    EXPECT_EQ(readFile(cm->DocumentsFolder + "/Strings.SPG"), "mine");
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/Strings (1).SPG"), organBytes("S", "Strings"));
    EXPECT_EQ(boxTitles(), QStringList({"DUPLICATE FILES"}));
    EXPECT_EQ(boxText("DUPLICATE FILES"), "There are 1 duplicate files marked with (#)");
    EXPECT_EQ(stateOf(usbFolder), stick);
}

// A copy from one computer folder to another also turns the organ number SUPSET03.LPG into its
// stored name, Strings.SPG.
TEST_F(CopyPaste, AnotherComputerFolderGetsStoredNames) {
    writeAt(cm->DocumentsFolder, "SUPSET03.LPG", organBytes("S", "Strings"));
    writeAt(cm->DocumentsFolder + "/Other", "x.txt", "x");
    fillComputerList({});

    select(w->flbDocs, {"SUPSET03.LPG"});
    editCopy();
    // Changing the tree's path changes the folder flbDocs shows, and therefore the folder the
    // paste targets.
    w->dirDocs->setPath(cm->DocumentsFolder + "/Other");
    click(w->flbDocs, "x.txt");
    editPaste();

    EXPECT_EQ(namesIn(cm->DocumentsFolder + "/Other"), QStringList({"Strings.SPG", "x.txt"}));
    EXPECT_TRUE(QFile::exists(cm->DocumentsFolder + "/SUPSET03.LPG"));
}

// One case of pasting a file into its own folder: the answer to the DUPLICATE FILE prompt, the
// song files expected afterwards, and the box titles expected in order.
struct DuplicateCase {
    const char* name;
    int answer;
    QStringList expected;
    QStringList boxes;
};

class SameFolder : public CopyWindow, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(SameFolder, AsksBeforeEachDuplicate) {
    const DuplicateCase& c = GetParam();
    fillComputerList({"song.mp3"});
    tp.messageBox.answer(c.answer);
    // A Yes makes a copy and then a DUPLICATE FILES summary that needs an Ok; a No ends the run
    // with no summary.
    if (c.answer == MsgAnswerCode::Yes) tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbDocs, {"song.mp3"});
    editCopy();
    click(w->flbDocs, "song.mp3");
    editPaste();

    EXPECT_EQ(namesIn(cm->DocumentsFolder).filter("song"), c.expected);
    EXPECT_EQ(boxTitles(), c.boxes);
    EXPECT_EQ(boxText("DUPLICATE FILE"), "Do you want to make a duplicate file in the \"" +
                                             cm->DocumentsFolder + "\" folder?");
    // The original song.mp3 keeps its bytes whichever answer is given.
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/song.mp3"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SameFolder,
    ::testing::Values(DuplicateCase{"Yes",
                                    MsgAnswerCode::Yes,
                                    {"song (0).MP3", "song.mp3"},
                                    {"DUPLICATE FILE", "DUPLICATE FILES"}},
                      DuplicateCase{"No", MsgAnswerCode::No, {"song.mp3"}, {"DUPLICATE FILE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Yes for a.txt makes a (0).TXT; the No for b.txt stops the run, so c.txt is never asked about and
// only two prompts come before the summary.
TEST_F(CopyPaste, ANoEndsTheDuplicatesBeforeItsFile) {
    fillComputerList({"a.txt", "b.txt", "c.txt"});
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::No, MsgAnswerCode::Ok});

    select(w->flbDocs, {"a.txt", "b.txt", "c.txt"});
    editCopy();
    click(w->flbDocs, "a.txt");
    editPaste();

    EXPECT_EQ(namesIn(cm->DocumentsFolder).filter(".t", Qt::CaseInsensitive),
              QStringList({"a (0).TXT", "a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(boxTitles(), QStringList({"DUPLICATE FILE", "DUPLICATE FILE", "DUPLICATE FILES"}));
}

// With the folder tree active, a paste goes to the folder the computer list shows, not to the Sub
// entry that was clicked; a.txt therefore clashes with itself and becomes a (0).TXT.
TEST_F(CopyPaste, PasteOnTheFolderTreeGoesToTheFolderTheComputerListShows) {
    fillComputerList({"a.txt"});
    writeAt(cm->DocumentsFolder + "/Sub", "z.txt", "z");
    w->dirDocs->Refresh();
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});

    select(w->flbDocs, {"a.txt"});
    editCopy();
    clickTreeEntry(cm->DocumentsFolder + "/Sub");
    ASSERT_EQ(cm->ActiveListName, "dirDocs");
    // The panes offer no Paste here at present; the command still has its rule for the tree.
    w->fileCommands().mnuEditPaste_Click();

    EXPECT_EQ(cm->ActiveListName, "flbDocs");
    EXPECT_EQ(w->CopyTargetFolder, w->flbDocs->Path());
    EXPECT_TRUE(QFile::exists(w->flbDocs->Path() + "/a (0).TXT"));
    EXPECT_EQ(boxTitles(), QStringList({"DUPLICATE FILE", "DUPLICATE FILES"}));
}

// What gets pasted is the selection taken at Copy time; clicking b.txt afterwards does not change
// it.
TEST_F(CopyPaste, AClickAfterCopyDoesNotChangeWhatIsPasted) {
    fillThumbdriveList({"SUPSET01.LPG"});
    fillComputerList({"a.txt", "b.txt"});

    select(w->flbDocs, {"a.txt"});
    editCopy();
    click(w->flbDocs, "b.txt");
    click(w->flbUSB, "SUPSET01.LPG");
    editPaste();

    EXPECT_EQ(namesIn(usbFolder), QStringList({"SUPSET01.LPG", "a.TXT"}));
}

// Copy with the tree active leaves the earlier clipboard's list name and source folder as they
// were, so the later paste still sends a.txt.
TEST_F(CopyPaste, CopyWithTheFolderTreeActiveKeepsTheEarlierCopy) {
    fillThumbdriveList({"SUPSET01.LPG"});
    fillComputerList({"a.txt"});
    writeAt(cm->DocumentsFolder + "/Sub", "z.txt", "z");
    w->dirDocs->Refresh();

    select(w->flbDocs, {"a.txt"});
    editCopy();
    clickTreeEntry(cm->DocumentsFolder + "/Sub");
    ASSERT_EQ(cm->ActiveListName, "dirDocs");
    w->mnuEditCopy->trigger();
    EXPECT_EQ(w->ClipboardListName, "flbDocs");
    EXPECT_EQ(w->CopySourceFolder, cm->DocumentsFolder);

    click(w->flbUSB, "SUPSET01.LPG");
    editPaste();
    EXPECT_EQ(namesIn(usbFolder), QStringList({"SUPSET01.LPG", "a.TXT"}));
}

// The computer folder has the same name as the stick's organ folder, yet it is still treated as a
// computer folder, so Strings.SPG gets an organ number on the stick.
TEST_F(CopyPaste, AComputerFolderCalledLikeTheOrgansStillSendsOrganNumbers) {
    fillThumbdriveList({"x.txt"});
    writeAt(cm->DocumentsFolder + "/QUORIN", "Strings.SPG", organBytes("S", "Strings"));
    fillComputerList({});
    w->dirDocs->setPath(cm->DocumentsFolder + "/QUORIN");

    select(w->flbDocs, {"Strings.SPG"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    EXPECT_EQ(namesIn(usbFolder), QStringList({"SUPSET01.LPG", "x.txt"}));
}

// odd.LPG is not copied; the COPY FILES summary counts it, and that box takes the one queued Ok.
TEST_F(CopyPaste, FilesPassedOverAreCountedInTheSummary) {
    fillThumbdriveList({"x.txt"});
    fillComputerList({"odd.LPG", "a.txt"});
    tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbDocs, {"odd.LPG", "a.txt"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    EXPECT_EQ(namesIn(usbFolder), QStringList({"a.TXT", "x.txt"}));
    EXPECT_EQ(boxTitles(), QStringList({"COPY FILES"}));
    EXPECT_TRUE(boxText("COPY FILES").startsWith("1 files were not copied"));
}

// A source numbered 40 is expected to land as SUPSET41.LPG; the file is still written, and the
// COPY FILES summary reports that its number carries past the organ's range.
TEST_F(CopyPaste, NumbersBeyondTheOrgansRangeAreWrittenAndReported) {
    cm->NumberSeq = 1;
    fillThumbdriveList({"x.txt"});
    writeAt(cm->DocumentsFolder, "SUPSET40.LPG", organBytes("S", "Strings"));
    fillComputerList({});
    tp.messageBox.answer(MsgAnswerCode::Ok);

    select(w->flbDocs, {"SUPSET40.LPG"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    EXPECT_EQ(namesIn(usbFolder), QStringList({"SUPSET41.LPG", "x.txt"}));
    EXPECT_EQ(boxTitles(), QStringList({"COPY FILES"}));
    EXPECT_TRUE(boxText("COPY FILES").startsWith("1 copied files carry organ numbers"));
}

// An accepted stick on a fake drive, whose organ folder is the test's stick folder, so that the
// button states after the run follow the files found there.
TEST_F(CopyPaste, ButtonsAfterARunFollowTheOrganFolder) {
    fillThumbdriveList({"x.txt"});
    FakeDrive stick;
    stick.folder = tp.home() + "/stick";
    const QChar letter = tp.drives.addDrive(stick);
    w->UsbDriveLetter = DriveLetter(letter);
    w->acceptedStick = acceptStick(letter, stick.folder, stick.folder + "/QUORIN", QString(),
                                   QString(), QString());
    w->btnSort->setEnabled(false);
    w->btnUSB_Docs[3]->setEnabled(true);
    writeAt(cm->DocumentsFolder, "Strings.SPG", organBytes("S", "Strings"));
    fillComputerList({});

    select(w->flbDocs, {"Strings.SPG"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    EXPECT_TRUE(w->btnSort->isEnabled());
    EXPECT_TRUE(w->btnUSB_Docs[3]->isEnabled());
    EXPECT_EQ(w->PresetCount, 1);
}

// When no organ files reach the stick, the run disables btnUSB_Docs[3] even though it was enabled
// before.
TEST_F(CopyPaste, WithoutOrganFilesAddPresetsToPoolIsDisabled) {
    fillThumbdriveList({"x.txt"});
    w->btnUSB_Docs[3]->setEnabled(true);
    fillComputerList({"a.txt"});

    select(w->flbDocs, {"a.txt"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    EXPECT_FALSE(w->btnUSB_Docs[3]->isEnabled());
}

}  // namespace
}  // namespace qzn::test
