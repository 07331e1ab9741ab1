/*
 * Right-presses on the file lists and the folder tree drive the main window that SelectionWindow
 * builds. Its presenter double records the visible captions of each popup and returns the item
 * whose caption is in `choose`. The tests check which items a popup shows for a given selection
 * size and ClipboardSource, when no popup opens at all, and that a chosen item runs exactly one
 * recorded command, logged with the pane in ActiveListName. Because the commands are
 * RecordingCommands, no file is touched.
 */
#include "SelectionFixture.h"

namespace qzn::test {
namespace {

using PopupMenu = SelectionWindow;

// Each case sets ClipboardSource and a selection on flbDocs, then right-presses the first selected
// name. In this table Rename shows only for a single selection with nothing copied. Any non-zero
// ClipboardSource cuts the popup to Paste and Empty Bin, whatever the count.
TEST_F(PopupMenu, AFileListShowsTheItemsForItsSelectionAndTheCopyState) {
    fillComputerList({"a.mp3", "b.mp3", "c.mp3"});
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    struct Case {
        const char* name;
        int clipboard;
        QStringList selection;
        QStringList captions;
    } cases[] = {
        {"one selected", 0, {"a.mp3"}, {"Copy", "-", "Rename", "Empty Bin", "-", "Delete"}},
        {"two selected", 0, {"a.mp3", "b.mp3"}, {"Copy", "-", "Empty Bin", "Delete"}},
        {"three selected", 0, {"a.mp3", "b.mp3", "c.mp3"}, {"Copy", "-", "Empty Bin", "Delete"}},
        {"copied here", 1, {"a.mp3"}, {"Paste", "Empty Bin"}},
        {"copied there", 2, {"a.mp3", "b.mp3"}, {"Paste", "Empty Bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->ClipboardSource = c.clipboard;
        select(w->flbDocs, c.selection);
        // Cleared on each round, so popups[0] is always this round's menu.
        popups.clear();
        rightPress(w->flbDocs, c.selection.first());
        ASSERT_EQ(popups.size(), 1);
        EXPECT_EQ(popups[0], c.captions);
        EXPECT_EQ(cm->ActiveListName, "flbDocs");
    }
    // `choose` stays empty, so the presenter returns no action and no case runs a command.
    EXPECT_TRUE(log.calls.isEmpty());
}

// With nothing selected or copied, the right-press opens no popup. It still makes the pressed list
// the active pane and sets Rename by the pressed entry: on for the stick's .LPG entry, off for the
// computer's .mp3.
TEST_F(PopupMenu, NothingSelectedAndNothingCopiedOpensNoPopupButRecordsThePane) {
    fillComputerList({"a.mp3"});
    fillThumbdriveList({"SUPSET01.LPG"});
    rightPress(w->flbUSB, "SUPSET01.LPG");
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(cm->ActiveListName, "flbUSB");
    EXPECT_TRUE(w->mnuEditRename->isEnabled());
    rightPress(w->flbDocs, "a.mp3");
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(cm->ActiveListName, "flbDocs");
    EXPECT_FALSE(w->mnuEditRename->isEnabled());
}

// The two folders differ only by the extra leading character that recycleBin() puts in its name.
// Only recycleBin() counts as the bin: its tree popup gains Empty Bin, mnuFileEmpty is enabled,
// and a list popup opened afterwards carries Empty Bin too.
TEST_F(PopupMenu, TheTreeOffersEmptyBinOnlyOnTheRecycleBinAndFileListsFollowIt) {
    fillComputerList({"a.mp3"});
    const QString userBin = cm->DocumentsFolder + "/Recycle Bin";
    QDir().mkpath(userBin);
    w->dirDocs->Refresh();
    struct Case {
        QString folder;
        QStringList tree;
        bool emptyBin;
        QStringList list;
    } cases[] = {
        {userBin, {"New Folder", "-", "Delete"}, false, {"Copy", "-", "Rename", "-", "Delete"}},
        {recycleBin(),
         {"New Folder", "Empty Bin", "-", "Delete"},
         true,
         {"Copy", "-", "Rename", "Empty Bin", "-", "Delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // A tree right-press opens nothing while files are selected (see the next test), so the
        // count is zeroed before each round.
        w->SelectedFileCount = 0;
        clickTreeEntry(c.folder);
        popups.clear();
        clickTreeEntry(c.folder, Qt::RightButton);
        ASSERT_EQ(popups.size(), 1);
        EXPECT_EQ(popups[0], c.tree);
        EXPECT_EQ(w->mnuFileEmpty->isEnabled(), c.emptyBin);
        EXPECT_EQ(cm->ActiveListName, "dirDocs");

        click(w->flbDocs, "a.mp3");
        rightPress(w->flbDocs, "a.mp3");
        // The list popup is appended after the tree's, so it is popups[1].
        ASSERT_EQ(popups.size(), 2);
        EXPECT_EQ(popups[1], c.list);
    }
}

// After a left click on the bin, a right-press on it opens no popup while a file is selected, nor
// when ClipboardSource is 2 with the count zeroed. Both presses still make dirDocs the active pane
// and leave Empty Bin enabled.
TEST_F(PopupMenu, TheTreeOpensNoPopupWhileFilesAreSelectedOrCopied) {
    fillComputerList({"a.mp3"});
    clickTreeEntry(recycleBin());
    ASSERT_TRUE(w->mnuFileEmpty->isEnabled());
    click(w->flbDocs, "a.mp3");
    clickTreeEntry(recycleBin(), Qt::RightButton);
    w->SelectedFileCount = 0;
    w->ClipboardSource = 2;
    clickTreeEntry(recycleBin(), Qt::RightButton);
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(cm->ActiveListName, "dirDocs");
    EXPECT_TRUE(w->mnuFileEmpty->isEnabled());
}

// Each case puts the item's caption in `choose` so the presenter returns that action. The case
// then expects one logged call naming the pressed pane. Paste needs ClipboardSource 1, because
// only then does a list popup offer it.
TEST_F(PopupMenu, EachItemRunsItsCommandOnceOnThePressedPane) {
    fillComputerList({"a.mp3"});
    fillThumbdriveList({"SUPSET01.LPG"});
    struct Case {
        const char* item;
        bool fromTree;
        int clipboard;
        const char* command;
        const char* pane;
    } cases[] = {
        {"Copy", false, 0, "mnuEditCopy_Click", "flbUSB"},
        {"Paste", false, 1, "mnuEditPaste_Click", "flbUSB"},
        {"Rename", false, 0, "mnuFileRename_Click", "flbUSB"},
        {"Delete", false, 0, "mnuFileDelete_Click", "flbUSB"},
        {"Empty Bin", false, 0, "mnuFileEmpty_Click", "flbUSB"},
        {"New Folder", true, 0, "mnuFileNewFldr_Click", "dirDocs"},
        {"Empty Bin", true, 0, "mnuFileEmpty_Click", "dirDocs"},
        {"Delete", true, 0, "mnuFileDelete_Click", "dirDocs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.fromTree ? " in the tree" : " in a list"));
        w->ClipboardSource = c.clipboard;
        click(w->flbUSB, "SUPSET01.LPG");
        // A tree case zeroes the count and selects the bin first, so the tree popup opens and
        // offers Empty Bin.
        if (c.fromTree) {
            w->SelectedFileCount = 0;
            clickTreeEntry(recycleBin());
        }
        // Cleared after the setup clicks, so only the popup's command is counted.
        log = {};
        choose = c.item;
        if (c.fromTree)
            clickTreeEntry(recycleBin(), Qt::RightButton);
        else
            rightPress(w->flbUSB, "SUPSET01.LPG");
        EXPECT_EQ(log.calls, QStringList({c.command}));
        EXPECT_EQ(log.panes, QStringList({c.pane}));
    }
    // An empty `choose` makes the presenter return null, as a dismissed popup does, and nothing
    // runs.
    choose.clear();
    log = {};
    rightPress(w->flbUSB, "SUPSET01.LPG");
    EXPECT_TRUE(log.calls.isEmpty());  // dismissed
}

// The record first holds flbDocs' two names. A right-press on SUPSET01.LPG rebuilds it from
// flbUSB's selection, which still holds SUPSET02.LPG from the earlier click; the pressed entry is
// not added. flbDocs keeps its highlight, and Delete runs against flbUSB.
TEST_F(PopupMenu, ARightPressRebuildsTheRecordFromThePressedList) {
    fillComputerList({"a.mp3", "b.mp3"});
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    click(w->flbUSB, "SUPSET02.LPG");
    clickTreeEntry(cm->DocumentsFolder);
    select(w->flbDocs, {"a.mp3", "b.mp3"});
    ASSERT_EQ(record(), QStringList({"a.mp3", "b.mp3"}));

    choose = "Delete";
    rightPress(w->flbUSB, "SUPSET01.LPG");
    EXPECT_EQ(record(), QStringList({"SUPSET02.LPG"}));
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0], QStringList({"Copy", "-", "Rename", "Empty Bin", "-", "Delete"}));
    EXPECT_EQ(log.calls, QStringList({"mnuFileDelete_Click"}));
    EXPECT_EQ(log.panes, QStringList({"flbUSB"}));
    EXPECT_EQ(selectedNames(w->flbDocs), QStringList({"a.mp3", "b.mp3"}));
}

}  // namespace
}  // namespace qzn::test
