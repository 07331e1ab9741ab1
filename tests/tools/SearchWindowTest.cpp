/*
 * Tests the search dialog opened from the tools window. Each test sets the fixture's state (active
 * list name, remembered window positions, debug mode, organ files written to a folder or a stick)
 * and scripts the message-box answers, which are used in the order the boxes appear. It then opens
 * the dialog with find(), acts on it inside the callback, and checks the boxes shown, the stored
 * state and that RoutineDepth is back to 0. heldOpen reads /proc/self/fd so a test can tell
 * whether a searched file is still open while a box waits.
 */
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "tools/SearchFixture.h"

namespace qzn::test {
namespace {

using presetsearch::FileKind;

// Whether this process holds `path` open.
bool heldOpen(const QString& path) {
    // Each /proc/self/fd entry is a link to a resolved path, so the wanted file is resolved the
    // same way before the two are compared.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System keeps entries whose links lead to no ordinary file, such as pipes or sockets,
    // which show as broken links; they never match the target and are passed over.
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) return true;
    return false;
}

class SearchWindow : public ToolsWindow {
protected:
    // The slot name that most tests plant in their files and then search for as "piano".
    const QByteArray piano = "Grand Piano";
};

TEST_F(SearchWindow, CtrlFOpensTheFixedFindDialogAsDesignedBelowTheMainWindow) {
    cm->ActiveListName = "dirDocs";
    bool opened = false;
    find([&](frmSearch& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "FIND");
        EXPECT_TRUE(d.isModal());
        // The dialog has a fixed size in pixels, and equal minimum and maximum sizes stop it being
        // resized.
        EXPECT_EQ(d.size(), QSize(297, 145));
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_FALSE(d.windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // The dialog's position is checked as an offset from the main window, so the test holds
        // wherever that window sits.
        EXPECT_EQ(d.pos(), w->pos() + QPoint(26, 549));

        // Each control's expected rectangle is given in twips and converted below at 15 twips per
        // pixel.
        struct Control {
            QWidget* widget;
            const char* name;
            int index;  // -1: no array
            const char* caption;
            QRect twips;
        } controls[] = {
            {d.Label1[0], "Label1", 0, "Search Location:", {1560, 120, 1575, 255}},
            {d.chkCountOnly, "chkCountOnly", -1, "Count Only", {120, 120, 1335, 255}},
            {d.optLookIn[0], "optLookIn", 0, "Documents", {3120, 120, 1215, 255}},
            {d.optLookIn[1], "optLookIn", 1, "Thumbdrive", {3120, 360, 1215, 255}},
            {d.txtSearch, "txtSearch", -1, "", {1560, 720, 2775, 285}},
            {d.chkFileType[0], "chkFileType", 0, "Preset Files", {120, 1080, 1695, 255}},
            {d.chkFileType[1], "chkFileType", 1, "Recording Files", {120, 1320, 1815, 255}},
            {d.chkMatchCase, "chkMatchCase", -1, "Match Case", {2880, 1080, 1455, 255}},
            {d.chkWhole, "chkWhole", -1, "Whole Word", {2880, 1320, 1455, 255}},
            {d.btnSearch, "btnSearch", -1, "Search", {120, 1680, 4215, 375}},
            {d.Label1[1], "Label1", 1, "Search for Text:", {120, 720, 1575, 255}},
        };
        for (const Control& c : controls) {
            SCOPED_TRACE(c.caption);
            ASSERT_NE(c.widget, nullptr);
            EXPECT_EQ(c.widget->objectName(), c.name);
            if (c.index >= 0) {
                EXPECT_EQ(c.widget->property("Index").toInt(), c.index);
            }
            // Integer division truncates: Label1[0] at {1560, 120, 1575, 255} becomes {104, 8,
            // 105, 17} pixels.
            const QRect px(c.twips.x() / 15, c.twips.y() / 15, c.twips.width() / 15,
                           c.twips.height() / 15);
            // Up to 2 pixels of drift is allowed, summed over both axes, for rounding in the
            // layout.
            EXPECT_LE(std::abs(c.widget->x() - px.x()) + std::abs(c.widget->y() - px.y()), 2);
            EXPECT_LE(std::abs(c.widget->width() - px.width()) +
                          std::abs(c.widget->height() - px.height()),
                      2);
            QString text;
            // Only labels and buttons carry a caption; the line edit leaves text empty, which
            // matches its "" entry.
            if (auto* l = qobject_cast<QLabel*>(c.widget)) text = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) text = b->text();
            EXPECT_EQ(text, c.caption);
        }
        // The order Tab walks, from the first control that takes the focus.
        QWidgetList order;
        // Tab order is walked from chkCountOnly, skipping widgets with no focus policy such as the
        // labels. The loop step moves past each control already taken, so nine steps give nine
        // distinct controls.
        QWidget* at = d.chkCountOnly;
        for (int i = 0; i < 9; ++i, at = at->nextInFocusChain()) {
            while (at->focusPolicy() == Qt::NoFocus) at = at->nextInFocusChain();
            order << at;
        }
        EXPECT_EQ(order, (QWidgetList{d.chkCountOnly, d.optLookIn[0], d.optLookIn[1], d.txtSearch,
                                      d.chkFileType[0], d.chkFileType[1], d.chkMatchCase,
                                      d.chkWhole, d.btnSearch}));

        EXPECT_TRUE(d.chkCountOnly->isChecked());
        EXPECT_TRUE(d.optLookIn[0]->isChecked());
        EXPECT_FALSE(d.optLookIn[1]->isChecked());
        EXPECT_TRUE(d.txtSearch->text().isEmpty());
        // The search text keeps QLineEdit's default maximum length rather than a limit of its own.
        EXPECT_EQ(d.txtSearch->maxLength(), QLineEdit().maxLength());
        EXPECT_TRUE(d.chkFileType[0]->isChecked());
        EXPECT_TRUE(d.chkFileType[1]->isChecked());
        EXPECT_FALSE(d.chkMatchCase->isChecked());
        EXPECT_FALSE(d.chkWhole->isChecked());
        EXPECT_EQ(d.chkWhole->toolTip(),
                  "If checked, the search will look for a WHOLE WORD matching the entered text. "
                  "Otherwise it will return ANY segment matching the search Text");
        EXPECT_FALSE(d.chkMatchCase->toolTip().isEmpty());
        EXPECT_TRUE(d.btnSearch->isDefault());
        // Focus starts in the text box even though the Tab order begins at chkCountOnly.
        EXPECT_EQ(d.focusWidget(), d.txtSearch);
        // Escape in the search text closes the dialog, which lets find() return.
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(cm->RoutineDepth, 0);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(SearchWindow, TheStickListPresetsThumbdriveAndRememberedPositionsAreTakenAndStored) {
    cm->ActiveListName = "flbUSB";
    cm->RememberWindowPositions = true;
    // Stored in twips: 1500 and 3000 divide by 15 to the expected position (100, 200).
    cm->WindowPositions[4] = {0, 1500, 3000, 4455, 2175};
    find([&](frmSearch& d) {
        EXPECT_TRUE(d.optLookIn[1]->isChecked());
        EXPECT_FALSE(d.optLookIn[0]->isChecked());
        EXPECT_EQ(d.pos(), QPoint(100, 200));
        // Moving to (120, 240) must be written back on close as 1800 and 3600 twips. Width and
        // height are only checked not to have shrunk.
        d.move(120, 240);
        d.close();
    });
    EXPECT_EQ(cm->WindowPositions[4][1], 1800);
    EXPECT_EQ(cm->WindowPositions[4][2], 3600);
    EXPECT_GE(cm->WindowPositions[4][3], 4455);
    EXPECT_GE(cm->WindowPositions[4][4], 2175);
}

TEST_F(SearchWindow, CountOnlyCountsEveryMatchingSlotOfTheChosenKindsAndEndsWithTheTotal) {
    writeDocument("Church.APG", organFile('A', FileKind::Presets, "Church",
                                          {{"A0", piano}, {"C7", "piano 2"}, {"E10", "Flute"}}));
    writeDocument("Hall.SPG", organFile('S', FileKind::Presets, "Hall", {{"B3", "GRAND PIANO 2"}}));
    writeDocument("Other.EPG", organFile('E', FileKind::Presets, "Other", {{"A0", "Strings"}}));
    writeDocument("Song.AMR", organFile('A', FileKind::Recordings, "Song", {{"D4", "e-piano"}}));
    // Skipped in the documents folder: organ names and pictures.
    writeDocument("SUPSET01.LPG", organFile('S', FileKind::Presets, "x", {{"A1", piano}}));
    writeDocument("ASONG001.LMR", organFile('A', FileKind::Recordings, "x", {{"A0", piano}}));
    writeDocument("Apple.JPG", organFile('A', FileKind::Presets, "x", {{"A0", piano}}));
    showDocuments();
    cm->ActiveListName = "flbDocs";
    // There is one Ok for each count box. Count Only is on by default, so no per-match boxes
    // appear.
    tp.messageBox.answerAll({MsgAnswerCode::Ok, MsgAnswerCode::Ok, MsgAnswerCode::Ok});
    find([&](frmSearch& d) {
        search(d, "piano");
        // tick toggles the box. Unticking recordings drops Song.AMR, leaving 3; unticking presets
        // next leaves no kind to search.
        tick(d.chkFileType[1]);
        QTest::mouseClick(d.btnSearch, Qt::LeftButton);
        tick(d.chkFileType[0]);
        QTest::mouseClick(d.btnSearch, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open for the next search";
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    const auto& shown = tp.messageBox.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "MATCHES FOUND");
    EXPECT_EQ(shown[0].text, "\"piano\" was found 4 times.");
    EXPECT_EQ(shown[0].style, 64);
    EXPECT_EQ(shown[1].text, "\"piano\" was found 3 times.");
    // Neither kind ticked: nothing is searched.
    EXPECT_EQ(shown[2].title, "NO MATCHES");
    EXPECT_EQ(shown[2].text, "Search complete");
    EXPECT_EQ(shown[2].style, 16);
    // The answer to an ordinary box is kept in MsgAnswer, unlike a match box's answer.
    EXPECT_EQ(cm->MsgAnswer, MsgAnswerCode::Ok);
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(SearchWindow, EnterSearchesFromACheckBoxAndEscClosesOnlyFromTheSearchText) {
    // No organ files are written, so every search here ends in a NO MATCHES box.
    showDocuments();
    tp.messageBox.answerAll({MsgAnswerCode::Ok, MsgAnswerCode::Ok});
    find([&](frmSearch& d) {
        d.chkMatchCase->setFocus(Qt::TabFocusReason);
        // Return on a focused check box runs the default Search button and does not toggle the
        // box.
        QTest::keyClick(d.chkMatchCase, Qt::Key_Return);
        EXPECT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_FALSE(d.chkMatchCase->isChecked());
        QTest::keyClick(d.chkWhole, Qt::Key_Enter);
        EXPECT_EQ(tp.messageBox.shown().size(), 2u);

        // Escape on any control but the search text leaves the dialog open.
        for (QWidget* control :
             {static_cast<QWidget*>(d.chkWhole), static_cast<QWidget*>(d.btnSearch),
              static_cast<QWidget*>(d.optLookIn[0])}) {
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible()) << control->objectName().toStdString();
        }
        // The whole text is selected however the box takes the focus.
        QTest::keyClicks(d.txtSearch, "organ");
        // QLineEdit by itself selects all only when focus arrives by Tab-like reasons, so Other
        // and Mouse focus check the dialog's own select-all.
        d.chkWhole->setFocus(Qt::TabFocusReason);
        d.txtSearch->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(d.txtSearch->selectedText(), "organ");
        d.chkWhole->setFocus(Qt::TabFocusReason);
        d.txtSearch->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(d.txtSearch->selectedText(), "organ");
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    for (const ShownBox& box : tp.messageBox.shown()) EXPECT_EQ(box.title, "NO MATCHES");
}

TEST_F(SearchWindow, MatchBoxesNameFileSlotAndOffsetAndNoEndsTheRunWithTheFileClosed) {
    writeDocument("Church.APG", organFile('A', FileKind::Presets, "Church Organ 1234",
                                          {{"A0", "  grand piano"}, {"C7", "piano 2"}}));
    writeDocument("Hall.APG", organFile('A', FileKind::Presets, "Hall", {{"B1", piano}}));
    showDocuments();
    // Starts at 0 so that the check at the end shows a match box's answer was never stored.
    cm->MsgAnswer = 0;
    const QString church = cm->DocumentsFolder + "/Church.APG";
    bool closedAtTheBox = false;
    // The first match box gets Yes. The second runs the callback while the box is up, records
    // whether Church.APG is still open, and answers No.
    tp.messageBox.answer(MsgAnswerCode::Yes);
    tp.messageBox.answer([&] {
        closedAtTheBox = !heldOpen(church);
        return MsgAnswerCode::No;
    });
    find([&](frmSearch& d) {
        // Unticking Count Only makes each match raise its own Yes/No box.
        tick(d.chkCountOnly);
        search(d, "Piano");
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    const auto& shown = tp.messageBox.shown();
    ASSERT_EQ(shown.size(), 2u) << "No ends the run without a closing box";
    EXPECT_EQ(shown[0].title, "MATCH FOUND");
    EXPECT_EQ(shown[0].style, 68);
    // The preset file's name shows as 15 characters, "Church Organ 12". The slot name is
    // upper-cased and loses its leading spaces.
    EXPECT_EQ(shown[0].text,
              "\"Piano\" found in file Church.APG\r\r"
              "Preset Filename: Church Organ 12\r\n"
              "Preset: A0\r\n"
              "Name: \"GRAND PIANO\"\r\n"
              "Offset: 1027\r\r"
              "Continue?");
    EXPECT_TRUE(shown[1].text.contains("Preset: C7\r\nName: \"PIANO 2\"\r\nOffset: 18717\r\r"));
    EXPECT_TRUE(closedAtTheBox) << "the file was still open while the box waited";
    EXPECT_FALSE(heldOpen(church));
    // The MsgAnswer of 0 set before the run must survive both match boxes.
    EXPECT_EQ(cm->MsgAnswer, 0) << "a match box's answer is not kept";
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(SearchWindow, YesToEveryMatchEndsWithTheCountAndRecordingsSayTheyAreSongs) {
    writeDocument("Song.EMR", organFile('E', FileKind::Recordings, "My Song",
                                        {{"A0", "Piano"}, {"E10", "Piano"}}));
    showDocuments();
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    find([&](frmSearch& d) {
        tick(d.chkCountOnly);
        tick(d.chkWhole);
        tick(d.chkMatchCase);
        // Whole Word and Match Case are both on. The spaces around " Piano " still let the two
        // "Piano" names match, and the count box quotes the text with its spaces.
        search(d, " Piano ");
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    const QStringList titles = boxTitles();
    EXPECT_EQ(titles, (QStringList{"MATCH FOUND", "MATCH FOUND", "MATCHES FOUND"}));
    ASSERT_EQ(tp.messageBox.shown().size(), 3u);
    EXPECT_TRUE(tp.messageBox.shown()[1].text.contains(
        "\r\rSong Filename: My Song        \r\nPreset: E10\r\n"));
    EXPECT_TRUE(
        tp.messageBox.shown()[1].text.contains(QString("Offset: %1\r\r").arg(2275 + 54 * 624)));
    EXPECT_EQ(tp.messageBox.shown()[2].text, "\" Piano \" was found 2 times.");
}

TEST_F(SearchWindow, ThumbdriveWithoutAStickScansNothingAndWithOneSearchesItsOrganFolder) {
    // With no stick the thumbdrive list shows a folder of other files; a picture there whose
    // name begins with A would be read as an A preset file.
    const QString shown = cm->ProgramFolder;
    // The thumbdrive list is pointed at a folder of ordinary files, where a picture whose name
    // begins with A could pass for an A preset file.
    w->flbUSB->setPath(shown);
    writeFile(shown + "/Apple.JPG", organFile('A', FileKind::Presets, "x", {{"A0", piano}}));
    cm->UsbPresent = false;
    cm->ActiveListName = "flbUSB";
    tp.messageBox.answer(MsgAnswerCode::Ok);
    find([&](frmSearch& d) {
        search(d, "piano");
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    // With UsbPresent false nothing is scanned, so the planted picture yields no match.
    EXPECT_EQ(boxTitles(), QStringList{"NO MATCHES"});

    writeOnStick("APSET001.LPG", organFile('A', FileKind::Presets, "x", {{"B2", piano}}));
    writeOnStick("Apple.JPG", organFile('A', FileKind::Presets, "x", {{"A0", piano}}));
    writeOnStick("XPSET001.LPG", organFile('A', FileKind::Presets, "x", {{"A0", piano}}));
    plugStick();
    cm->ActiveListName = "flbUSB";
    // clear() drops the boxes from the first run and its script, so boxTitles() covers only the
    // second run.
    tp.messageBox.clear();
    tp.messageBox.answer(MsgAnswerCode::Ok);
    find([&](frmSearch& d) {
        search(d, "piano");
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    ASSERT_EQ(boxTitles(), QStringList{"MATCHES FOUND"});
    // Three files on the stick hold the name, and the search counts 2.
    EXPECT_EQ(tp.messageBox.shown()[0].text, "\"piano\" was found 2 times.");
}

TEST_F(SearchWindow, TextOutsideTheCodePageMatchesNoName) {
    writeDocument("Church.APG", organFile('A', FileKind::Presets, "x", {{"A0", "Piano?"}}));
    showDocuments();
    tp.messageBox.answerAll({MsgAnswerCode::Ok, MsgAnswerCode::Ok});
    find([&](frmSearch& d) {
        // The added character has no code in Windows-1252. It must not become '?' on the way,
        // because that would match the stored "Piano?".
        search(d, QString("Piano") + QChar(0x65E5));
        search(d, "Piano?");
        QTest::keyClick(d.txtSearch, Qt::Key_Escape);
    });
    EXPECT_EQ(boxTitles(), (QStringList{"NO MATCHES", "MATCHES FOUND"}));
}

TEST_F(SearchWindow, AFolderGoneSinceTheListShowedItGoesToTheErrorBoxOncePerPass) {
    const QString gone = cm->DocumentsFolder + "/Gone";
    writeFile(gone + "/Church.APG", organFile('A', FileKind::Presets, "x", {{"A0", piano}}));
    // Setting the folder list also sets the file list's path, checked next, before the folder is
    // deleted from disk.
    w->dirDocs->setPath(gone);
    ASSERT_EQ(w->flbDocs->Path(), gone);
    QDir(gone).removeRecursively();
    tp.messageBox.answerAll({MsgAnswerCode::Ignore, MsgAnswerCode::Ignore, MsgAnswerCode::Ok});
    find([&](frmSearch& d) {
        search(d, "piano");
        d.close();
    });
    const QString error = "Quorin_File_Manager: RUNTIME ERROR";
    // One error box per pass, each answered Ignore, then NO MATCHES, because nothing could be
    // read.
    EXPECT_EQ(boxTitles(), (QStringList{error, error, "NO MATCHES"}));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Path not found"));
    EXPECT_TRUE(tp.messageBox.shown()[0].text.contains("Search folder: " + gone));
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// A file that goes while a match box waits fails to be read: one error box for it, whose
// answer decides the rest of the run. Abort only leaves the run in debug mode; the shipped
// program ends.
TEST_F(SearchWindow, AFileGoneDuringAMatchBoxGivesOneErrorBoxForItWhoseAnswerDecides) {
    // titlesAfterTheError lists the boxes expected after the error box. ended says whether the
    // process is made to end.
    struct Case {
        int answer;
        bool debug;
        QStringList titlesAfterTheError;
        bool ended;
    } cases[] = {
        {MsgAnswerCode::Ignore, true, {"MATCH FOUND", "MATCHES FOUND"}, false},
        {MsgAnswerCode::Retry, true, {"MATCH FOUND", "MATCH FOUND", "MATCHES FOUND"}, false},
        {MsgAnswerCode::Abort, true, {}, false},
        {MsgAnswerCode::Abort, false, {}, true},
    };
    const QByteArray bytes = organFile('A', FileKind::Presets, "x", {{"A0", piano}});
    for (const Case& c : cases) {
        // Combines the answer and the debug flag into one number so each case can be told apart in
        // failures.
        SCOPED_TRACE(c.answer * 10 + c.debug);
        writeDocument("A.APG", bytes);
        writeDocument("B.APG", bytes);
        writeDocument("C.APG", bytes);
        showDocuments();
        tp.messageBox.clear();
        tp.process.ended = false;
        cm->DebugMode = c.debug;
        const QString b = cm->DocumentsFolder + "/B.APG";
        // The first match box, for A.APG, deletes B.APG before answering Yes, so reading B fails
        // next.
        tp.messageBox.answer([&] {
            QFile::remove(b);
            return MsgAnswerCode::Yes;
        });
        tp.messageBox.answer([&] {
            // On Retry, B.APG is written back before the answer, so the retried read finds B's
            // match as well as C's.
            if (c.answer == MsgAnswerCode::Retry) writeFile(b, bytes);
            return c.answer;
        });
        // The script answers Yes to each match box after the error and Ok to the final count box.
        for (qsizetype i = 0; i < c.titlesAfterTheError.size(); ++i)
            tp.messageBox.answer(i + 1 < c.titlesAfterTheError.size() ? MsgAnswerCode::Yes
                                                                      : MsgAnswerCode::Ok);
        find([&](frmSearch& d) {
            tick(d.chkCountOnly);
            search(d, "piano");
            d.close();
        });
        QStringList expected = {"MATCH FOUND", "Quorin_File_Manager: RUNTIME ERROR"};
        expected += c.titlesAfterTheError;
        EXPECT_EQ(boxTitles(), expected);
        ASSERT_GE(tp.messageBox.shown().size(), 2u);
        EXPECT_TRUE(tp.messageBox.shown()[1].text.contains("File not found"));
        EXPECT_TRUE(tp.messageBox.shown()[1].text.contains("B.APG"));
        EXPECT_EQ(tp.process.ended, c.ended);
        // Every scripted answer must have been used: no box was skipped and none left unanswered.
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
        // A run the process ended may leave RoutineDepth raised, so it is checked only otherwise
        // and then reset for the next case.
        if (!c.ended) {
            EXPECT_EQ(cm->RoutineDepth, 0);
        }
        cm->RoutineDepth = 0;
    }
}

}  // namespace
}  // namespace qzn::test
