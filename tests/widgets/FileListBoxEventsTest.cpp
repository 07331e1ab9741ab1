/*
 * Tests how a file list turns Qt input into its own events: keys become Windows virtual-key codes,
 * mouse buttons become numbers, and the events arrive in a set order. The fixture lays two lists
 * side by side, records each event of the first and gives the focus to the second. Each test
 * therefore starts with the first list unfocused and nothing recorded. The tests then click,
 * double-click and press keys, and compare the recorded list.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "platform/text/core/WinKeyCodes.h"
#include "support/TestPlatform.h"
#include "widgets/FileListBox.h"

namespace qzn::test {
namespace {

// Keys without a code give 0, and Return and Enter share 13.
TEST(WinKeyCodes, OnlyLettersDigitsAndSpaceKeepQtsNumbers) {
    struct Case {
        Qt::Key key;
        int code;
    } cases[] = {
        {Qt::Key_A, 65},      {Qt::Key_Z, 90},          {Qt::Key_0, 48},       {Qt::Key_9, 57},
        {Qt::Key_Space, 32},  {Qt::Key_Delete, 46},     {Qt::Key_Period, 190}, {Qt::Key_Minus, 189},
        {Qt::Key_Comma, 188}, {Qt::Key_Insert, 45},     {Qt::Key_Escape, 27},  {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},  {Qt::Key_Backspace, 8},   {Qt::Key_Left, 37},    {Qt::Key_Down, 40},
        {Qt::Key_PageUp, 33}, {Qt::Key_Home, 36},       {Qt::Key_F1, 112},     {Qt::Key_F12, 123},
        {Qt::Key_Slash, 191}, {Qt::Key_Semicolon, 186}, {Qt::Key_Exclam, 0},   {Qt::Key_Percent, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(winKeyCode(c.key), c.code) << c.key;
}

// A list in a window of its own, recording its events in the order they come.
class FileListBoxEvents : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QWidget window;
    FileListBox* list = nullptr;
    FileListBox* other = nullptr;
    QStringList events;

    void SetUp() override {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            writeFile(dir.path() + "/" + name, "x");
        list = new FileListBox(&window);
        other = new FileListBox(&window);
        list->setGeometry(0, 0, 200, 300);
        other->setGeometry(200, 0, 200, 300);
        list->setPath(dir.path());
        // Button numbers are 1 for left, 2 for right and 4 for middle.
        QObject::connect(list, &FileListBox::MouseDown, [this](int b, int, float, float) {
            events << QString("MouseDown %1").arg(b);
        });
        QObject::connect(list, &FileListBox::GotFocus, [this] { events << "GotFocus"; });
        QObject::connect(list, &FileListBox::LostFocus, [this] { events << "LostFocus"; });
        QObject::connect(list, &FileListBox::Click, [this] {
            // Each click records the current index and how many entries are selected.
            events
                << QString("Click %1/%2").arg(list->ListIndex()).arg(list->selectedItems().size());
        });
        QObject::connect(list, &FileListBox::DblClick, [this] { events << "DblClick"; });
        QObject::connect(list, &FileListBox::KeyDown, [this](int& code, int& shift) {
            events << QString("KeyDown %1 %2").arg(code).arg(shift);
        });
        QObject::connect(list, &FileListBox::KeyPress, [this](int& ascii) {
            events << QString("KeyPress %1").arg(ascii);
            // The handler gets the character by reference and sets it to 0 each time.
            ascii = 0;
        });
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Focus events come only in an active window, so the set-up waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // With the focus on the other list, the first press on this one moves the focus and raises
        // GotFocus.
        other->setFocus(Qt::TabFocusReason);
        events.clear();
    }
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
};

TEST_F(FileListBoxEvents, ALeftPressTakesTheFocusBeforeItSelectsAndClicks) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(events, QStringList({"MouseDown 1", "GotFocus", "Click 1/1"}));
    events.clear();
    // A double-click also brings press and click events, so only its last entry and its single
    // DblClick are checked.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(events.last(), "DblClick");
    EXPECT_EQ(events.count("DblClick"), 1);
}

// Qt keeps a selection under a plain press until the release, so that it can be dragged; the
// release that narrows it is a click as well.
TEST_F(FileListBoxEvents, APlainClickOnOneOfSeveralSelectedEntriesEndsInAClickOnItAlone) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    ASSERT_EQ(list->selectedItems().size(), 2);
    events.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    EXPECT_EQ(list->selectedItems().size(), 1);
    // The press keeps both rows selected and clicks with a count of 2. The release narrows the
    // selection to row 0 and clicks again with 1.
    EXPECT_EQ(events, QStringList({"MouseDown 1", "Click 0/2", "Click 0/1"}));
}

TEST_F(FileListBoxEvents, RightMiddleAndEmptyAreaPressesChangeNothing) {
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(0));
    QTest::mouseClick(list->viewport(), Qt::MiddleButton, {}, rowCentre(2));
    EXPECT_EQ(events, QStringList({"MouseDown 2", "MouseDown 4"}));
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(list->selectedItems().isEmpty());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    events.clear();
    // Below the three rows a press hits no entry: it raises MouseDown and leaves row 0 selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 280));
    EXPECT_EQ(events, QStringList({"MouseDown 1"}));
    EXPECT_TRUE(list->Selected(0));
}

TEST_F(FileListBoxEvents, KeysArriveAsWindowsCodesAndNeverSearchOrSelectByThemselves) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    events.clear();
    QTest::keyClick(list, Qt::Key_Period);
    QTest::keyClick(list, Qt::Key_C);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Delete);
    // Period gives 190, then the character 46. C gives 67, then lower-case 99. Ctrl+A first
    // reports Control as 17, then 65 with shift 2 and the control character 1. Delete has a code
    // but no character.
    EXPECT_EQ(events, QStringList({"KeyDown 190 0", "KeyPress 46", "KeyDown 67 0", "KeyPress 99",
                                   "KeyDown 17 2", "KeyDown 65 2", "KeyPress 1", "KeyDown 46 0"}));
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->selectedItems().size(), 1);

    // The arrows move through the list, and a move is a click.
    events.clear();
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    // Shift reports 16 with shift 1 before the arrow's 40.
    EXPECT_EQ(events, QStringList({"KeyDown 16 1", "KeyDown 40 1", "Click 1/2"}));
    EXPECT_EQ(list->selectedItems().size(), 2);
    // Selections the program makes raise no click.
    events.clear();
    list->setSelected(2, true);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FileListBoxEvents, OnlyTheFocusTheUserMovesIsReported) {
    // Only the Tab moves raise events; the popup and window reasons are left out.
    list->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    list->setFocus(Qt::PopupFocusReason);
    other->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(events, QStringList({"GotFocus", "LostFocus"}));
}

}  // namespace
}  // namespace qzn::test
