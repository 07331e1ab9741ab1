/*
 * Drives the preset-name editor, frmPresetRename, the way a user would. Each test shows a file
 * through the PresetEditor fixture, queues answers for any message boxes with tp.messageBox, and
 * works the open dialog inside withEditor. Afterwards it reads the file back and checks the boxes
 * that were recorded, in the order they appeared. Name boxes are numbered bank times 100 plus slot
 * (101 is A1, 510 is E10, 100 is A0), and number 0 is the stored-name box. A changed box is marked
 * with kMarked and adds "  *" to the title until Commit or Reload clears it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "panes/SelectionFixture.h"
#include "platform/desktop/MessageBox.h"
#include "support/FaultyFileSystem.h"
#include "thumbdrive/core/OrganFile.h"
#include "tools/PresetEditorFixture.h"
#include "tools/frmPresetRename.h"
#include "widgets/NameEdit.h"

namespace qzn::test {
namespace {

using organfile::presetNamePosition;

// The base colour of a box whose text differs from the file; it goes back to white once Commit
// writes the field or Reload reads it again.
const QColor kMarked(255, 200, 200);

// An S file has no A0 slot, so box 100 is hidden, and its names are 15 wide. Commit must change
// only the bytes of the one retyped field, and closing afterwards asks nothing because no box is
// still marked.
TEST_F(PresetEditor, AnSFileLoadsMarksAChangeAndCommitWritesOnlyThatField) {
    const QByteArray before = presetFile("S", "My Set");
    showComputerFile("My Set.SPG", before);
    withEditor([&](frmPresetRename& e) {
        EXPECT_EQ(e.windowTitle(), path + " - \"My Set\"");
        EXPECT_EQ(e.SeriesCode, "SPG");
        EXPECT_FALSE(box(e, 100)->isVisibleTo(&e));
        EXPECT_TRUE(box(e, 101)->isVisibleTo(&e));
        EXPECT_EQ(box(e, 101)->text(), "A1 name");
        EXPECT_EQ(box(e, 510)->text(), "E10 name");
        EXPECT_EQ(box(e, 101)->maxLength(), 15);
        EXPECT_EQ(e.txtPresetFileName->text(), "My Set          ");  // all 16 characters read
        EXPECT_FALSE(e.isMarked(101));

        retype(box(e, 101), "Flute");
        EXPECT_TRUE(e.isMarked(101));
        EXPECT_EQ(base(box(e, 101)), kMarked);
        EXPECT_TRUE(e.windowTitle().endsWith("  *"));

        clickButton(e.btnCommit);
        EXPECT_FALSE(e.isMarked(101));
        EXPECT_EQ(base(box(e, 101)), QColor(Qt::white));
        EXPECT_EQ(e.windowTitle(), path + " - \"My Set\"");
        e.close();
        EXPECT_FALSE(e.isVisible());  // nothing unsaved: no question
    });
    QByteArray expected = before;
    // presetNamePosition is 1-based, so subtracting one gives the QByteArray offset; "Flute" is
    // padded with spaces to the 15-byte width of an S name.
    expected.replace(presetNamePosition("S", "PRESET", "A1") - 1, 15, "Flute          ");
    EXPECT_EQ(readFile(path), expected);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// Enter moves focus to the next slot, rolls from slot 10 into the next bank and wraps from E10 to
// the first box. S banks start at slot 1 and A banks at slot 0, so 110 goes to 201 for S but to
// 200 for A.
TEST_F(PresetEditor, EnterWalksDownTheBanksByTheSeries) {
    struct Walk {
        const char* letter;
        const char* name;
        int from;
        int to;
    };
    const Walk walks[] = {
        {"S", "s.SPG", 101, 102}, {"S", "s.SPG", 110, 201}, {"S", "s.SPG", 510, 101},
        {"A", "a.APG", 100, 101}, {"A", "a.APG", 110, 200}, {"A", "a.APG", 510, 100},
    };
    for (const Walk& walk : walks) {
        showComputerFile(walk.name, presetFile(walk.letter, "Set"));
        withEditor([&](frmPresetRename& e) {
            box(e, walk.from)->setFocus();
            enter(box(e, walk.from));
            EXPECT_TRUE(box(e, walk.to)->hasFocus()) << walk.letter << walk.from;
            // The text equals its trimmed self, which shows Enter put no line break or trailing
            // space into the name.
            EXPECT_EQ(box(e, walk.from)->text(), box(e, walk.from)->text().trimmed());
            EXPECT_FALSE(e.isMarked(walk.from));  // Enter adds no character
        });
    }
}

// The whole next name is selected on Tab only after chkAutoSelect is ticked, and ticking it also
// sets cm->AutoSelectAllText.
TEST_F(PresetEditor, AutoSelectSelectsTheWholeNameOnTabOnlyWhenTicked) {
    showComputerFile("s.SPG", presetFile("S", "Set"));
    withEditor([&](frmPresetRename& e) {
        box(e, 101)->setFocus();
        QTest::keyClick(box(e, 101), Qt::Key_Tab);
        EXPECT_TRUE(box(e, 102)->hasFocus());
        EXPECT_FALSE(box(e, 102)->hasSelectedText());

        e.chkAutoSelect->click();
        EXPECT_TRUE(cm->AutoSelectAllText);
        box(e, 101)->setFocus();
        QTest::keyClick(box(e, 101), Qt::Key_Tab);
        EXPECT_EQ(box(e, 102)->selectedText(), "A2 name");
    });
}

// One answer to the close question: the code fed to the box, whether the dialog should still be
// visible, and whether "Oboe" should reach the file.
struct CloseCase {
    const char* name;
    int answer;
    bool staysOpen;
    bool written;
};

class ClosingWithChanges : public PresetEditor, public ::testing::WithParamInterface<CloseCase> {};

// RememberWindowPositions is switched on so that the final check can tell whether the editor
// stored its rectangle when it closed.
TEST_P(ClosingWithChanges, AsksAndDoesWhatTheAnswerSays) {
    const CloseCase& c = GetParam();
    cm->RememberWindowPositions = true;
    const QByteArray before = presetFile("A", "Mine");
    showComputerFile("Mine.APG", before);
    tp.messageBox.answer(c.answer);
    withEditor([&](frmPresetRename& e) {
        retype(box(e, 100), "Oboe");
        e.close();
        EXPECT_EQ(e.isVisible(), c.staysOpen);
        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].title, "CHANGES NOT SAVED");
        EXPECT_EQ(tp.messageBox.shown()[0].text,
                  "There are changes that have not been saved.\r\rDo you want to Save Changes?");
        EXPECT_EQ(tp.messageBox.shown()[0].style, 35);
    });
    // A names are 16 bytes wide. With Yes the A0 field holds "Oboe" padded to 16; with No or
    // Cancel it must match the bytes it had before.
    EXPECT_EQ(field(readFile(path), "A", "A0", 16),
              c.written ? QByteArray("Oboe            ") : field(before, "A", "A0", 16));
    // The rectangle is kept only when the editor closed on its own terms.
    EXPECT_EQ(cm->WindowPositions[3][3] != 0, c.answer == MsgAnswerCode::Yes);
}

// The lambda names each instance after its CloseCase, so results read as Answers/.../Yes, No and
// Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, ClosingWithChanges,
                         ::testing::Values(CloseCase{"Yes", MsgAnswerCode::Yes, false, true},
                                           CloseCase{"No", MsgAnswerCode::No, false, false},
                                           CloseCase{"Cancel", MsgAnswerCode::Cancel, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape goes through the same close path as close(). Cancel on the first question keeps the
// dialog open, and No on the second closes it, so exactly two identical questions are recorded.
TEST_F(PresetEditor, EscapeWithChangesAsksTheSameQuestion) {
    showComputerFile("s.SPG", presetFile("S", "Set"));
    tp.messageBox.answerAll({MsgAnswerCode::Cancel, MsgAnswerCode::No});
    withEditor([&](frmPresetRename& e) {
        retype(box(e, 105), "Reed");
        QTest::keyClick(box(e, 105), Qt::Key_Escape);
        EXPECT_TRUE(e.isVisible());
        QTest::keyClick(box(e, 105), Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    });
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    EXPECT_EQ(tp.messageBox.shown()[1].title, "CHANGES NOT SAVED");
}

// Clear marks every enabled name box but leaves the stored name (box 0) alone. Commit then writes
// spaces into all 55 E slots, 5 banks of slots 0 to 10, and never changes the file size.
TEST_F(PresetEditor, ClearThenCommitBlanksEveryNameButNotTheStoredName) {
    const QByteArray before = presetFile("E", "Evening");
    showComputerFile("Evening.EPG", before);
    withEditor([&](frmPresetRename& e) {
        clickButton(e.btnClear);
        EXPECT_TRUE(e.isMarked(100));
        EXPECT_TRUE(e.isMarked(510));
        EXPECT_FALSE(e.isMarked(0));
        clickButton(e.btnCommit);
        EXPECT_FALSE(e.windowTitle().endsWith("*"));
    });
    const QByteArray after = readFile(path);
    ASSERT_EQ(after.size(), before.size());
    for (int bank = 0; bank < 5; ++bank)
        for (int n = 0; n <= 10; ++n) {
            const QString slot = organfile::slotName(bank, n);
            EXPECT_EQ(field(after, "E", slot.toLatin1().constData(), 16), QByteArray(16, ' '));
        }
    // The stored name is at offset 32 and is 16 bytes long, so the first 48 bytes cover the header
    // and the stored name, and neither may change.
    EXPECT_EQ(after.left(48), before.left(48));
}

// Byte 47 is set to 'Z' so the test can prove Commit writes offsets 32 to 46 and leaves that byte
// alone. Typed text is cut to 15 characters, and the title keeps the stored name as it was loaded,
// with its sixteenth character.
TEST_F(PresetEditor, TheStoredNameIsWrittenInFifteenBytesAndNeverTheSixteenth) {
    QByteArray before = presetFile("A", "Old name");
    before[47] = 'Z';  // the 16th byte of the stored name
    showComputerFile("Old name.APG", before);
    withEditor([&](frmPresetRename& e) {
        e.txtPresetFileName->setFocus();
        e.txtPresetFileName->selectAll();
        type(e.txtPresetFileName, "A very long new name");
        EXPECT_EQ(e.txtPresetFileName->text(), "A very long new");
        clickButton(e.btnCommit);
        EXPECT_EQ(e.windowTitle(), path + " - \"Old name       Z\"");
    });
    QByteArray expected = before;
    expected.replace(32, 15, "A very long new");
    EXPECT_EQ(readFile(path), expected);
}

// A character with no byte in the file's code page is dropped as it is typed and reported through
// onRefused, while û stays and is written as the single byte 0xFB.
TEST_F(PresetEditor, CharactersWithoutAByteAreRefused) {
    showComputerFile("s.SPG", presetFile("S", "Set"));
    withEditor([&](frmPresetRename& e) {
        int refused = 0;
        box(e, 101)->onRefused = [&] { ++refused; };
        retype(box(e, 101), QString::fromUtf8("Fl\u00fbte \u4e2d"));
        EXPECT_EQ(box(e, 101)->text(), QString::fromUtf8("Fl\u00fbte "));
        EXPECT_GE(refused, 1);
        clickButton(e.btnCommit);
    });
    EXPECT_EQ(field(readFile(path), "S", "A1", 15), QByteArray("Fl\xfbte          "));
}

// presetFile's third argument makes the file end after slot C5, so 306 and every later box are
// disabled and empty. Clear skips those boxes and Commit writes only inside the file, blanking C5.
TEST_F(PresetEditor, NamesPastTheEndOfAShortFileAreDisabledAndNothingGrowsTheFile) {
    const QByteArray before = presetFile("S", "Short", "C5");
    showComputerFile("Short.SPG", before);
    withEditor([&](frmPresetRename& e) {
        EXPECT_TRUE(box(e, 305)->isEnabled());
        EXPECT_FALSE(box(e, 306)->isEnabled());
        EXPECT_EQ(box(e, 510)->text(), "");
        clickButton(e.btnClear);
        EXPECT_FALSE(e.isMarked(306));
        clickButton(e.btnCommit);
        EXPECT_FALSE(e.windowTitle().endsWith("*"));
    });
    EXPECT_EQ(readFile(path).size(), before.size());
    EXPECT_EQ(field(readFile(path), "S", "C5", 15), QByteArray(15, ' '));
}

// The file name to show and whether the marker word at offset 16 is left in place.
struct ReadOnlyCase {
    const char* name;
    const char* file;
    bool magic;
};

class ReadOnlyFile : public PresetEditor, public ::testing::WithParamInterface<ReadOnlyCase> {};

// A file that is a recording, or a preset without the marker word, opens with a single notice
// (answered Ok). Commit and Clear are off and the boxes are read-only, so the bytes are unchanged
// after the dialog closes.
TEST_P(ReadOnlyFile, OpensWithANoticeAndCannotBeWritten) {
    const ReadOnlyCase& c = GetParam();
    QByteArray bytes = presetFile("S", "Song");
    if (!c.magic) bytes.replace(16, 5, "XXXXX");
    showComputerFile(QLatin1String(c.file), bytes);
    tp.messageBox.answer(MsgAnswerCode::Ok);
    // A recording is not a preset: the menu item is off for it, the editor still guards.
    w->mnuEditRename->setEnabled(true);
    withEditor([&](frmPresetRename& e) {
        EXPECT_TRUE(e.readOnly());
        EXPECT_FALSE(e.btnCommit->isEnabled());
        EXPECT_FALSE(e.btnClear->isEnabled());
        EXPECT_TRUE(box(e, 101)->isReadOnly());
    });
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "RENAME PRESETS");
    EXPECT_EQ(readFile(path), bytes);
}

// Covers the two ways a file fails the preset check: a recording extension, and a preset extension
// whose marker word has been overwritten.
INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyFile,
                         ::testing::Values(ReadOnlyCase{"Recording", "Song.SMR", true},
                                           ReadOnlyCase{"NoMagicWord", "Song.SPG", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first field that cannot be written ends the Commit with one error box: it and the
// fields after it stay marked, the ones before are in the file.
TEST_F(PresetEditor, AFailedWriteStopsTheCommitAndKeepsTheRestMarked) {
    // The injected file system fails the second positioned write with EIO. It must be set before
    // the file is shown so that the editor picks it up.
    FaultyFileSystem fs;
    fs.failNth(FaultyFileSystem::Op::WriteAt, 2, EIO);
    w->presetEditorFileSystem = &fs;
    const QByteArray before = presetFile("S", "Set");
    showComputerFile("Set.SPG", before);
    // Ignore answers the write error box and No answers the close question that follows.
    tp.messageBox.answerAll({MsgAnswerCode::Ignore, MsgAnswerCode::No});
    withEditor([&](frmPresetRename& e) {
        retype(box(e, 101), "One");
        retype(box(e, 102), "Two");
        retype(box(e, 103), "Three");
        clickButton(e.btnCommit);
        EXPECT_FALSE(e.isMarked(101));
        EXPECT_TRUE(e.isMarked(102));
        EXPECT_TRUE(e.isMarked(103));
        EXPECT_TRUE(e.windowTitle().endsWith("  *"));
        e.close();  // No: nothing more is written
    });
    const QByteArray after = readFile(path);
    EXPECT_EQ(field(after, "S", "A1", 15), QByteArray("One            "));
    EXPECT_EQ(field(after, "S", "A2", 15), field(before, "S", "A2", 15));
    EXPECT_EQ(field(after, "S", "A3", 15), field(before, "S", "A3", 15));
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    // Only the prefix is checked, because the rest of the error text comes from the failing file
    // system.
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Write preset names: "));
    EXPECT_EQ(tp.messageBox.shown()[1].title, "CHANGES NOT SAVED");
}

// Another program replaced the file after the load: Commit writes nothing into it and says so
// in a notice, not in an error box, and the name typed stays in the editor. Yes to the close
// question commits the same way and keeps the editor open with the name; No then closes it.
TEST_F(PresetEditor, AFileChangedSinceTheLoadIsNotWrittenAndANoticeSaysSo) {
    // The notice names the canonical path of the loaded file, so it is captured before the file is
    // replaced.
    showComputerFile("Set.SPG", presetFile("S", "Set"));
    const QString loaded = QFileInfo(path).canonicalFilePath();
    const QByteArray theirs = presetFile("S", "Theirs");
    // The answers are consumed in order: Ok for Commit's notice, Yes for the first close question,
    // Ok for the notice that Yes's commit raises, and No for the second close question.
    tp.messageBox.answerAll(
        {MsgAnswerCode::Ok, MsgAnswerCode::Yes, MsgAnswerCode::Ok, MsgAnswerCode::No});
    bool openAfterYes = false;
    QString typedAfterYes;
    withEditor([&](frmPresetRename& e) {
        retype(box(e, 101), "Mine");
        // The file is removed and written again so that another file stands at the same path with
        // different contents.
        QFile::remove(path);
        writeFile(path, theirs);
        clickButton(e.btnCommit);
        EXPECT_TRUE(e.isMarked(101));
        box(e, 101)->setFocus();
        // Escape is sent to whichever widget has focus, so the test first makes sure that widget
        // is the changed box.
        ASSERT_EQ(QApplication::focusWidget(), box(e, 101));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // These are captured inside the lambda and checked after it, once the dialog has closed.
        openAfterYes = e.isVisible();
        typedAfterYes = box(e, 101)->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_TRUE(openAfterYes);
    EXPECT_EQ(typedAfterYes, "Mine");
    EXPECT_EQ(readFile(path), theirs);
    const QString notice = "The file \"" + loaded +
                           "\" changed since it was loaded, so nothing was written to it.\r\r"
                           "The names you typed are still in the editor.";
    ASSERT_EQ(tp.messageBox.shown().size(), 4u);
    for (int i : {0, 2}) {
        EXPECT_EQ(tp.messageBox.shown()[i].title, "RENAME PRESETS");
        EXPECT_EQ(tp.messageBox.shown()[i].text, notice);
        EXPECT_EQ(tp.messageBox.shown()[i].style, MsgStyleCode::Exclamation);
    }
    EXPECT_EQ(tp.messageBox.shown()[1].title, "CHANGES NOT SAVED");
    EXPECT_EQ(tp.messageBox.shown()[3].title, "CHANGES NOT SAVED");
}

// Reload restores every name box from the file and clears its mark and colour, but a changed
// stored name stays marked, which keeps the star in the title.
TEST_F(PresetEditor, ReloadShowsTheFileAgainButKeepsAChangedStoredName) {
    showComputerFile("Set.SPG", presetFile("S", "Set"));
    withEditor([&](frmPresetRename& e) {
        retype(box(e, 101), "Unsaved");
        e.txtPresetFileName->setFocus();
        e.txtPresetFileName->selectAll();
        type(e.txtPresetFileName, "X");
        clickButton(e.btnReload);
        EXPECT_EQ(box(e, 101)->text(), "A1 name");
        EXPECT_FALSE(e.isMarked(101));
        EXPECT_EQ(base(box(e, 101)), QColor(Qt::white));
        EXPECT_TRUE(e.isMarked(0));
        EXPECT_TRUE(e.windowTitle().endsWith("  *"));  // a box is still marked
    });
}

// Reload looks at the file as the load does: one replaced by a file that is no preset is
// shown read-only with the notice, and nothing typed afterwards reaches it.
TEST_F(PresetEditor, ReloadOfAFileThatIsNoLongerAPresetShowsItReadOnly) {
    // Only the marker word differs, and the assertion below checks that the size is the same, so
    // the file is refused for its contents alone.
    const QByteArray before = presetFile("S", "Set");
    showComputerFile("Set.SPG", before);
    QByteArray theirs = presetFile("S", "Theirs");
    theirs.replace(16, 5, "XXXXX");  // no marker word
    ASSERT_EQ(theirs.size(), before.size());
    tp.messageBox.answer(MsgAnswerCode::Ok);
    withEditor([&](frmPresetRename& e) {
        EXPECT_FALSE(e.readOnly());
        QFile::remove(path);
        writeFile(path, theirs);
        clickButton(e.btnReload);
        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].title, "RENAME PRESETS");
        EXPECT_EQ(tp.messageBox.shown()[0].text,
                  "Only the names in a preset file can be changed. This file is shown "
                  "read-only.");
        EXPECT_TRUE(e.readOnly());
        EXPECT_FALSE(e.btnCommit->isEnabled());
        EXPECT_FALSE(e.btnClear->isEnabled());
        // With the file now read-only, clicking and typing into a box must change nothing: Commit
        // finds no marked box and the title loses its star.
        QTest::mouseClick(box(e, 101), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "Mine");
        clickButton(e.btnCommit);
        EXPECT_FALSE(e.windowTitle().endsWith("*"));
    });
    EXPECT_EQ(readFile(path), theirs);
}

// A name typed before a Reload found the file no preset any more cannot be written: Yes to
// the close question says why, rather than keeping the editor open without a word.
TEST_F(PresetEditor, YesOnAFileShownReadOnlySinceSaysWhyNothingIsWritten) {
    // The stored name is typed before the Reload, so it stays marked after the file turns
    // read-only. Yes then yields the read-only notice (Ok) and leaves the dialog open, and the
    // second Escape's No closes it.
    showComputerFile("Set.SPG", presetFile("S", "Set"));
    QByteArray theirs = presetFile("S", "Theirs");
    theirs.replace(16, 5, "XXXXX");  // no marker word
    tp.messageBox.answerAll(
        {MsgAnswerCode::Ok, MsgAnswerCode::Yes, MsgAnswerCode::Ok, MsgAnswerCode::No});
    withEditor([&](frmPresetRename& e) {
        retype(e.txtPresetFileName, "Mine");
        QFile::remove(path);
        writeFile(path, theirs);
        clickButton(e.btnReload);
        ASSERT_TRUE(e.readOnly());
        ASSERT_TRUE(e.windowTitle().endsWith("  *"));
        e.txtPresetFileName->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), e.txtPresetFileName);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(e.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    });
    EXPECT_EQ(readFile(path), theirs);
    QStringList titles;
    // Title and text are joined into one string so that the whole sequence of boxes can be
    // compared in a single check.
    for (const ShownBox& b : tp.messageBox.shown()) titles << b.title + " | " + b.text;
    const QString readOnly =
        "RENAME PRESETS | Only the names in a preset file can be changed. This file is shown "
        "read-only.";
    const QString question =
        "CHANGES NOT SAVED | There are changes that have not been saved.\r\rDo you want to Save "
        "Changes?";
    EXPECT_EQ(titles, (QStringList{readOnly, question, readOnly, question}));
}

// The stored-name box shows all 16 characters read, while no more than 15 can be typed or
// pasted into it; Commit writes the first 15 and never the 16th byte.
TEST_F(PresetEditor, TheStoredNameBoxShowsSixteenCharactersAndTakesFifteen) {
    // Each pass starts from a 16-character stored name. At 16 characters "Q" is refused. After one
    // Backspace there are 15 and "Z" is refused. Three more Backspaces leave 12, so "XYZ" fits.
    // "W" at Home is refused, and a paste is cut to 15 characters.
    for (const char* letter : {"S", "A"}) {
        SCOPED_TRACE(letter);
        // The fixture is reused across the loop, so boxes recorded in the previous pass are
        // cleared.
        tp.messageBox.clear();
        const QByteArray before = presetFile(letter, "ABCDEFGHIJKLMNOP");
        showComputerFile(QString("Set.") + (letter[0] == 'S' ? "SPG" : "APG"), before);
        withEditor([&](frmPresetRename& e) {
            EXPECT_EQ(e.txtPresetFileName->text(), "ABCDEFGHIJKLMNOP");
            QTest::mouseClick(e.txtPresetFileName, Qt::LeftButton);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_EQ(focused, e.txtPresetFileName);
            QTest::keyClick(focused, Qt::Key_End);
            QTest::keyClicks(focused, "Q");
            EXPECT_EQ(e.txtPresetFileName->text(), "ABCDEFGHIJKLMNOP");
            QTest::keyClick(focused, Qt::Key_Backspace);
            QTest::keyClicks(focused, "Z");
            EXPECT_EQ(e.txtPresetFileName->text(), "ABCDEFGHIJKLMNO");
            for (int i = 0; i < 3; ++i) QTest::keyClick(focused, Qt::Key_Backspace);
            QTest::keyClicks(focused, "XYZ");
            EXPECT_EQ(e.txtPresetFileName->text(), "ABCDEFGHIJKLXYZ");
            QTest::keyClick(focused, Qt::Key_Home);
            QTest::keyClicks(focused, "W");
            EXPECT_EQ(e.txtPresetFileName->text(), "ABCDEFGHIJKLXYZ");
            QApplication::clipboard()->setText("a pasted name longer than fifteen");
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(e.txtPresetFileName->text(), "a pasted name l");
            EXPECT_TRUE(e.isMarked(0));
            clickButton(e.btnCommit);
        });
        QByteArray expected = before;
        expected.replace(32, 15, "a pasted name l");
        EXPECT_EQ(readFile(path), expected);  // the 16th byte, "P", is kept
        EXPECT_TRUE(tp.messageBox.shown().empty());
    }
}

// Typing over a selection while the box shows all 16 characters read: what is typed stays,
// and the 16th character, which is never written, makes room for it.
TEST_F(PresetEditor, TypingOverASelectionInAFullStoredNameKeepsWhatIsTyped) {
    // Each case selects `length` characters starting at `from` and types over them. For example, X
    // over C drops the sixteenth character P and leaves 15. Then "XY" adds only X, because Y would
    // make 16. X over CDE leaves 14 characters, which still end in P.
    struct Case {
        int from;
        int length;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {2, 1, "X", "ABXDEFGHIJKLMNO"},
        {0, 1, "X", "XBCDEFGHIJKLMNO"},
        {14, 1, "X", "ABCDEFGHIJKLMNX"},
        // Then the box holds the 15 characters written: it takes no more.
        {2, 1, "XY", "ABXDEFGHIJKLMNO"},
        {2, 3, "X", "ABXFGHIJKLMNOP"},
        // The 16th place takes nothing typed.
        {15, 1, "X", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " over " + std::to_string(c.from));
        tp.messageBox.clear();
        const QByteArray before = presetFile("A", "ABCDEFGHIJKLMNOP");
        showComputerFile(QStringLiteral("Set.APG"), before);
        withEditor([&](frmPresetRename& e) {
            QTest::mouseClick(e.txtPresetFileName, Qt::LeftButton);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_EQ(focused, e.txtPresetFileName);
            QTest::keyClick(focused, Qt::Key_Home);
            for (int i = 0; i < c.from; ++i) QTest::keyClick(focused, Qt::Key_Right);
            for (int i = 0; i < c.length; ++i)
                QTest::keyClick(focused, Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClicks(focused, c.typed);
            EXPECT_EQ(e.txtPresetFileName->text(), c.shown);
            clickButton(e.btnCommit);
        });
        QByteArray expected = before;
        // leftJustified pads the shown text to the 15 written bytes, so the 14-character case gets
        // one trailing space. The sixteenth byte stays as it was.
        expected.replace(32, 15, QByteArray(c.shown).leftJustified(15, ' ', true));
        EXPECT_EQ(readFile(path), expected);  // the 16th byte, "P", is kept
        EXPECT_TRUE(tp.messageBox.shown().empty());
    }
}

// The editor is modal, so trigger() does not return until it closes. The zero-delay timer runs
// inside the modal loop to check the dialog and close it, and `opened` proves the timer ran. A
// thumbdrive file gives the series letter "E" rather than an extension.
TEST_F(PresetEditor, TheMenuItemOpensTheEditorOnAThumbdriveFile) {
    fillThumbdriveList({"EPSET001.EPG"});
    writeFile(usbFolder + "/EPSET001.EPG", presetFile("E", "Stick"));
    w->flbUSB->Refresh();
    click(w->flbUSB, "EPSET001.EPG");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* e = qobject_cast<frmPresetRename*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        opened = true;
        EXPECT_EQ(e->SeriesCode, "E");
        EXPECT_EQ(e->txtPresetName.at(100)->text(), "A0 name");
        e->close();
    });
    ASSERT_TRUE(w->mnuEditRename->isEnabled());
    w->mnuEditRename->trigger();
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace qzn::test
