/*
 * Tests the Preferences window, opened through Edit > Preferences on a main window that started
 * from a settings file written by the fixture. Since the window is modal, each test hands its
 * actions to preferences() as a callback, which runs inside the open window and ends with OK,
 * Cancel or another way out. The test then checks the shared settings in cm, the settings file as
 * rewritten (its time stamp removed), the main window's series items and list colours, the trace
 * log and the message boxes shown. The colour picker and the message box are scripted doubles on
 * tp, so each answer they give has to be queued before the click that asks for it.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panes/core/FilterPatterns.h"
#include "shell/PreferencesFixture.h"

namespace qzn::test {
namespace {

class Preferences : public ShellDialogWindow {
protected:
    // Everything the user can turn on, and colours unlike the defaults.
    static StoredSettings everythingOn() {
        // Every field differs from its default, so a setting that is dropped or reset to its
        // default shows up as a difference.
        StoredSettings s;
        s.series = 3;
        s.autoSelect = s.autoBackup = s.rememberPositions = true;
        s.numberSeq = 1;
        s.folderFore = 0x010203;
        s.folderBack = 0x040506;
        s.filesFore = 0x070809;
        s.filesBack = 0x0A0B0C;
        s.usbFore = 0x0D0E0F;
        s.usbBack = 0x101112;
        // Rows 1 to 4 are the four windows; column 0 is unused, as settingsFile writes columns 1
        // to 4 only.
        s.positions[1] = {0, 100, 200, 16000, 12000};
        s.positions[2] = {0, 300, 400, 9000, 7000};
        s.positions[3] = {0, 500, 600, 8000, 5000};
        s.positions[4] = {0, 700, 800, 4000, 3000};
        return s;
    }
    // The colours of a list as OK left them, font first.
    static std::pair<QColor, QColor> listColors(const QWidget* list) {
        // A list widget's font colour is its Text role and its background its Base role.
        return {list->palette().color(QPalette::Text), list->palette().color(QPalette::Base)};
    }
    QAction* visibleSeriesItem() const {
        // Returns the one visible item; if two are visible it records a failure and returns the
        // last one seen.
        QAction* shown = nullptr;
        for (QAction* item : {w->mnuSU, w->mnuA, w->mnuE, w->mnuALL})
            if (item->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two series items visible";
                shown = item;
            }
        return shown;
    }
};

TEST_F(Preferences, OpensAsDesignedWithTheFocusOnRememberWindowPositions) {
    start();
    preferences([&](frmPreferences& d) {
        EXPECT_EQ(d.windowTitle(), "PREFERENCES");
        // Fixed size: the minimum and maximum sizes are equal.
        EXPECT_EQ(d.size(), QSize(241, 313));
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_FALSE(d.windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(d.isModal());
        // The focus starts on the check box, not on the series box that comes first in the Tab
        // round.
        EXPECT_EQ(QApplication::focusWidget(), d.chkWindowPosit);

        EXPECT_EQ(d.Label1->text(), "Organ Series");
        QStringList items;
        for (int i = 0; i < d.cbxSeries->count(); ++i) items << d.cbxSeries->itemText(i);
        EXPECT_EQ(items, (QStringList{"Select Your Organ Series", "\"SU\" Series", "\"A\" Series",
                                      "\"E\" Series"}));
        EXPECT_TRUE(d.cbxSeries->isEditable());
        EXPECT_EQ(d.chkWindowPosit->text(), "Remember Window Positions");
        EXPECT_EQ(d.chkAutoSelect->text(), "Automatically Select All Text");
        EXPECT_EQ(d.chkAutoBackup->text(), "Automatically Backup Thumbdrive");
        EXPECT_EQ(d.Frame1->title(), "FILE COPY");
        EXPECT_EQ(d.optNumSeq[0]->text(), "Restart Number Sequence");
        EXPECT_EQ(d.optNumSeq[0]->toolTip(),
                  "This will start looking at #001 to find an unused number.");
        EXPECT_EQ(d.optNumSeq[1]->text(), "Continue Number Sequence");
        EXPECT_EQ(d.optNumSeq[1]->toolTip(),
                  "This will start looking at the next number to find an unused number.");
        EXPECT_EQ(d.btnCancel->text(), "&Cancel");
        EXPECT_EQ(d.btnOK->text(), "&OK");
        EXPECT_TRUE(d.btnOK->isDefault());
        EXPECT_EQ(d.Frame2->title(), "COLORS");
        EXPECT_EQ(d.Frame2->toolTip(),
                  "The purpose for using colors on the Folder and File lists is to help "
                  "distinguish one from another. Hold SHIFT to select the FONT color.");
        const char* samples[] = {"", "FOLDER LIST", "COMPUTER FILE LIST", "THUMBDRIVE FILE LIST"};
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(d.lblFldrFileList[i]->text(), samples[i]);
            EXPECT_EQ(d.lblFldrFileList[i]->toolTip(), "SHIFT + CLICK to select the FONT color");
            EXPECT_EQ(d.lblFldrFileList[i]->alignment(), Qt::AlignCenter);
            EXPECT_EQ(d.lblFldrFileList[i]->parentWidget(), d.Frame2);
        }
        EXPECT_EQ(d.optNumSeq[0]->parentWidget(), d.Frame1);

        // The Tab key's round, the option buttons being one stop.
        QStringList round;
        // Seven Tab presses go round once, from chkWindowPosit back to it.
        QWidget* at = d.chkWindowPosit;
        for (int i = 0; i < 7; ++i) {
            round << at->objectName();
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            // The editable series box gives the focus to its line edit, which is counted here as
            // the box itself.
            if (at && at->parentWidget() == d.cbxSeries) at = d.cbxSeries;
            ASSERT_NE(at, nullptr);
        }
        round << at->objectName();
        EXPECT_EQ(round,
                  (QStringList{"chkWindowPosit", "chkAutoSelect", "chkAutoBackup", "optNumSeq",
                               "btnCancel", "btnOK", "cbxSeries", "chkWindowPosit"}));
        clickCancel(d);
    });
}

TEST_F(Preferences, OpensFilledFromTheSettings) {
    struct Case {
        const char* name;
        StoredSettings settings;
    };
    const Case cases[] = {{"defaults", StoredSettings{}}, {"everything on", everythingOn()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh window from a file holding its own settings.
        start(c.settings);
        const StoredSettings& s = c.settings;
        preferences([&](frmPreferences& d) {
            // The stored series is the box's index; 0 is the "Select Your Organ Series" item.
            EXPECT_EQ(d.cbxSeries->currentIndex(), s.series);
            EXPECT_EQ(d.chkWindowPosit->isChecked(), s.rememberPositions);
            EXPECT_EQ(d.chkAutoSelect->isChecked(), s.autoSelect);
            EXPECT_EQ(d.chkAutoBackup->isChecked(), s.autoBackup);
            // numberSeq 0 checks Restart (option 0) and 1 checks Continue (option 1).
            EXPECT_EQ(d.optNumSeq[0]->isChecked(), s.numberSeq == 0);
            EXPECT_EQ(d.optNumSeq[1]->isChecked(), s.numberSeq == 1);
            // Row 0 is empty, so row i belongs to the sample label i.
            const std::int32_t colors[4][2] = {{},
                                               {s.folderFore, s.folderBack},
                                               {s.filesFore, s.filesBack},
                                               {s.usbFore, s.usbBack}};
            for (int i = 1; i <= 3; ++i) {
                const QPalette pal = d.lblFldrFileList[i]->palette();
                // The sample labels use the WindowText and Window roles, unlike the lists
                // themselves.
                EXPECT_EQ(pal.color(QPalette::WindowText), colorFromWin(colors[i][0])) << i;
                EXPECT_EQ(pal.color(QPalette::Window), colorFromWin(colors[i][1])) << i;
            }
            clickCancel(d);
        });
    }
}

// Each switch the user turns over reaches its setting and the file at OK.
TEST_F(Preferences, OkStoresEverySwitchTheUserTurnedOverAndWritesTheFile) {
    struct Case {
        const char* name;
        StoredSettings before;
        QByteArray expectedLines;
    };
    const Case cases[] = {
        {"from the defaults", StoredSettings{},
         "All Text Select=True\r\nAuto Backup=True\r\nNumber Seq=1\r\nRem Win Posit=True\r\n"},
        {"from everything on", everythingOn(),
         "All Text Select=False\r\nAuto Backup=False\r\nNumber Seq=0\r\nRem Win Posit=False\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.before);
        // The file is removed, so finding the expected lines later shows that OK wrote it.
        QFile::remove(iniPath());
        preferences([&](frmPreferences& d) {
            tick(d.chkWindowPosit);
            tick(d.chkAutoSelect);
            tick(d.chkAutoBackup);
            // Ticks the option that is not checked: numberSeq 0 ticks option 1, so the sequence
            // flips.
            tick(d.optNumSeq[c.before.numberSeq == 0 ? 1 : 0]);
            clickOK(d);
        });
        EXPECT_EQ(cm->RememberWindowPositions, !c.before.rememberPositions);
        EXPECT_EQ(cm->AutoSelectAllText, !c.before.autoSelect);
        EXPECT_EQ(cm->AutoBackup, !c.before.autoBackup);
        EXPECT_EQ(cm->NumberSeq, c.before.numberSeq == 0 ? 1 : 0);
        // The four lines must appear together and in the order settingsFile writes them.
        EXPECT_TRUE(storedFile().contains(c.expectedLines)) << storedFile().toStdString();
        // A depth of 0 means every routine that was entered has been left again.
        EXPECT_EQ(cm->RoutineDepth, 0);
        EXPECT_TRUE(traceLog().contains("||frmPreferences.btnOK_Click - EXIT"));
        EXPECT_TRUE(tp.messageBox.shown().empty());
    }
}

// The stored value is the box's index, or -1 for typed text; items 1 to 3 change the menu bar and
// the series at once, while item 0 (ALL) or typed text only changes the file and leaves the series
// in force.
TEST_F(Preferences, OkAppliesTheChosenSeriesAtOnceAndAllOnlyAtTheNextStart) {
    struct Case {
        const char* name;
        int inForce;
        std::function<void(frmPreferences&)> choose;
        int stored;
        QAction* frmMain::*shownAfter;
        int seriesAfter;
    };
    // Builds a chooser that picks item i from the keyboard, capturing i by value.
    const auto item = [](int i) { return [i](frmPreferences& d) { chooseSeries(d, i); }; };
    const Case cases[] = {
        {"SU from ALL", 0, item(1), 1, &frmMain::mnuSU, Series::SU},
        {"A from SU", 1, item(2), 2, &frmMain::mnuA, Series::A},
        {"E from SU", 1, item(3), 3, &frmMain::mnuE, Series::E},
        {"SU from E", 3, item(1), 1, &frmMain::mnuSU, Series::SU},
        {"ALL keeps E in force", 3, item(0), 0, &frmMain::mnuE, Series::E},
        {"typed text keeps A in force", 2,
         [](frmPreferences& d) { QTest::keyClicks(d.cbxSeries->lineEdit(), "Organ"); }, -1,
         &frmMain::mnuA, Series::A},
        {"typed text that names an item", 0,
         [](frmPreferences& d) {
             // Cleared first, so the line edit holds only the item's text; it still counts as
             // typed text, stores -1 and leaves ALL in force.
             d.cbxSeries->lineEdit()->clear();
             QTest::keyClicks(d.cbxSeries->lineEdit(), "\"A\" Series");
         },
         -1, &frmMain::mnuALL, Series::All},
        {"an item chosen after typing", 0,
         [](frmPreferences& d) {
             QTest::keyClicks(d.cbxSeries->lineEdit(), "Organ");
             // Choosing an item after typing replaces the typed text, so index 2 is stored.
             chooseSeries(d, 2);
         },
         2, &frmMain::mnuA, Series::A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredSettings s;
        // The series in force comes from the file the window starts with.
        s.series = c.inForce;
        start(s);
        preferences([&](frmPreferences& d) {
            c.choose(d);
            clickOK(d);
        });
        EXPECT_EQ(cm->OrganSeriesSetting, c.stored);
        // Typed text writes "Organ Series=-1".
        EXPECT_TRUE(storedFile().contains("Organ Series=" + QByteArray::number(c.stored) + "\r\n"));
        EXPECT_EQ(visibleSeriesItem(), w.get()->*c.shownAfter);
        EXPECT_EQ(w->OrganSeries, c.seriesAfter);
    }
}

TEST_F(Preferences, EnterFromAnyCheckBoxIsOk) {
    start();
    // Removed, so the later check finds only what this OK wrote.
    QFile::remove(iniPath());
    preferences([&](frmPreferences& d) {
        tick(d.chkAutoBackup);
        // Return on a check box acts as OK: the window closes and the tick is kept.
        QTest::keyClick(d.chkAutoBackup, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(cm->AutoBackup);
    EXPECT_TRUE(storedFile().contains("Auto Backup=True\r\n"));
}

TEST_F(Preferences, TypedSeriesOpensNextTimeWithNoItemSelected) {
    start();
    preferences([&](frmPreferences& d) {
        QTest::keyClicks(d.cbxSeries->lineEdit(), "mine");
        clickOK(d);
    });
    ASSERT_EQ(cm->OrganSeriesSetting, -1);
    preferences([&](frmPreferences& d) {
        // A stored -1 opens with no item chosen and an empty box, not the text typed earlier.
        EXPECT_EQ(d.cbxSeries->currentIndex(), -1);
        EXPECT_EQ(d.cbxSeries->currentText(), "");
        // OK with nothing chosen keeps -1.
        clickOK(d);
    });
    EXPECT_EQ(cm->OrganSeriesSetting, -1);
}

// Enter in the series box is OK for the text as typed, even when the text spells an item.
TEST_F(Preferences, EnterAfterTypingAnItemsTextStoresTypedText) {
    start();
    preferences([&](frmPreferences& d) {
        d.cbxSeries->lineEdit()->clear();
        QTest::keyClicks(d.cbxSeries->lineEdit(), "\"A\" Series");
        // Return in the line edit closes the window as OK, with the text taken as typed.
        QTest::keyClick(d.cbxSeries->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(cm->OrganSeriesSetting, -1);
    EXPECT_TRUE(storedFile().contains("Organ Series=-1\r\n"));
    EXPECT_EQ(visibleSeriesItem(), w->mnuALL);
    EXPECT_EQ(w->OrganSeries, Series::All);
}

// The user's keys go to the widget with the focus, and a click on OK takes the focus from
// the series box first: typed text that spells an item's text is still typed text.
TEST_F(Preferences, TypedItemTextByTheUsersKeysStoresTypedText) {
    struct Case {
        const char* name;
        bool enter;  // Enter in the box, else a click on OK
    };
    for (const Case c : {Case{"Enter", true}, Case{"OK clicked", false}}) {
        SCOPED_TRACE(c.name);
        start();
        preferences([&](frmPreferences& d) {
            // After the click, the focus may be on the box or on its line edit; both are accepted.
            QTest::mouseClick(d.cbxSeries->lineEdit(), Qt::LeftButton);
            QWidget* box = QApplication::focusWidget();
            ASSERT_TRUE(box == d.cbxSeries || box == d.cbxSeries->lineEdit());
            // Ctrl+A selects the box's text, so the typing replaces it.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, "\"A\" Series");
            if (c.enter) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                // Press and release are separate, so the focus can be checked on OK between them,
                // before the click's handler runs.
                QTest::mousePress(d.btnOK, Qt::LeftButton);
                ASSERT_EQ(QApplication::focusWidget(), d.btnOK);
                QTest::mouseRelease(d.btnOK, Qt::LeftButton);
            }
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(cm->OrganSeriesSetting, -1);
        EXPECT_TRUE(storedFile().contains("Organ Series=-1\r\n"));
        EXPECT_EQ(visibleSeriesItem(), w->mnuALL);
        EXPECT_EQ(w->OrganSeries, Series::All);
    }
}

TEST_F(Preferences, OkWithTheSeriesInForceFiltersBothListsAgain) {
    StoredSettings s;
    s.series = 2;
    start(s);
    const QString folder = tp.home() + "/organ";
    writeFile(folder + "/Bach.APG", "x");
    w->dirDocs->setPath(folder);
    // Without a thumbdrive present the USB list keeps showing nothing, as in the filter test of
    // the main window.
    cm->UsbPresent = true;
    w->flbUSB->setPath(folder);
    QTest::mouseClick(w->btnButtonBar[Filter::Presets], Qt::LeftButton);
    // Written after the Presets filter ran; the list still holds one file, so two files after OK
    // prove that OK filtered both lists again.
    writeFile(folder + "/Handel.APG", "x");
    ASSERT_EQ(w->flbDocs->ListCount(), 1);

    // OK with no change still filters the lists again with series A in force.
    preferences([&](frmPreferences& d) { clickOK(d); });

    EXPECT_EQ(visibleSeriesItem(), w->mnuA);
    EXPECT_EQ(w->OrganSeries, Series::A);
    for (const FileListBox* list : {w->flbDocs, w->flbUSB}) {
        ASSERT_EQ(list->ListCount(), 2);
        // Sorted by name, so Handel follows Bach.
        EXPECT_EQ(list->List(1), "Handel.APG");
    }
}

// Shift alone picks a sample's font colour; any other key state or button, its back colour.
TEST_F(Preferences, EachMouseRuleOnEachSampleColoursItsListAtOk) {
    struct Rule {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        bool font;
    };
    const Rule rules[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, false},
        {"right", Qt::RightButton, Qt::NoModifier, false},
        {"middle", Qt::MiddleButton, Qt::NoModifier, false},
        {"shift left", Qt::LeftButton, Qt::ShiftModifier, true},
        {"shift right", Qt::RightButton, Qt::ShiftModifier, true},
        {"ctrl", Qt::LeftButton, Qt::ControlModifier, false},
        {"shift ctrl", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, false},
        {"shift alt", Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, false},
    };
    // Colours unlike the defaults, so any change to the wrong colour shows.
    const StoredSettings s = everythingOn();
    start(s);
    const std::int32_t chosen = 0x336699;
    for (const Rule& rule : rules) {
        for (int index = 1; index <= 3; ++index) {
            SCOPED_TRACE(std::string(rule.name) + " on sample " + std::to_string(index));
            // Indexed 1 to 3 like the samples; the pointers reach cm, so each case can put both
            // colours back.
            std::int32_t* fore[] = {nullptr, &cm->CompFolderForeColor, &cm->CompFilesForeColor,
                                    &cm->UsbFilesForeColor};
            std::int32_t* back[] = {nullptr, &cm->CompFolderBackColor, &cm->CompFilesBackColor,
                                    &cm->UsbFilesBackColor};
            const std::int32_t foreBefore = *fore[index];
            const std::int32_t backBefore = *back[index];
            // Cleared, so each case sees only the picker it opened itself.
            tp.colorPicker.openedOn.clear();
            // One scripted answer per case, 8 rules times 3 samples; scriptUsedUp at the end shows
            // that every answer was taken.
            tp.colorPicker.choose(chosen);
            preferences([&](frmPreferences& d) {
                QTest::mouseClick(d.lblFldrFileList[index], rule.button, rule.keys);
                clickOK(d);
            });
            EXPECT_EQ(tp.colorPicker.openedOn,
                      std::vector<std::int32_t>{rule.font ? foreBefore : backBefore});
            const std::int32_t foreAfter = rule.font ? chosen : foreBefore;
            const std::int32_t backAfter = rule.font ? backBefore : chosen;
            EXPECT_EQ(*fore[index], foreAfter);
            EXPECT_EQ(*back[index], backAfter);
            // Sample 1 colours the folder tree, sample 2 the computer's file list and sample 3 the
            // thumbdrive's list.
            const QWidget* lists[] = {nullptr, w->dirDocs, w->flbDocs, w->flbUSB};
            EXPECT_EQ(listColors(lists[index]),
                      std::make_pair(colorFromWin(foreAfter), colorFromWin(backAfter)));
            // Put back for the next rule.
            *fore[index] = foreBefore;
            *back[index] = backBefore;
        }
    }
    EXPECT_TRUE(tp.colorPicker.scriptUsedUp());
}

TEST_F(Preferences, ColoursReachTheFileAndACancelledChoiceKeepsTheSample) {
    start();
    // Three answers, taken in this order: the shift-click on sample 1, the plain click on sample 2
    // and the right click on sample 3.
    tp.colorPicker.choose(0x0000FF);
    tp.colorPicker.cancel();
    tp.colorPicker.choose(0x00FF00);
    preferences([&](frmPreferences& d) {
        QTest::mouseClick(d.lblFldrFileList[1], Qt::LeftButton, Qt::ShiftModifier);
        QTest::mouseClick(d.lblFldrFileList[2], Qt::LeftButton);
        // The cancelled choice leaves sample 2 at its default background.
        EXPECT_EQ(d.sampleBackColor(2), 0xFFFFFF);
        QTest::mouseClick(d.lblFldrFileList[3], Qt::RightButton);
        EXPECT_EQ(d.lblFldrFileList[3]->palette().color(QPalette::Window), QColor(0, 255, 0));
        clickOK(d);
    });
    // Written as upper-case hex with no leading zeros: 0x0000FF as &HFF and 0x00FF00 as &HFF00.
    EXPECT_TRUE(
        storedFile().contains("[LIST COLORS]\r\n"
                              "Comp Folder FC=&HFF\r\nComp Folder BC=&HFFFFE0\r\n"
                              "Comp Files FC=&H0\r\nComp Files BC=&HFFFFFF\r\n"
                              "USB Files FC=&H0\r\nUSB Files BC=&HFF00\r\n"));
    EXPECT_TRUE(tp.colorPicker.scriptUsedUp());
}

// Cancel, Esc and the close box drop every change: settings, file, lists and rectangles.
TEST_F(Preferences, EveryWayOutButOkLeavesEverythingAsItWas) {
    struct Way {
        const char* name;
        std::function<void(frmPreferences&)> leave;
        // Null for the close box, which runs no Cancel handler.
        const char* routine;
    };
    const Way ways[] = {
        {"Cancel", [](frmPreferences& d) { clickCancel(d); }, "frmPreferences.btnCancel_Click"},
        {"Esc", [](frmPreferences& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         "frmPreferences.btnCancel_Click"},
        {"close box", [](frmPreferences& d) { d.close(); }, nullptr},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const StoredSettings s = everythingOn();
        start(s);
        // The whole file, time stamp included, so any rewrite at all fails the check.
        const QByteArray fileBefore = readFile(iniPath());
        const auto positionsBefore = cm->WindowPositions;
        const auto folderColors = listColors(w->dirDocs);
        // One answer for each of the two sample clicks below.
        tp.colorPicker.choose(0x123456);
        tp.colorPicker.choose(0x654321);
        preferences([&](frmPreferences& d) {
            // Every control is changed, so any change that leaks through shows up.
            chooseSeries(d, 1);
            tick(d.chkWindowPosit);
            tick(d.chkWindowPosit);  // ticked again by the user: defaults wait for OK
            tick(d.chkAutoSelect);
            tick(d.chkAutoBackup);
            tick(d.optNumSeq[0]);
            QTest::mouseClick(d.lblFldrFileList[1], Qt::LeftButton);
            QTest::mouseClick(d.lblFldrFileList[1], Qt::LeftButton, Qt::ShiftModifier);
            way.leave(d);
        });
        EXPECT_EQ(readFile(iniPath()), fileBefore);
        EXPECT_EQ(cm->WindowPositions, positionsBefore);
        // 3 is the series that everythingOn stores.
        EXPECT_EQ(cm->OrganSeriesSetting, 3);
        EXPECT_TRUE(cm->RememberWindowPositions);
        EXPECT_TRUE(cm->AutoSelectAllText);
        EXPECT_TRUE(cm->AutoBackup);
        EXPECT_EQ(cm->NumberSeq, 1);
        EXPECT_EQ(cm->CompFolderForeColor, s.folderFore);
        EXPECT_EQ(cm->CompFolderBackColor, s.folderBack);
        EXPECT_EQ(listColors(w->dirDocs), folderColors);
        EXPECT_EQ(visibleSeriesItem(), w->mnuE);
        EXPECT_EQ(cm->RoutineDepth, 0);
        if (way.routine) {
            EXPECT_TRUE(traceLog().contains(QString("||") + way.routine + " - EXIT"));
        } else {
            // The close box must not pass through the Cancel handler.
            EXPECT_FALSE(traceLog().contains("btnCancel_Click"));
        }
    }
}

// Opening the window never loads the default rectangles; only the user's tick does, and only
// OK keeps it.
TEST_F(Preferences, DefaultRectanglesComeOnlyFromTheUsersTickAndOnlyAtOk) {
    // The file's expected tail when the default rectangles are stored: the section is written
    // last, before EOF.
    const QByteArray defaultsSection =
        "[WINDOW POSITIONS]\r\n"
        "Win Index=1\r\nWin Left=11520\r\nWin Top=4965\r\nWin Width=15345\r\nWin Height=11670\r\n"
        "\r\n"
        "Win Index=2\r\nWin Left=11520\r\nWin Top=4965\r\nWin Width=15345\r\nWin Height=11670\r\n"
        "\r\n"
        "Win Index=3\r\nWin Left=13440\r\nWin Top=8055\r\nWin Width=11505\r\nWin Height=5490\r\n"
        "\r\n"
        "Win Index=4\r\nWin Left=11880\r\nWin Top=6735\r\nWin Width=4545\r\nWin Height=2610\r\n"
        "EOF\r\n";
    // The same default rectangles that the code under test loads, for comparison.
    WindowRectangles defaults{};
    loadDefaultWindowRectangles(defaults);
    struct Case {
        const char* name;
        bool remembered;
        int ticks;
        bool defaultsLoaded;
    };
    const Case cases[] = {
        {"opened and OK while remembered", true, 0, false},
        {"cleared and ticked again", true, 2, true},
        {"cleared", true, 1, false},
        {"ticked", false, 1, true},
        {"ticked and cleared", false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredSettings s = everythingOn();
        s.rememberPositions = c.remembered;
        start(s);
        const auto before = cm->WindowPositions;
        preferences([&](frmPreferences& d) {
            // Opening the window leaves the rectangles untouched.
            EXPECT_EQ(cm->WindowPositions, before);
            for (int i = 0; i < c.ticks; ++i) tick(d.chkWindowPosit);
            // Ticking alone still leaves them untouched; only OK may load the defaults.
            EXPECT_EQ(cm->WindowPositions, before);
            clickOK(d);
        });
        // An odd number of ticks flips the stored switch: true with 1 tick gives false, false with
        // 2 ticks stays false.
        const bool remembered = c.remembered != (c.ticks % 2 == 1);
        EXPECT_EQ(cm->RememberWindowPositions, remembered);
        // The defaults are loaded only when the user's last tick turned the switch on; otherwise
        // the started rectangles stay.
        EXPECT_EQ(cm->WindowPositions, c.defaultsLoaded ? defaults : before);
        EXPECT_EQ(storedFile().contains("[WINDOW POSITIONS]"), remembered);
        if (c.defaultsLoaded) {
            EXPECT_TRUE(storedFile().endsWith(defaultsSection));
        }
    }
}

// Values a hand-edited file can hold that no control shows: the error box names each, and
// Ignore fills the rest of the window.
TEST_F(Preferences, UnshowableSettingsAreReportedAndTheRestIsFilled) {
    start(everythingOn());
    // Set after start-up, straight into cm: no series item and no option button has these values.
    cm->OrganSeriesSetting = 7;
    cm->NumberSeq = 5;
    // One Ignore for each of the two error boxes.
    tp.messageBox.answerAll({MsgAnswerCode::Ignore, MsgAnswerCode::Ignore});
    preferences([&](frmPreferences& d) {
        // Index 0 is the box's index when the window is made, not the stored 7.
        EXPECT_EQ(d.cbxSeries->currentIndex(), 0);  // as the window was made
        EXPECT_TRUE(d.chkAutoSelect->isChecked());
        // Neither option can show 5, so neither is checked.
        EXPECT_FALSE(d.optNumSeq[0]->isChecked() || d.optNumSeq[1]->isChecked());
        // Filling goes on after the errors, up to the last sample.
        EXPECT_EQ(d.sampleBackColor(3), 0x101112);
        clickCancel(d);
    });
    // One box per value that no control can show.
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    EXPECT_TRUE(
        tp.messageBox.shown()[0].text.startsWith("Encountered Err#380\rInvalid property "
                                                 "value\r\rRoutine: ||frmPreferences."
                                                 "Form_Load\r"));
    EXPECT_TRUE(tp.messageBox.shown()[1].text.startsWith(
        "Encountered Err#340\rControl array element '5' doesn't exist\r"));
    EXPECT_EQ(cm->RoutineDepth, 0);
}

}  // namespace
}  // namespace qzn::test
