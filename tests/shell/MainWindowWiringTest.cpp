/*
 * Tests that the main window reacts to what a user does after start-up: clicks on the menu bar's
 * series items and the filter buttons, drives plugged into and unplugged from a fake drive system,
 * a drive chosen from the drive box's popup, and a folder double-clicked in the tree. The fixture
 * puts its FakeDriveSystem into the test platform before the window is shown, so the window reads
 * its drives from the double. Each test then checks the window's public fields and widgets. The
 * small helpers copy the texts of a combo box or a list into a QStringList, so a whole list can be
 * compared in one expectation.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QTest>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/StartedWindow.h"

namespace qzn::test {
namespace {

// The main window after its start-up, reached only as a user reaches it: clicks on its
// buttons and menu bar, and drives that come and go.
// The trace log is where a handler that changes nothing visible yet shows it ran.
class MainWindowWiring : public StartedWindow {
protected:
    // Lives as long as the fixture; the platform keeps only a pointer to it, so later plug and
    // unplug calls reach the running window.
    FakeDriveSystem drives;

    void SetUp() override {
        StartedWindow::SetUp();
        // Set after the base set-up and before startShown, so the window sees the fake drives from
        // its first look at the drives.
        tp.platform.drives = &drives;
        startShown();
    }

    void clickMenuBar(QAction* item) {
        // actionGeometry gives an invalid rectangle for an item that is not on the bar, such as a
        // hidden series item; the ASSERT then leaves only this helper and skips the click.
        const QRect place = w->menuBar()->actionGeometry(item);
        ASSERT_TRUE(place.isValid()) << item->objectName().toStdString() << " is not shown";
        QTest::mouseClick(w->menuBar(), Qt::LeftButton, {}, place.center());
    }

    QStringList driveBoxEntries() const {
        QStringList entries;
        for (int i = 0; i < w->dlbDocs->count(); ++i) entries << w->dlbDocs->itemText(i);
        return entries;
    }
    static QStringList entries(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }

    // Opens the drive box's list and clicks the drive's entry there.
    void chooseDrive(const QString& drive) {
        DriveListBox* box = w->dlbDocs;
        // Matches the item data (the bare drive such as "d:"), not the shown text, which can carry
        // a label like "d: [ORGAN1]".
        const int index = box->findData(drive);
        ASSERT_GE(index, 0) << drive.toStdString() << " is not listed";
        box->showPopup();
        QAbstractItemView* list = box->view();
        // The popup must be exposed before visualRect gives the place where the click lands.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QRect place = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Double-clicks the folder's entry in the tree: one of the open folder's ancestors or
    // sub-folders.
    void openFolder(const QString& folder) {
        DirListBox* tree = w->dirDocs;
        // Rows above the sub-folders are the ancestors, which List reaches with negative indices;
        // e.g. count 5 and ListCount 2 give 3 ancestors, so i runs from -3 to 1 over rows 0 to 4.
        const int ancestors = tree->count() - tree->ListCount();
        for (int i = -ancestors; i < tree->ListCount(); ++i) {
            if (tree->List(i) != folder) continue;
            const QRect place = tree->visualItemRect(tree->item(i + ancestors));
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, place.center());
            return;
        }
        // Reached only when no ancestor and no sub-folder has this path.
        FAIL() << folder.toStdString() << " is not an entry of the tree";
    }
};

TEST_F(MainWindowWiring, SeriesItemsOfTheMenuBarCycleThroughTheSeries) {
    struct Step {
        QAction* frmMain::*clicked;
        QAction* frmMain::*shownAfter;
        int series;
    };
    // Each step starts from the state the one before left, so the order matters; the first step
    // needs mnuALL to be the item shown after start-up, and the last step brings the series back
    // to 0.
    const Step cycle[] = {{&frmMain::mnuALL, &frmMain::mnuSU, 1},
                          {&frmMain::mnuSU, &frmMain::mnuA, 2},
                          {&frmMain::mnuA, &frmMain::mnuE, 3},
                          {&frmMain::mnuE, &frmMain::mnuALL, 0}};
    for (const Step& s : cycle) {
        // ->* applies the member pointer to the started window, so one table can name any of the
        // four items.
        QAction* clicked = w.get()->*s.clicked;
        SCOPED_TRACE(clicked->objectName().toStdString());
        clickMenuBar(clicked);
        EXPECT_EQ(w->OrganSeries, s.series);
        // Exactly one series item is visible after each click: the one named in shownAfter.
        for (QAction* item : {w->mnuALL, w->mnuSU, w->mnuA, w->mnuE})
            EXPECT_EQ(item->isVisible(), item == w.get()->*s.shownAfter)
                << item->objectName().toStdString();
    }
}

TEST_F(MainWindowWiring, EachFilterButtonFiltersTheListsAndBecomesTheBoldOne) {
    // Written after start-up, so these files appear only if each click reads the folder again.
    for (const char* name : {"Bach.APG", "march.mid", "photo.jpg", "tune.mp3"})
        writeFile(documents() + "/" + name, "x");
    struct Click {
        const char* pattern;
        QStringList listed;
    };
    // The documents folder also holds the settings file and the program's sub-folders.
    const Click clicks[] = {{"*.*", {"Bach.APG", "march.mid", "photo.jpg", "QZN.ini", "tune.mp3"}},
                            {"*.?pg", {"Bach.APG", "photo.jpg"}},
                            {"*.?mr", {}},
                            {"*.mp3", {"tune.mp3"}},
                            {"*.mid", {"march.mid"}}};
    // Button i is paired with clicks[i], so the table must follow the order of the five buttons.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(w->btnButtonBar[i]->text().toStdString());
        QTest::mouseClick(w->btnButtonBar[i], Qt::LeftButton);
        EXPECT_EQ(w->FilePattern, clicks[i].pattern);
        EXPECT_EQ(w->flbDocs->Pattern(), clicks[i].pattern);
        EXPECT_EQ(entries(w->flbDocs), clicks[i].listed);
        // No thumbdrive has been accepted, so its list shows nothing whatever the filter.
        EXPECT_EQ(w->flbUSB->Pattern(), "*.nothing");
        // The status panel counts what the list shows, e.g. "0 items" for "*.?mr".
        EXPECT_EQ(w->sbarPanels[1]->text(), QString::number(clicks[i].listed.size()) + " items");
        // Only the button just clicked is bold.
        for (int b = 0; b < 5; ++b) EXPECT_EQ(w->btnButtonBar[b]->font().bold(), b == i) << b;
    }
}

TEST_F(MainWindowWiring, DrivesPluggedAndUnpluggedComeAndGoInTheDriveBox) {
    const QString stick = tp.home() + "/stick";
    // An organ stick, so that the scan its arrival starts asks nothing.
    QDir().mkpath(stick + "/QUORIN");
    // Before any plug the box lists only the computer's own drive.
    ASSERT_EQ(driveBoxEntries(), QStringList{"c:"});

    const QChar letter = drives.plug(
        FakeDrive{{}, stick, DriveKind::Removable, "FAT32", "ORGAN1", 0x1A2B3C4D, true, true});
    // The first free letter after C is D.
    ASSERT_EQ(letter, u'D');
    EXPECT_EQ(driveBoxEntries(), (QStringList{"c:", "d: [ORGAN1]"}));
    // The drive in use stays chosen.
    EXPECT_EQ(w->dlbDocs->currentText(), "c:");

    // unplug returns true when the letter was plugged.
    ASSERT_TRUE(drives.unplug(letter));
    EXPECT_EQ(driveBoxEntries(), QStringList{"c:"});
    EXPECT_EQ(w->dlbDocs->currentText(), "c:");
}

TEST_F(MainWindowWiring, ChoosingADriveOpensItsRootInTheTreeTheListAndThePathBox) {
    const QString stick = tp.home() + "/stick";
    // The QUORIN folder marks the stick as an organ stick, as in the test above.
    writeFile(stick + "/PRESET1.SPG", "QORIN");
    writeFile(stick + "/song.mp3", "ID3");
    QDir().mkpath(stick + "/QUORIN");
    drives.plug(FakeDrive{{}, stick, DriveKind::Removable, "FAT32", "ORGAN1", 1, true, true});

    // The drive is chosen by a click in the open popup, the way a user picks it.
    chooseDrive("d:");

    EXPECT_EQ(w->dlbDocs->Drive(), "d:");
    EXPECT_EQ(w->dirDocs->Path(), stick);
    // List(-1) is the open folder, here the stick's root, and List(0) its first sub-folder.
    EXPECT_EQ(w->dirDocs->List(-1), stick);
    EXPECT_EQ(w->dirDocs->List(0), stick + "/QUORIN");
    EXPECT_EQ(w->flbDocs->Path(), stick);
    // Only files are listed; the QUORIN folder appears in the tree only.
    EXPECT_EQ(entries(w->flbDocs), (QStringList{"PRESET1.SPG", "song.mp3"}));
    EXPECT_EQ(w->txtDocPath->text(), stick);
}

TEST_F(MainWindowWiring, OpeningAFolderOfTheTreeListsItsFilesAndShowsItsPath) {
    // The folder's name starts with a non-breaking space, which must reach the tree, the list and
    // the path box unchanged.
    const QString pool = documents() + "/" + QChar(0x00A0) + "Preset Pool";
    writeFile(pool + "/PRESET1.SPG", "QORIN");
    writeFile(pool + "/PRESET2.SPG", "QORIN");
    // Checked first, so the expectations below can only pass because of the double-click.
    ASSERT_NE(w->flbDocs->Path(), pool);

    openFolder(pool);

    EXPECT_EQ(w->flbDocs->Path(), pool);
    EXPECT_EQ(entries(w->flbDocs), (QStringList{"PRESET1.SPG", "PRESET2.SPG"}));
    EXPECT_EQ(w->txtDocPath->text(), pool);
}

}  // namespace
}  // namespace qzn::test
