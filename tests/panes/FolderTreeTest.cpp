/*
 * Drives the main window's drive box and folder tree as a user would, with clicks on row centres
 * and keys sent after a tab-style focus, and checks what each step leaves in the path box, the
 * file list, the status panel, the menus and the message boxes. The fixture puts a fake removable
 * drive, rooted at a temp folder, into the platform's drive table before the code module and
 * window are made, then waits for the window to be active. Error cases script the message box
 * answers before acting and read back the boxes shown.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QTest>

#include "panes/frmContext.h"
#include "platform/drives/FakeDriveSystem.h"
#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// The program's own folders in the documents folder have names starting with this non-breaking
// space, which is how the recycle-bin case tells the program's bin from a plain Recycle Bin
// folder.
const QChar kNbsp(0x00A0);

// The main window after start-up, on a drive table of temp folders, driven by clicks and keys.
class FolderTree : public ::testing::Test {
protected:
    TestPlatform tp;
    FakeDriveSystem drives;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;
    // Root of the fake drive, which the tests reach as d:.
    QString stick;

    void SetUp() override {
        tp.registerInstall(tp.home() + "/program");
        stick = tp.home() + "/stick";
        // Three files sit at the root and a.mid one level down, so the root lists three files and
        // the one subfolder Music.
        for (const char* name : {"/SUPSET01.LPG", "/SUSONG01.LMR", "/song.mp3", "/Music/a.mid"})
            writeFile(stick + name, "x");
        drives.addDrive(FakeDrive{{}, stick, DriveKind::Removable, "FAT32", "ORGAN1", 1});
        tp.platform.drives = &drives;
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
        passFirstActivation(*w);
        w->show();
        w->activateWindow();
        // Focus moves and key clicks only land where the tests expect in the active window, so
        // SetUp stops if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    QString docs() const { return cm->DocumentsFolder; }
    QString panel1() const { return w->sbarPanels[1]->text(); }

    // count() holds every row of the tree and ListCount() only the subfolders; the rows above them
    // are reached through negative List() indexes, so index i sits at row i + ancestors. With 5
    // rows and 2 subfolders, ancestors is 3, List(-3) is row 0 and List(0) is row 3. Returns -1
    // when no row holds the folder.
    int rowOf(const QString& folder) const {
        const int ancestors = w->dirDocs->count() - w->dirDocs->ListCount();
        for (int i = -ancestors; i < w->dirDocs->ListCount(); ++i)
            if (w->dirDocs->List(i) == folder) return i + ancestors;
        return -1;
    }
    // A failed ASSERT here ends only this helper; the calling test goes on with the failure
    // recorded.
    void clickEntry(const QString& folder, Qt::MouseButton button = Qt::LeftButton) {
        const int row = rowOf(folder);
        ASSERT_GE(row, 0) << folder.toStdString() << " is not an entry of the tree";
        QTest::mouseClick(w->dirDocs->viewport(), button, {},
                          w->dirDocs->visualItemRect(w->dirDocs->item(row)).center());
    }
    // Finds the drive by its item data, opens the real popup and clicks that row, so the pick
    // arrives through the popup as a user's does.
    void pickDriveInTheList(const QString& drive) {
        const int index = w->dlbDocs->findData(drive);
        ASSERT_GE(index, 0);
        w->dlbDocs->showPopup();
        QAbstractItemView* list = w->dlbDocs->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(index, 0)).center());
    }
    // The tab-reason focus comes first so the control's focus-in handling runs before the key; in
    // the tree that alone makes it the active pane.
    void key(QWidget* control, Qt::Key k) {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, k);
    }
    // Expects exactly one box shown and returns the last one recorded.
    const ShownBox& onlyBox() {
        EXPECT_EQ(tp.messageBox.shown().size(), 1u);
        return tp.messageBox.shown().back();
    }
};

TEST_F(FolderTree, StartsOnTheDocumentsFolderWithTheDesignToolTips) {
    EXPECT_EQ(w->dlbDocs->Drive(), "c:");
    EXPECT_EQ(w->dirDocs->Path(), docs());
    EXPECT_EQ(w->txtDocPath->text(), docs());
    EXPECT_EQ(panel1(), "1 items");  // the settings file
    // Convert starts off because the tree is on the documents folder itself.
    EXPECT_FALSE(w->mnuFileConvert->isEnabled());
    EXPECT_EQ(w->dlbDocs->toolTip(),
              "When \"active\", pressing ESCAPE will return you to the Quorin File Management "
              "folder");
    EXPECT_EQ(w->txtDocPath->toolTip(), "This displays the currently selected file path");
    EXPECT_EQ(w->txtUSBPath->toolTip(), "This displays the Thumbdrive Quorin Folder");
    EXPECT_TRUE(w->dirDocs->toolTip().isEmpty());
}

TEST_F(FolderTree, APickInTheDriveBoxRunsTheWholeChainToTheStatusPanel) {
    pickDriveInTheList("d:");
    EXPECT_EQ(w->dlbDocs->Drive(), "d:");
    EXPECT_EQ(w->dirDocs->Path(), stick);
    EXPECT_EQ(w->dirDocs->List(0), stick + "/Music");
    EXPECT_EQ(w->flbDocs->Path(), stick);
    // The root's two organ files and song.mp3; a.mid lies in Music, the tree's first subfolder.
    EXPECT_EQ(w->flbDocs->ListCount(), 3);
    EXPECT_EQ(w->txtDocPath->text(), stick);
    EXPECT_EQ(panel1(), "3 items");
    EXPECT_TRUE(w->mnuFileConvert->isEnabled());
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(FolderTree, ArrowKeysChooseADriveAtOnceAndTypedLettersNeverDo) {
    // A typed letter does not choose the d: drive, in the closed box or in its open list.
    key(w->dlbDocs, Qt::Key_D);
    EXPECT_EQ(w->dlbDocs->Drive(), "c:");
    EXPECT_EQ(w->dlbDocs->currentText(), "c:");
    EXPECT_EQ(w->dirDocs->Path(), docs());

    // Nor in the open list: the letter does not move its highlight, so Enter keeps the drive.
    w->dlbDocs->showPopup();
    QAbstractItemView* list = w->dlbDocs->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::keyClick(list, Qt::Key_D);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->window()->isVisible());
    EXPECT_EQ(w->dlbDocs->Drive(), "c:");
    EXPECT_EQ(w->dlbDocs->currentText(), "c:");
    EXPECT_EQ(w->dirDocs->Path(), docs());

    // Down chooses d: at once, without Enter or the popup.
    key(w->dlbDocs, Qt::Key_Down);
    EXPECT_EQ(w->dlbDocs->Drive(), "d:");
    EXPECT_EQ(w->txtDocPath->text(), stick);
    EXPECT_EQ(panel1(), "3 items");
}

TEST_F(FolderTree, EscapeInTheDriveBoxReturnsToTheDocumentsFolder) {
    pickDriveInTheList("d:");
    key(w->dlbDocs, Qt::Key_Escape);
    EXPECT_EQ(w->dlbDocs->Drive(), "c:");
    EXPECT_EQ(w->dirDocs->Path(), docs());
    EXPECT_EQ(w->txtDocPath->text(), docs());
    EXPECT_FALSE(w->mnuFileConvert->isEnabled());

    // Already on the documents folder's drive: the tree still comes back.
    w->dirDocs->setPath(docs() + "/" + kNbsp + "Preset Pool");
    key(w->dlbDocs, Qt::Key_Escape);
    EXPECT_EQ(w->dirDocs->Path(), docs());
    EXPECT_EQ(w->flbDocs->Path(), docs());
}

TEST_F(FolderTree, EnterOpensTheHighlightedFolderAndBackspaceGoesUpToTheDriveRoot) {
    w->dlbDocs->setDrive("d:");
    key(w->dirDocs, Qt::Key_Return);  // the open folder itself is highlighted
    EXPECT_EQ(w->dirDocs->Path(), stick);

    key(w->dirDocs, Qt::Key_Down);
    EXPECT_EQ(w->dirDocs->ListIndex(), 0);
    QTest::keyClick(w->dirDocs, Qt::Key_Return);
    EXPECT_EQ(w->dirDocs->Path(), stick + "/Music");
    EXPECT_EQ(w->txtDocPath->text(), stick + "/Music");
    EXPECT_EQ(panel1(), "1 items");

    // Backspace goes one level up; stick is the fake drive's root, so a second Backspace stays
    // there and shows no box.
    QTest::keyClick(w->dirDocs, Qt::Key_Backspace);
    EXPECT_EQ(w->dirDocs->Path(), stick);
    QTest::keyClick(w->dirDocs, Qt::Key_Backspace);
    EXPECT_EQ(w->dirDocs->Path(), stick);
    EXPECT_EQ(w->flbDocs->Path(), stick);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(FolderTree, BackspaceOneLevelBelowTheComputersRootOpensTheRoot) {
    // section(u'/', 1, 1) takes the first name after the leading slash: /home/u/docs gives /home,
    // one level below the root.
    const QString top = "/" + docs().section(u'/', 1, 1);
    w->dirDocs->setPath(top);
    key(w->dirDocs, Qt::Key_Backspace);
    EXPECT_EQ(w->dirDocs->Path(), "/");
    QTest::keyClick(w->dirDocs, Qt::Key_Backspace);
    EXPECT_EQ(w->dirDocs->Path(), "/");
}

TEST_F(FolderTree, TypedLettersInTheTreeChangeNothing) {
    const int before = w->dirDocs->currentRow();
    key(w->dirDocs, Qt::Key_P);  // type-ahead would jump to " Preset Pool"
    QTest::keyClicks(w->dirDocs, "r");
    EXPECT_EQ(w->dirDocs->currentRow(), before);
    EXPECT_EQ(w->dirDocs->Path(), docs());
}

TEST_F(FolderTree, EscapeInTheTreeDeselectsBothListsAndEmptiesTheSelectionCount) {
    // Selections in both lists plus a hand-set count, record entry and status text give Escape
    // something to clear in each.
    for (int i = 0; i < 3; ++i) writeFile(docs() + QString("/file%1.spg").arg(i), "x");
    w->dirDocs->Refresh();
    w->flbDocs->Refresh();
    w->flbUSB->setPath(stick);
    for (FileListBox* list : {w->flbDocs, w->flbUSB})
        for (int i = 0; i < list->ListCount(); ++i) list->setSelected(i, true);
    w->SelectedFileCount = 3;
    w->SelectedFiles[1] = "file0.spg";
    w->sbarPanels[1]->setText("3 of 3 selected");

    key(w->dirDocs, Qt::Key_Escape);

    EXPECT_EQ(w->flbDocs->ListCount(), 4);  // with the settings file
    EXPECT_EQ(w->flbUSB->ListCount(), 3);
    for (FileListBox* list : {w->flbDocs, w->flbUSB}) {
        for (int i = 0; i < list->ListCount(); ++i) EXPECT_FALSE(list->Selected(i)) << i;
    }
    EXPECT_EQ(panel1(), "");
    EXPECT_EQ(w->SelectedFileCount, 0);
    // Escape zeroes the count but keeps the names in the record.
    EXPECT_EQ(w->SelectedFiles[1], "file0.spg");
    EXPECT_EQ(w->dirDocs->Path(), docs());
}

TEST_F(FolderTree, AClickOnlyOnTheProgramsRecycleBinEnablesEmptyBin) {
    QDir().mkpath(docs() + "/Recycle Bin");
    w->dirDocs->Refresh();
    // The cases alternate between the program's bin and other rows, so Empty Bin is seen going on
    // and back off.
    struct Case {
        QString entry;
        bool emptyBin;
    } cases[] = {{docs() + "/" + kNbsp + "Recycle Bin", true},
                 {docs() + "/Recycle Bin", false},
                 {docs() + "/" + kNbsp + "Recycle Bin", true},
                 {docs(), false}};
    for (const Case& c : cases) {
        clickEntry(c.entry);
        EXPECT_EQ(w->mnuFileEmpty->isEnabled(), c.emptyBin) << c.entry.toStdString();
    }
    // A highlight moved with the keys counts as a click; opening a folder leaves the item.
    clickEntry(docs() + "/" + kNbsp + "Recycle Bin");
    QTest::keyClick(w->dirDocs, Qt::Key_Up);
    EXPECT_FALSE(w->mnuFileEmpty->isEnabled());
    QTest::keyClick(w->dirDocs, Qt::Key_Down);
    EXPECT_TRUE(w->mnuFileEmpty->isEnabled());
    QTest::keyClick(w->dirDocs, Qt::Key_Return);
    EXPECT_EQ(w->dirDocs->Path(), docs() + "/" + kNbsp + "Recycle Bin");
    EXPECT_TRUE(w->mnuFileEmpty->isEnabled());
}

TEST_F(FolderTree, ConvertIsOffOnlyOnTheDocumentsFolderItself) {
    // The documents path with its last seven characters replaced by MANAGER: Convert stays on
    // there, so only the documents folder's exact path turns it off.
    const QString caseTwin = docs().left(docs().size() - 7) + "MANAGER";
    QDir().mkpath(caseTwin);
    struct Case {
        QString folder;
        bool convert;
    } cases[] = {{docs() + "/" + kNbsp + "Preset Pool", true},
                 {docs(), false},
                 {caseTwin, true},
                 {stick, true},
                 {docs(), false}};
    for (const Case& c : cases) {
        w->dirDocs->setPath(c.folder);
        EXPECT_EQ(w->mnuFileConvert->isEnabled(), c.convert) << c.folder.toStdString();
    }
}

TEST_F(FolderTree, TheTreeTakingTheFocusMakesItTheActivePane) {
    cm->ActiveListName = "flbUSB";
    w->mnuFileDelete->setEnabled(false);
    clickEntry(docs());
    EXPECT_EQ(cm->ActiveListName, "dirDocs");
    EXPECT_TRUE(w->mnuFileDelete->isEnabled());
    EXPECT_TRUE(w->dirDocs->hasFocus());

    // A right press moves neither the focus nor the highlight, yet makes the tree the pane
    // its popup's commands act on.
    int popups = 0;
    // The presenter gets each popup the window would show; this one counts it and returns no
    // action, so no command runs.
    w->contextWindow->presenter = [&](QMenu&, const QPoint&) -> QAction* {
        ++popups;
        return nullptr;
    };
    // flbDocs is made the focused and active pane first, so the checks show what the right press
    // changed.
    w->flbDocs->setFocus(Qt::TabFocusReason);
    cm->ActiveListName = "flbDocs";
    const int row = w->dirDocs->currentRow();
    clickEntry(docs() + "/" + kNbsp + "Preset Pool", Qt::RightButton);
    EXPECT_FALSE(w->dirDocs->hasFocus());
    EXPECT_EQ(w->dirDocs->currentRow(), row);
    EXPECT_EQ(cm->ActiveListName, "dirDocs");
    EXPECT_EQ(popups, 1);
}

TEST_F(FolderTree, ItemCountsHaveNoSingularForm) {
    QDir().mkpath(docs() + "/empty");
    writeFile(docs() + "/one/only.mp3", "x");
    struct Case {
        QString folder;
        QString panel;
    } cases[] = {{docs() + "/empty", "0 items"}, {docs() + "/one", "1 items"}};
    for (const Case& c : cases) {
        w->dirDocs->setPath(c.folder);
        EXPECT_EQ(panel1(), c.panel);
    }
}

TEST_F(FolderTree, AFolderGoneBeforeEnterGivesTheErrorBox) {
    w->dlbDocs->setDrive("d:");
    key(w->dirDocs, Qt::Key_Down);
    ASSERT_EQ(w->dirDocs->List(w->dirDocs->ListIndex()), stick + "/Music");
    // Music is highlighted, then deleted from disk before Enter.
    ASSERT_TRUE(QDir(stick + "/Music").removeRecursively());

    tp.messageBox.answer(MsgAnswerCode::Ignore);
    QTest::keyClick(w->dirDocs, Qt::Key_Return);
    const ShownBox& box = onlyBox();
    EXPECT_EQ(box.style, 274);
    EXPECT_TRUE(box.text.startsWith("Encountered Err#76\rPath not found\r\r"))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("frmMain.dirDocs_KeyPress\r")) << box.text.toStdString();
    EXPECT_EQ(w->dirDocs->Path(), stick);
    EXPECT_EQ(w->txtDocPath->text(), stick);

    // Retry after the folder is back opens it.
    tp.messageBox.answer([&] {
        writeFile(stick + "/Music/b.mid", "x");
        return int(MsgAnswerCode::Retry);
    });
    QTest::keyClick(w->dirDocs, Qt::Key_Return);
    EXPECT_EQ(tp.messageBox.shown().size(), 2u);
    EXPECT_EQ(w->dirDocs->Path(), stick + "/Music");
    EXPECT_EQ(panel1(), "1 items");
}

TEST_F(FolderTree, AFolderGoneBeforeADoubleClickLeavesTheTreeWithoutItAndWithoutABox) {
    w->dlbDocs->setDrive("d:");
    const int row = rowOf(stick + "/Music");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(QDir(stick + "/Music").removeRecursively());

    QTest::mouseDClick(w->dirDocs->viewport(), Qt::LeftButton, {},
                       w->dirDocs->visualItemRect(w->dirDocs->item(row)).center());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(w->dirDocs->Path(), stick);
    EXPECT_EQ(w->txtDocPath->text(), stick);
    EXPECT_EQ(rowOf(stick + "/Music"), -1);
}

TEST_F(FolderTree, ADriveThatIsNotReadyGivesTheErrorBoxAndRetryTriesAgain) {
    // The card's arrival starts a thumbdrive scan, which turns down a reader without a card.
    tp.messageBox.answerAll({MsgAnswerCode::Ok});
    const QChar empty = drives.plug(FakeDrive{
        {}, tp.home() + "/reader", DriveKind::Removable, "FAT32", "CARD", 2, true, false});
    ASSERT_EQ(empty, u'E');
    // The boxes from the scan are answered Ok and then cleared, so the count below holds only the
    // drive pick's boxes.
    tp.messageBox.clear();
    // Retry tries the drive again and fails a second time; Ignore on the second box ends the
    // attempt.
    tp.messageBox.answerAll({MsgAnswerCode::Retry, MsgAnswerCode::Ignore});

    pickDriveInTheList("e:");

    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    for (const ShownBox& box : tp.messageBox.shown()) {
        EXPECT_TRUE(box.text.startsWith("Encountered Err#68\rDevice unavailable\r\r"))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("frmMain.dlbDocs_Change\r")) << box.text.toStdString();
    }
    // The drive box keeps e: while tree, file list and path box stay on the documents folder, and
    // the test expects RoutineDepth back at 0.
    EXPECT_EQ(w->dlbDocs->Drive(), "e:");
    EXPECT_EQ(w->dirDocs->Path(), docs());
    EXPECT_EQ(w->flbDocs->Path(), docs());
    EXPECT_EQ(w->txtDocPath->text(), docs());
    EXPECT_FALSE(w->mnuFileConvert->isEnabled());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
