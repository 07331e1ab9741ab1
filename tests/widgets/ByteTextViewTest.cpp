/*
 * Tests a view that shows a byte array wrapped to the viewport's width in whole columns, breaking
 * early only at a CR LF pair, with a caret and a selection counted in byte positions. The fixture
 * fits the shown view to an exact number of columns and rows. Each test then sets the bytes with
 * setCodes and checks rows, caret and selection after resizes, clicks, keys, drags and direct
 * calls.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include "widgets/ByteTextView.h"

namespace qzn {
namespace {

// A shown view whose viewport holds exactly `columns` characters to a row.
class ByteTextViewTest : public ::testing::Test {
protected:
    ByteTextView view;

    // The width is the frame and scroll bar, 2 pixels, the columns and half a column more, which
    // stays short of a further column: with 8-pixel columns and 10 of them the viewport gets 2 +
    // 80 + 4 pixels.
    void showWithColumns(int columns, int rows = 5) {
        const QFontMetrics fm(view.font());
        const int cw = fm.horizontalAdvance(QLatin1Char('M'));
        const QSize chrome = view.size() - view.viewport()->size();
        view.resize(chrome.width() + 2 + columns * cw + cw / 2,
                    chrome.height() + rows * fm.height());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The frame and scroll bar are known only once shown: fit the viewport again.
        const QSize chromeShown = view.size() - view.viewport()->size();
        view.resize(chromeShown.width() + 2 + columns * cw + cw / 2,
                    chromeShown.height() + rows * fm.height());
        // A fatal assertion here returns only from this helper, so the caller goes on, but the
        // test is still marked failed.
        ASSERT_EQ(view.columns(), columns);
    }
    void click(qint64 position, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, mods, view.pointForPosition(position));
    }
    std::pair<qint64, qint64> selection() const {
        return {view.selectionStart(), view.selectionLength()};
    }
};

// Eleven bytes in 10 columns take 2 rows, and empty bytes still take 1. A trailing CR LF opens an
// empty row of its own, so "abc\r\n" takes 2, and 20 bytes, a break and 5 bytes take 2 + 1.
TEST_F(ByteTextViewTest, WrapsAtTheWidthAndBreaksOnlyAtCrLf) {
    struct Case {
        QByteArray text;
        int columns;
        qint64 rows;
    };
    const Case cases[] = {
        {"", 10, 1},
        {"0123456789", 10, 1},
        {"0123456789A", 10, 2},
        {QByteArray(25, 'x'), 10, 3},
        {"abc\r\ndef", 10, 2},
        {"abc\r\n", 10, 2},
        {QByteArray(20, 'x') + "\r\n" + QByteArray(5, 'y'), 10, 3},
        {QByteArray(20, 'x'), 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.columns));
        showWithColumns(c.columns);
        view.setCodes(c.text);
        EXPECT_EQ(view.rowCount(), c.rows);
    }
}

// 100 bytes fill 10 rows of 10 and then 5 rows of 20; the resize alone rewraps them, with no
// second setCodes.
TEST_F(ByteTextViewTest, ARewrapFollowsAResize) {
    showWithColumns(10);
    view.setCodes(QByteArray(100, 'x'));
    EXPECT_EQ(view.rowCount(), 10);
    showWithColumns(20);
    EXPECT_EQ(view.rowCount(), 5);
}

TEST_F(ByteTextViewTest, ClicksPlaceTheCaretAtTheCountedPosition) {
    showWithColumns(10);
    // Two lines; the line break takes positions 12 and 13.
    view.setCodes(QByteArray(12, 'a') + "\r\n" + QByteArray(3, 'b'));
    // Row 0 holds 0 to 9 and row 1 holds 10 and 11 before the break. The b's take 14 to 16, and 17
    // is the end of the text.
    for (qint64 p : {0, 1, 9, 10, 11, 12, 14, 16, 17}) {
        click(p);
        EXPECT_EQ(view.caretPosition(), p) << p;
        EXPECT_EQ(selection(), std::make_pair(p, qint64(0))) << p;
    }
    click(2);
    click(15, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(qint64(2), qint64(13)));
}

TEST_F(ByteTextViewTest, KeysStepOverALineBreakAsOneAndShiftSelects) {
    showWithColumns(10);
    view.setCodes("ab\r\ncd");
    view.setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        qint64 caret;
        qint64 selStart;
        qint64 selLength;
    };
    // In "ab\r\ncd" the break takes 2 and 3 and the end is 6. Right from 2 lands on 4, Shift+End
    // keeps the anchor at 2 for a length of 4, Down from 0 reaches 4, and Right at the end stays
    // at 6.
    const Step steps[] = {
        {Qt::Key_Right, {}, 1, 1, 0},
        {Qt::Key_Right, {}, 2, 2, 0},
        {Qt::Key_Right, {}, 4, 4, 0},
        {Qt::Key_Left, {}, 2, 2, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 4, 2, 2},
        {Qt::Key_End, Qt::ShiftModifier, 6, 2, 4},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0, 0},
        {Qt::Key_Down, {}, 4, 4, 0},
        {Qt::Key_Up, {}, 0, 0, 0},
        {Qt::Key_End, Qt::ControlModifier, 6, 6, 0},
        {Qt::Key_Right, {}, 6, 6, 0},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&view, s.key, s.mods);
        EXPECT_EQ(view.caretPosition(), s.caret);
        EXPECT_EQ(selection(), std::make_pair(s.selStart, s.selLength));
    }
}

TEST_F(ByteTextViewTest, SelectionsAreClampedToTheTextAndBringTheCaretIntoSight) {
    showWithColumns(10, 3);
    view.setCodes(QByteArray(1000, 'x'));
    view.setSelection(950, 2);
    EXPECT_EQ(selection(), std::make_pair(qint64(950), qint64(2)));
    // With 10 columns, position 950 lies in row 95, so one of the three shown rows must be 95.
    EXPECT_LE(view.firstVisibleRow(), 95);
    EXPECT_GT(view.firstVisibleRow() + 3, 95);
    // Only 10 bytes remain after 990, so a length of 50 shrinks to 10.
    view.setSelection(990, 50);
    EXPECT_EQ(selection(), std::make_pair(qint64(990), qint64(10)));
    view.selectAll();
    EXPECT_EQ(selection(), std::make_pair(qint64(0), qint64(1000)));
    view.setCodes(QByteArray());
    view.selectAll();
    EXPECT_EQ(selection(), std::make_pair(qint64(0), qint64(0)));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST_F(ByteTextViewTest, ADragSelectsFromPressToRelease) {
    showWithColumns(10);
    view.setCodes(QByteArray(30, 'x'));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.pointForPosition(3));
    // The move is built by hand so that it reports the left button as held while no button
    // changes.
    QMouseEvent move(QEvent::MouseMove, view.pointForPosition(17),
                     view.viewport()->mapToGlobal(view.pointForPosition(17)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.pointForPosition(17));
    EXPECT_EQ(selection(), std::make_pair(qint64(3), qint64(14)));
}

}  // namespace
}  // namespace qzn
