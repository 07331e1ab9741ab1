/*
 * Drives the file viewer opened from the main window's computer list. It checks how the display,
 * the byte readout in panel 2 and the hex cursor kept in the command's session follow clicks,
 * arrow keys and selections in each view. view() opens a file, switches to the chosen view and
 * runs a body while the viewer is loaded. Further tests cover the font and width keys, Select All,
 * and the Find command's prompts and notices.
 */
#include "tools/FileViewerFixture.h"

namespace qzn::test {
namespace {

using viewer::ViewMode;

class FileViewerCursor : public FileViewerWindow {
protected:
    // Opens `entry` of the computer list, chooses `view` (unless Mod-Ascii) and runs `body`.
    void view(const QString& entry, ViewMode mode,
              const std::function<void(frmFileViewer&)>& body) {
        tp.messageBox.answer(Ok);
        // One Ok is queued for opening and one more for any view but Mod-Ascii; clear() before the
        // body drops those boxes, so the body's checks see only its own.
        if (mode != ViewMode::ModAscii) tp.messageBox.answer(Ok);
        EXPECT_TRUE(withLoadedViewer(
            [&] {
                clickEntry(w->flbDocs, entry);
                w->mnuFileOpen->trigger();
            },
            [&](frmFileViewer& v) {
                if (mode == ViewMode::Hex) v.mnuViewHex->trigger();
                if (mode == ViewMode::Ascii) v.mnuViewAscii->trigger();
                if (mode == ViewMode::AsciiPresets) v.mnuViewAsciiPresets->trigger();
                tp.messageBox.clear();
                body(v);
            }));
    }
    // Converts a text position to the viewport point of that character and clicks there, so the
    // caret lands at the given position.
    static void click(frmFileViewer& v, qint64 position) {
        QTest::mouseClick(v.txtDisplay->viewport(), Qt::LeftButton, {},
                          v.txtDisplay->pointForPosition(position));
    }
    // The cursor lives in the command's session, not in the viewer, which is why it survives
    // closing and reopening.
    qint64 hexCursor() { return command().session.HexCursor; }
    // The position p is 1-based; the quint8 cast keeps bytes above 127 from printing as negative
    // numbers.
    QString byteAt(qint64 p) const { return QString::number(quint8(bachBytes[p - 1])); }
};

TEST_F(FileViewerCursor, TheReadoutNamesTheByteUnderTheCaretInEachTextView) {
    view("Bach.SPG", ViewMode::ModAscii, [&](frmFileViewer& v) {
        // The record selected by the load.
        const QString first = byteAt(1) + ": 1/596/596";
        EXPECT_EQ(panel2After(v, first), first);
    });
    view("Bach.SPG", ViewMode::Ascii, [&](frmFileViewer& v) {
        click(v, 4);
        EXPECT_EQ(selection(v), std::make_pair(qint64(4), qint64(2)));
        EXPECT_EQ(hexCursor(), 2);
        const QString fifth = byteAt(5) + ": 5/2/6";
        EXPECT_EQ(panel2After(v, fifth), fifth);
        // A double-click empties the display; the readout then reads the first byte.
        QTest::mouseDClick(v.txtDisplay->viewport(), Qt::LeftButton, {},
                           v.txtDisplay->pointForPosition(4));
        EXPECT_EQ(v.txtDisplay->length(), 0);
        EXPECT_TRUE(v.Timer1->isActive());
        EXPECT_EQ(v.panelText(1), "File size: 1650 bytes");
        const QString firstByte = byteAt(1) + ": 1/0/0";
        EXPECT_EQ(panel2After(v, firstByte), firstByte);
    });
    view("Bach.SPG", ViewMode::AsciiPresets, [&](frmFileViewer& v) {
        click(v, 10);
        const QString shown = byteAt(1036) + ": 1036/2/1038";
        EXPECT_EQ(panel2After(v, shown), shown);
        // Past the end of the file the byte read last stays.
        v.txtDisplay->setSelection(v.txtDisplay->length(), 0);
        // 1651 is one past the end of the 1650-byte file.
        const QString past = byteAt(1036) + ": 1651/0/1651";
        EXPECT_EQ(panel2After(v, past), past);
    });
}

TEST_F(FileViewerCursor, InHexTheCursorMovesByClicksAndArrowsAndHoldsTheSelection) {
    view("Bach.SPG", ViewMode::Hex, [&](frmFileViewer& v) {
        // The first hex view in the run starts with the cursor on byte 0.
        ASSERT_EQ(hexCursor(), 0);
        const auto expectCursor = [&](qint64 k) {
            // Cursor k reads the byte at 1-based position 1026 + k, and the expected selection
            // covers k's two hex digits from byteStart(k).
            const QString text = byteAt(1026 + k) + ": " + QString::number(k);
            const auto digits = std::make_pair(viewer::hex::byteStart(k), qint64(2));
            // The next readout puts the selection back on the cursor's digits.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return v.panelText(2) == text && selection(v) == digits; }, 10000));
            EXPECT_EQ(v.panelText(2), text);
            EXPECT_EQ(selection(v), digits);
        };
        expectCursor(0);
        struct Step {
            const char* name;
            std::function<void()> act;
            qint64 cursor;
        };
        // Left at byte 0 and right at byte 624 stay put. A click goes to the byte whose digits it
        // falls between or just before. Shift-right leaves the cursor at 624, and the readout then
        // puts the selection back.
        const Step steps[] = {
            {"right", [&] { QTest::keyClick(v.txtDisplay, Qt::Key_Right); }, 1},
            {"left", [&] { QTest::keyClick(v.txtDisplay, Qt::Key_Left); }, 0},
            {"left at the first byte", [&] { QTest::keyClick(v.txtDisplay, Qt::Key_Left); }, 0},
            {"click between two digits", [&] { click(v, 7); }, 3},
            {"click before a byte's first digit", [&] { click(v, 8); }, 4},
            {"click at a line's end", [&] { click(v, 1248); }, 624},
            {"right at the last byte", [&] { QTest::keyClick(v.txtDisplay, Qt::Key_Right); }, 624},
            {"click on the second line", [&] { click(v, 1250); }, 624},
            {"shift-right leaves the cursor",
             [&] { QTest::keyClick(v.txtDisplay, Qt::Key_Right, Qt::ShiftModifier); }, 624},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.act();
            EXPECT_EQ(hexCursor(), s.cursor);
            expectCursor(s.cursor);
        }
    });
}

TEST_F(FileViewerCursor, TheHexCursorIsKeptForTheRunAndClampedToEachFile) {
    view("Bach.SPG", ViewMode::Hex, [&](frmFileViewer& v) { click(v, 1250); });
    ASSERT_EQ(hexCursor(), 624);
    // Reopening the same file in hex restores 624 from the session.
    view("Bach.SPG", ViewMode::Hex, [&](frmFileViewer& v) {
        const QString text = byteAt(1026 + 624) + ": 624";
        EXPECT_EQ(panel2After(v, text), text);
    });
    // A file that shows no byte in HEX: the cursor goes to 0 and the readout shows nothing.
    view("notes.txt", ViewMode::Hex, [&](frmFileViewer& v) {
        // With no byte shown the cursor is clamped to 0, and Right cannot move it.
        EXPECT_EQ(hexCursor(), 0);
        EXPECT_EQ(panel2After(v, ""), "");
        QTest::keyClick(v.txtDisplay, Qt::Key_Right);
        EXPECT_EQ(hexCursor(), 0);
    });
}

TEST_F(FileViewerCursor, KeysChangeTheFontAndTheWidthWithinLimits) {
    view("notes.txt", ViewMode::ModAscii, [&](frmFileViewer& v) {
        ByteTextView* d = v.txtDisplay;
        const auto points = [&] { return d->font().pointSize(); };
        const Qt::KeyboardModifiers ctrlPad = Qt::ControlModifier | Qt::KeypadModifier;
        QTest::keyClick(d, Qt::Key_Plus, ctrlPad);
        // Ctrl with the keypad's + or − moves one point at a time from 9: 10 after one +, 8 after
        // two −.
        EXPECT_EQ(points(), 10);
        QTest::keyClick(d, Qt::Key_Minus, ctrlPad);
        QTest::keyClick(d, Qt::Key_Minus, ctrlPad);
        EXPECT_EQ(points(), 8);
        // The main keyboard's keys, or other modifiers, leave it.
        QTest::keyClick(d, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(d, Qt::Key_Plus, ctrlPad | Qt::ShiftModifier);
        QTest::keyClick(d, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(points(), 8);
        for (int i = 0; i < 10; ++i) QTest::keyClick(d, Qt::Key_Minus, ctrlPad);
        // The size stops at 6 points going down and at 72 going up.
        EXPECT_EQ(points(), 6);
        for (int i = 0; i < 80; ++i) QTest::keyClick(d, Qt::Key_Plus, ctrlPad);
        EXPECT_EQ(points(), 72);

        const int width = v.width();
        const int displayWidth = d->width();
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        d->setSelection(3, 0);
        QTest::keyClick(d, Qt::Key_Right, ctrlShift);
        QTest::keyClick(d, Qt::Key_Right, ctrlShift);
        // Each Ctrl+Shift+Right widens both the window and the display by 7 pixels, so two presses
        // add 14.
        EXPECT_EQ(v.width(), width + 14);
        EXPECT_EQ(d->width(), displayWidth + 14);
        // The keys go no further: the caret stays.
        EXPECT_EQ(selection(v), std::make_pair(qint64(3), qint64(0)));
        QTest::keyClick(d, Qt::Key_Left, ctrlShift);
        EXPECT_EQ(v.width(), width + 7);
        for (int i = 0; i < 200; ++i) QTest::keyClick(d, Qt::Key_Left, ctrlShift);
        // Shrinking stops at the window's minimum width, however many presses follow.
        EXPECT_EQ(v.width(), v.minimumWidth());

        // Alt+Up and Alt+Down change nothing.
        const QSize size = v.size();
        QTest::keyClick(d, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(d, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(points(), 72);
        EXPECT_EQ(v.size(), size);
    });
}

TEST_F(FileViewerCursor, SelectAllTakesTheWholeText) {
    view("notes.txt", ViewMode::ModAscii, [&](frmFileViewer& v) {
        QTest::keyClick(v.txtDisplay, Qt::Key_A, Qt::ControlModifier);
        // The display of notes.txt holds eight codes, xA_hello, so Select All spans 0 to 8.
        EXPECT_EQ(selection(v), std::make_pair(qint64(0), qint64(8)));
        v.txtDisplay->setSelection(2, 0);
        v.mnuEditSelAll->trigger();
        EXPECT_EQ(selection(v), std::make_pair(qint64(0), qint64(8)));
        QTest::mouseDClick(v.txtDisplay->viewport(), Qt::LeftButton, {},
                           v.txtDisplay->pointForPosition(1));
        v.mnuEditSelAll->trigger();
        // The double-click emptied the display, so Select All now selects nothing.
        EXPECT_EQ(selection(v), std::make_pair(qint64(0), qint64(0)));
    });
    EXPECT_TRUE(takeBoxes().isEmpty());
}

TEST_F(FileViewerCursor, FindSelectsTheFirstCodeAndAsksAgainAfterABadNumber) {
    const QString notice = "Find Value|Enter a whole number from 1 to 255.|48";
    struct Case {
        const char* name;
        QStringList answers;
        qint64 selStart;
        qint64 selLength;
        QStringList notices;
    };
    const Case cases[] = {
        {"a code", {"65"}, 1, 1, {}},
        {"the substitute of a space", {"95"}, 2, 1, {}},
        {"a rounded fraction", {"64.6"}, 1, 1, {}},
        {"no match leaves the selection", {"200"}, 5, 2, {}},
        {"cancel", {""}, 5, 2, {}},
        {"zero", {"0"}, 5, 2, {}},
        {"not a number, then a code", {"abc", "104"}, 3, 1, {notice}},
        {"out of range, then cancel", {"300", "-1", ""}, 5, 2, {notice, notice}},
    };
    view("notes.txt", ViewMode::ModAscii, [&](frmFileViewer& v) {
        ASSERT_EQ(v.txtDisplay->codes(), QByteArray("xA_hello"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            v.txtDisplay->setSelection(5, 2);
            tp.inputBox.prompts.clear();
            for (const QString& a : c.answers) tp.inputBox.answer(a);
            // One Ok is queued for each notice; after each bad answer the prompt asks again.
            for (qsizetype i = 0; i < c.notices.size(); ++i) tp.messageBox.answer(Ok);
            v.mnuFind->trigger();
            EXPECT_EQ(selection(v), std::make_pair(c.selStart, c.selLength));
            EXPECT_EQ(tp.inputBox.prompts,
                      std::vector<QString>(c.answers.size(),
                                           "Enter a value to search for from 1 to 255"));
            EXPECT_EQ(takeBoxes(), c.notices);
            // The search must leave no override cursor set.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
    });
}

}  // namespace
}  // namespace qzn::test
