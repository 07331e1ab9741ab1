/*
 * Checks how the computer and thumbdrive file lists hand the active pane and the selection over to
 * each other, which keys run menu commands or nothing, and that right or middle presses, popups
 * and dialogs leave focus, selection and active pane alone. It runs on SelectionWindow, whose
 * helpers fill the two lists, click, press and read back selections, the selection record and the
 * menu handlers logged in log.calls. Each test drives the window with real mouse and key events
 * and reads the active pane from the code module's ActiveListName.
 */
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include "SelectionFixture.h"

namespace qzn::test {
namespace {

using KeysAndFocus = SelectionWindow;

TEST_F(KeysAndFocus, AListTakingTheFocusClearsTheOtherListUsedLast) {
    fillComputerList({"a.mp3", "b.mp3"});
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    select(w->flbDocs, {"a.mp3", "b.mp3"});
    EXPECT_EQ(cm->ActiveListName, "flbDocs");
    EXPECT_TRUE(w->mnuFileConvert->isEnabled());

    // A click in the thumbdrive list empties the computer list's selection and leaves only the new
    // file in the record.
    click(w->flbUSB, "SUPSET02.LPG");
    EXPECT_TRUE(selectedNames(w->flbDocs).isEmpty());
    EXPECT_EQ(cm->ActiveListName, "flbUSB");
    EXPECT_FALSE(w->mnuFileConvert->isEnabled());
    EXPECT_EQ(record(), QStringList({"SUPSET02.LPG"}));

    // Back again: Convert returns even on the documents folder, which the tree's rule refuses.
    click(w->flbDocs, "b.mp3");
    EXPECT_TRUE(selectedNames(w->flbUSB).isEmpty());
    EXPECT_EQ(cm->ActiveListName, "flbDocs");
    EXPECT_TRUE(w->mnuFileConvert->isEnabled());
    EXPECT_EQ(record(), QStringList({"b.mp3"}));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(KeysAndFocus, AHandOverToAListWhoseNeighbourLostItsFolderReportsItAndGoesOn) {
    fillComputerList({"a.mp3"});
    fillThumbdriveList({"SUPSET01.LPG"});
    click(w->flbUSB, "SUPSET01.LPG");
    // The thumbdrive list's folder is deleted while that list is active, so the hand-over runs
    // into its missing folder.
    ASSERT_TRUE(QDir(usbFolder).removeRecursively());

    // Answered Ignore, the box names the thumbdrive list's key handler, and the hand-over still
    // clears that list and makes flbDocs active.
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    click(w->flbDocs, "a.mp3");
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& box = tp.messageBox.shown()[0];
    EXPECT_EQ(box.style, 274);
    EXPECT_TRUE(box.text.startsWith("Encountered Err#76\rPath not found\r\r"))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("frmMain.flbUSB_KeyPress\r")) << box.text.toStdString();
    EXPECT_TRUE(selectedNames(w->flbUSB).isEmpty());
    EXPECT_EQ(cm->ActiveListName, "flbDocs");
    EXPECT_EQ(record(), QStringList({"a.mp3"}));
}

TEST_F(KeysAndFocus, EachKeyRunsItsCommandOnceAndTypedCharactersDoNothing) {
    fillComputerList({"a.mp3", "b.mp3", "c.mp3"});
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QStringList calls;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, {"mnuFileDelete_Click"}},
        {Qt::Key_Delete, Qt::ShiftModifier, {"mnuFileDelete_Click"}},
        {Qt::Key_Period, Qt::NoModifier, {"mnuFileDelete_Click"}},
        {Qt::Key_Return, Qt::NoModifier, {"mnuFileOpen_Click"}},
        {Qt::Key_Enter, Qt::KeypadModifier, {"mnuFileOpen_Click"}},
        {Qt::Key_C, Qt::NoModifier, {}},
        {Qt::Key_B, Qt::NoModifier, {}},
        {Qt::Key_2, Qt::NoModifier, {}},
        {Qt::Key_Space, Qt::NoModifier, {}},
        {Qt::Key_Minus, Qt::NoModifier, {}},
        {Qt::Key_Insert, Qt::ControlModifier, {}},
    };
    QGuiApplication::clipboard()->setText("untouched");
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        click(w->flbDocs, "b.mp3");
        w->mnuFileDelete->setEnabled(true);  // its shortcut is Del too
        w->mnuFileOpen->setEnabled(false);   // Enter opens all the same
        // log.calls is emptied per case, so a key whose shortcut also fired would log its command
        // twice.
        log.calls.clear();
        QTest::keyClick(w->flbDocs, c.key, c.mods);
        EXPECT_EQ(log.calls, c.calls);
        // The key must leave the current row and the selection as the click set them, even for
        // letters, digits and Space.
        EXPECT_EQ(w->flbDocs->ListIndex(), rowOf(w->flbDocs, "b.mp3"));
        EXPECT_EQ(selectedNames(w->flbDocs), QStringList({"b.mp3"}));
    }
    // No case, Ctrl+Insert included, writes to the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(KeysAndFocus, CopyAndPasteKeysRunOnlyTheMenuCommands) {
    fillComputerList({"a.mp3", "b.mp3"});
    QGuiApplication::clipboard()->setText("untouched");
    w->ClipboardSource = 1;
    click(w->flbDocs, "a.mp3");
    ASSERT_TRUE(w->mnuEditCopy->isEnabled());
    // Both keys run just their menu handlers, and the clipboard keeps its text, so the list does
    // no copy of its own.
    QTest::keyClick(w->flbDocs, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(w->flbDocs, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(log.calls, QStringList({"mnuEditCopy_Click", "mnuEditPaste_Click"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
}

TEST_F(KeysAndFocus, EscapeClearsTheListAndTheCountButKeepsTheNames) {
    fillComputerList({"a.mp3", "b.mp3", "c.mp3"});
    QTest::keyClick(w->flbDocs, Qt::Key_A, Qt::ControlModifier);  // not yet the active list
    EXPECT_TRUE(selectedNames(w->flbDocs).isEmpty());
    click(w->flbDocs, "a.mp3");
    QTest::keyClick(w->flbDocs, Qt::Key_A, Qt::ControlModifier);
    const int all = w->flbDocs->ListCount();
    ASSERT_EQ(w->SelectedFileCount, all);
    ASSERT_EQ(panel1(), QString("%1 of %1 selected").arg(all));

    QTest::keyClick(w->flbDocs, Qt::Key_Escape);
    EXPECT_TRUE(selectedNames(w->flbDocs).isEmpty());
    EXPECT_EQ(panel1(), "");
    EXPECT_EQ(w->lblFileInfoDisplay->text(), "");
    EXPECT_EQ(w->SelectedFileCount, 0);
    // The record is counted from 1: with three files, SelectedFiles[3] still holds List(2), the
    // last name selected.
    EXPECT_EQ(w->SelectedFiles[all], w->flbDocs->List(all - 1));
    EXPECT_TRUE(w->mnuEditCopy->isEnabled());
    EXPECT_EQ(cm->ActiveListName, "flbDocs");
    EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(KeysAndFocus, CtrlAFillsTheRecordSoDeleteActsOnEveryFile) {
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG", "SUSONG01.LMR"});
    click(w->flbUSB, "SUPSET01.LPG");
    for (Qt::KeyboardModifiers other :
         {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier}) {
        QTest::keyClick(w->flbUSB, Qt::Key_A, other);
        EXPECT_EQ(selectedNames(w->flbUSB), QStringList({"SUPSET01.LPG"}));
    }
    QTest::keyClick(w->flbUSB, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(record(), QStringList({"SUPSET01.LPG", "SUPSET02.LPG", "SUSONG01.LMR"}));
    // Delete then runs once, on the thumbdrive list, with all three files counted.
    QTest::keyClick(w->flbUSB, Qt::Key_Delete);
    EXPECT_EQ(log.calls, QStringList({"mnuFileDelete_Click"}));
    EXPECT_EQ(log.panes, QStringList({"flbUSB"}));
    EXPECT_EQ(w->SelectedFileCount, 3);
}

TEST_F(KeysAndFocus, CtrlADoesNothingWhileAnotherPaneIsTheActiveOne) {
    fillComputerList({"a.mp3", "b.mp3"});
    fillThumbdriveList({"SUPSET01.LPG"});
    click(w->flbDocs, "a.mp3");
    // A right press makes flbUSB the active pane while the focus stays on flbDocs, where Ctrl+A
    // then does nothing.
    rightPress(w->flbUSB, "SUPSET01.LPG");
    ASSERT_EQ(cm->ActiveListName, "flbUSB");
    ASSERT_TRUE(w->flbDocs->hasFocus());
    QTest::keyClick(w->flbDocs, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedNames(w->flbDocs), QStringList({"a.mp3"}));
}

TEST_F(KeysAndFocus, RightAndMiddlePressesMoveNeitherFocusNorSelection) {
    fillComputerList({"a.mp3", "b.mp3"});
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    click(w->flbDocs, "a.mp3");
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        press(w->flbUSB, rowOf(w->flbUSB, "SUPSET02.LPG"), button);
        press(w->flbDocs, rowOf(w->flbDocs, "b.mp3"), button);
        // After presses on both lists the focus, selection and current row stay where the left
        // click put them.
        EXPECT_TRUE(w->flbDocs->hasFocus());
        EXPECT_TRUE(selectedNames(w->flbUSB).isEmpty());
        EXPECT_EQ(selectedNames(w->flbDocs), QStringList({"a.mp3"}));
        EXPECT_EQ(w->flbDocs->ListIndex(), rowOf(w->flbDocs, "a.mp3"));
    }
    EXPECT_EQ(w->SelectedFileCount, 1);
}

// Choosing Copy from a real popup opened over the thumbdrive list while the computer list has
// the focus: the focus coming back as the menu closes must not hand over to the computer list.
TEST_F(KeysAndFocus, ClosingAPopupOrADialogHandsNothingOver) {
    fillComputerList({"a.mp3", "b.mp3"});
    fillThumbdriveList({"SUPSET01.LPG", "SUPSET02.LPG"});
    click(w->flbUSB, "SUPSET02.LPG");
    clickTreeEntry(cm->DocumentsFolder);
    click(w->flbDocs, "a.mp3");
    ASSERT_EQ(selectedNames(w->flbUSB), QStringList({"SUPSET02.LPG"}));
    ASSERT_TRUE(w->flbDocs->hasFocus());

    // With no presenter set, the right press opens a real menu.
    w->contextWindow->presenter = nullptr;
    // Picks Copy as soon as the menu is up.
    QTimer picker;
    // The menu runs its own event loop while rightPress waits, so a 10 ms timer polls for the
    // active popup and clicks Copy in it once it is visible.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        picker.stop();
        for (QAction* item : menu->actions())
            if (item->text() == "Copy")
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
    picker.start(10);
    rightPress(w->flbUSB, "SUPSET02.LPG");
    // Lets the focus come back to flbDocs as the menu closes.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.calls, QStringList({"mnuEditCopy_Click"}));
    EXPECT_EQ(log.panes, QStringList({"flbUSB"}));
    EXPECT_EQ(cm->ActiveListName, "flbUSB");
    EXPECT_EQ(selectedNames(w->flbUSB), QStringList({"SUPSET02.LPG"}));
    EXPECT_EQ(record(), QStringList({"SUPSET02.LPG"}));

    QDialog dialog(w.get());
    // The zero-delay timer accepts the modal dialog once exec has started its loop; the focus
    // comes back as it closes.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    QCoreApplication::processEvents();
    EXPECT_EQ(cm->ActiveListName, "flbUSB");
    EXPECT_EQ(selectedNames(w->flbUSB), QStringList({"SUPSET02.LPG"}));
}

}  // namespace
}  // namespace qzn::test
