/*
 * These tests check what a click or key on a list changes: the selection record (SelectedFiles
 * from index 1 and SelectedFileCount), the status panel's "n of m selected", the file-information
 * label, and which menu items and the Compare button are enabled. They run on SelectionWindow with
 * recorded commands. The last test removes the commands to show that the bare routines only write
 * their trace lines.
 */
#include <QFile>

#include "SelectionFixture.h"

namespace qzn::test {
namespace {

using Selection = SelectionWindow;

// The enabled state of the five controls that follow the selection, read all at once by menusOf.
struct MenuState {
    bool open, rename, copy, paste, compare;
};

MenuState menusOf(const frmMain& w) {
    return {w.mnuFileOpen->isEnabled(), w.mnuFileRename->isEnabled(), w.mnuEditCopy->isEnabled(),
            w.mnuEditPaste->isEnabled(), w.btnCompare->isEnabled()};
}

// Ctrl-clicks add entries and then remove them. In this table Open and Rename are enabled only at
// a count of one and Compare only at two. Copy and Paste are enabled from one upward, Paste
// because a copy is pending. At zero every control is off. After the second step the panel reads
// "2 of 3 selected".
TEST_F(Selection, EachClickSetsTheCommandsByTheNumberSelected) {
    fillComputerList({"a.mp3", "b.mp3", "c.mp3"});
    w->ClipboardSource = 1;  // a copy is pending, so Paste follows the count
    const QString total = QString::number(w->flbDocs->ListCount());
    struct Step {
        const char* name;
        Qt::KeyboardModifiers mods;
        int count;
        MenuState menus;
    } steps[] = {
        {"a.mp3", Qt::NoModifier, 1, {true, true, true, true, false}},
        {"b.mp3", Qt::ControlModifier, 2, {false, false, true, true, true}},
        {"c.mp3", Qt::ControlModifier, 3, {false, false, true, true, false}},
        {"c.mp3", Qt::ControlModifier, 2, {false, false, true, true, true}},
        {"b.mp3", Qt::ControlModifier, 1, {true, true, true, true, false}},
        {"a.mp3", Qt::ControlModifier, 0, {false, false, false, false, false}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        click(w->flbDocs, s.name, s.mods);
        EXPECT_EQ(w->SelectedFileCount, s.count);
        const MenuState m = menusOf(*w);
        EXPECT_EQ(m.open, s.menus.open);
        EXPECT_EQ(m.rename, s.menus.rename);
        EXPECT_EQ(m.copy, s.menus.copy);
        EXPECT_EQ(m.paste, s.menus.paste);
        EXPECT_EQ(m.compare, s.menus.compare);
        EXPECT_EQ(panel1(), QString::number(s.count) + " of " + total + " selected");
    }
    // The entry just clicked still shows, although nothing is selected any more.
    EXPECT_FALSE(w->lblFileInfoDisplay->text().isEmpty());
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(Selection, PasteIsOfferedOnlyWhileSomethingIsCopied) {
    fillComputerList({"a.mp3", "b.mp3"});
    // ClipboardSource goes 0, 1, 2, 0. Paste is enabled for either non-zero source, and Copy stays
    // on because two entries are selected.
    for (int source : {0, 1, 2, 0}) {
        w->ClipboardSource = source;
        select(w->flbDocs, {"a.mp3", "b.mp3"});
        EXPECT_EQ(w->mnuEditPaste->isEnabled(), source != 0) << source;
        EXPECT_TRUE(w->mnuEditCopy->isEnabled());
    }
}

TEST_F(Selection, RenamePresetsFollowsTheExactEndingOfTheEntryClicked) {
    fillComputerList({"Ballad.LPG", "ballad.lpg", "Ballad.Lpg", "X.SPG", "song.spg", "HELPG",
                      "Y.APG", "Z.EPG", "TUNE.MP3", "R.SMR"});
    fillThumbdriveList({"SUPSET01.LPG", "EPSET001.EPG", "ESONG001.EMR", "X.SPG", "TUNE.MP3"});
    struct Case {
        FileListBox* list;
        const char* name;
        bool enabled;
    } cases[] = {
        {w->flbDocs, "Ballad.LPG", true},   {w->flbDocs, "ballad.lpg", false},
        {w->flbDocs, "Ballad.Lpg", false},  {w->flbDocs, "X.SPG", true},
        {w->flbDocs, "song.spg", false},    {w->flbDocs, "HELPG", true},
        {w->flbDocs, "Y.APG", true},        {w->flbDocs, "Z.EPG", true},
        {w->flbDocs, "TUNE.MP3", false},    {w->flbDocs, "R.SMR", false},
        {w->flbUSB, "SUPSET01.LPG", true},  {w->flbUSB, "EPSET001.EPG", true},
        {w->flbUSB, "ESONG001.EMR", false}, {w->flbUSB, "X.SPG", false},
        {w->flbUSB, "TUNE.MP3", false},
    };
    for (const Case& c : cases) {
        click(c.list, c.name);
        EXPECT_EQ(w->mnuEditRename->isEnabled(), c.enabled)
            << c.list->objectName().toStdString() << " " << c.name;
    }
}

// Slot 0 is preset to "kept" to show it is never written. After five names are recorded, a plain
// click on 6.mp3 sets the count to 1 and overwrites only slot 1, so slots 2 to 5 keep their old
// names.
TEST_F(Selection, AClickRewritesOnlyTheEntriesItFindsAndNamesOnlyTheClickedList) {
    fillComputerList({"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3"});
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    w->SelectedFiles[0] = "kept";
    select(w->flbDocs, {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"});
    EXPECT_EQ(record(), QStringList({"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}));

    click(w->flbDocs, "6.mp3");
    EXPECT_EQ(w->SelectedFileCount, 1);
    EXPECT_EQ(w->SelectedFiles[1], "6.mp3");
    EXPECT_EQ(w->SelectedFiles[2], "2.mp3");
    EXPECT_EQ(w->SelectedFiles[5], "5.mp3");
    EXPECT_EQ(w->SelectedFiles[0], "kept");

    // Through the tree the computer list keeps its highlight, and the record follows the
    // thumbdrive list alone.
    clickTreeEntry(cm->DocumentsFolder);
    // A tree click sits between the lists, so selecting in flbUSB leaves flbDocs' highlight in
    // place, yet the record and SelectedListName follow flbUSB alone.
    select(w->flbUSB, {"SUPSET01.LPG", "SUPSET02.LPG"});
    EXPECT_EQ(selectedNames(w->flbDocs), QStringList({"6.mp3"}));
    EXPECT_EQ(record(), QStringList({"SUPSET01.LPG", "SUPSET02.LPG"}));
    EXPECT_EQ(w->SelectedListName, "flbUSB");
    EXPECT_EQ(panel1(), "2 of 2 selected");
}

// The names run from f0000.mp3 to f1501.mp3. A Shift-click selects all 1502, but the record keeps
// the first 1500 and one style-48 box mentions 1502. Compare stays off because the count is not
// two.
TEST_F(Selection, MoreThanTheRecordHoldsKeepsTheFirst1500WithOneNotice) {
    QStringList names;
    for (int i = 0; i < 1502; ++i) names << QString("f%1.mp3").arg(i, 4, 10, QChar('0'));
    fillThumbdriveList(names);
    tp.messageBox.answer(1);
    click(w->flbUSB, names.first());
    click(w->flbUSB, names.last(), Qt::ShiftModifier);

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].style, 48);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("1502"));
    EXPECT_EQ(w->SelectedFileCount, 1500);
    EXPECT_EQ(w->SelectedFiles[1], names[0]);
    EXPECT_EQ(w->SelectedFiles[1500], names[1499]);
    EXPECT_EQ(panel1(), "1500 of 1502 selected");
    EXPECT_TRUE(w->mnuEditCopy->isEnabled());
    EXPECT_FALSE(w->btnCompare->isEnabled());
}

// Escape leaves no entry with the focus (ListIndex -1). The label is then set to "earlier" so that
// clearing it can be seen. Ctrl+A selects every entry and the label becomes empty.
TEST_F(Selection, ASelectionWithoutAnEntryUnderTheFocusEmptiesTheFileInformation) {
    fillComputerList({"a.mp3", "b.mp3"});
    click(w->flbDocs, "a.mp3");
    ASSERT_FALSE(w->lblFileInfoDisplay->text().isEmpty());
    QTest::keyClick(w->flbDocs, Qt::Key_Escape);  // re-reads the list: no entry has the focus
    w->lblFileInfoDisplay->setText("earlier");
    ASSERT_EQ(w->flbDocs->ListIndex(), -1);
    QTest::keyClick(w->flbDocs, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->lblFileInfoDisplay->text(), "");
    EXPECT_EQ(w->SelectedFileCount, w->flbDocs->ListCount());
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// Compare shows one box with fixed text, style 0 and the program's title, and leaves the
// selection, the button and the command log unchanged.
TEST_F(Selection, CompareOnlySaysItIsNotThere) {
    fillComputerList({"a.mp3", "b.mp3"});
    select(w->flbDocs, {"a.mp3", "b.mp3"});
    ASSERT_TRUE(w->btnCompare->isEnabled());
    tp.messageBox.answer(1);
    QTest::mouseClick(w->btnCompare, Qt::LeftButton);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& box = tp.messageBox.shown()[0];
    EXPECT_EQ(box.text, "This feature has not been implemented yet.");
    EXPECT_EQ(box.style, 0);
    EXPECT_EQ(box.title, "Quorin_File_Manager");
    EXPECT_EQ(w->SelectedFileCount, 2);
    EXPECT_TRUE(w->btnCompare->isEnabled());
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(Selection, TheMenuItemsRunTheFileCommandsOnce) {
    struct Case {
        QAction* item;
        const char* command;
    } cases[] = {
        {w->mnuFileOpen, "mnuFileOpen_Click"},     {w->mnuFileDelete, "mnuFileDelete_Click"},
        {w->mnuFileRename, "mnuFileRename_Click"}, {w->mnuFileNewFldr, "mnuFileNewFldr_Click"},
        {w->mnuFileEmpty, "mnuFileEmpty_Click"},   {w->mnuEditCopy, "mnuEditCopy_Click"},
        {w->mnuEditPaste, "mnuEditPaste_Click"},   {w->mnuEditRefresh, "mnuEditRefresh_Click"},
    };
    // Each item is enabled by hand so it runs whatever the selection, and the log is reset so each
    // case sees exactly one call.
    for (const Case& c : cases) {
        log = {};
        c.item->setEnabled(true);
        c.item->trigger();
        EXPECT_EQ(log.calls, QStringList({c.command})) << c.command;
    }
}

// Until the file commands exist, each is an empty routine: it runs its frame and nothing else.
TEST_F(Selection, TheCommandsNotYetBuiltRunAnEmptyRoutine) {
    // With the file commands and the viewer removed, Delete and Return only leave their frmMain
    // lines in the trace log, which is written because of +DEBUG. No box is shown and the file is
    // not deleted.
    w->setFileCommands(nullptr);
    w->setFileViewer(nullptr);
    fillComputerList({"a.mp3"});
    click(w->flbDocs, "a.mp3");
    QTest::keyClick(w->flbDocs, Qt::Key_Delete);
    QTest::keyClick(w->flbDocs, Qt::Key_Return);
    const QString trace = traceLog();
    EXPECT_TRUE(trace.contains("frmMain.mnuFileDelete_Click"));
    EXPECT_TRUE(trace.contains("frmMain.mnuFileOpen_Click"));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_TRUE(QFile::exists(cm->DocumentsFolder + "/a.mp3"));
}

}  // namespace
}  // namespace qzn::test
