/*
 * Drives the Make Files dialog from the main window's menu item and checks what each OK leaves in
 * the documents folder. MakeFilesWindow logs in as the developer so that the item shows, and it
 * counts beeps instead of sounding them. A plain ToolsWindow keeps the item hidden. Each test
 * passes makeFiles a callback that runs while the dialog is open, then checks the beeps, the
 * message boxes and the folders whose names begin with the test-folder prefix. One test swaps the
 * random source for a fixed script so that every name and count is known.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tools/MakeFilesFixture.h"

namespace qzn::test {
namespace {

namespace tf = testfiles;

// No developer login is set here, so the window starts outside developer mode.
class MakeFilesOutsideDeveloperMode : public ToolsWindow {};

TEST_F(MakeFilesOutsideDeveloperMode, TheMenuItemStaysHidden) {
    EXPECT_FALSE(w->DeveloperMode);
    EXPECT_FALSE(w->mnuMakeFiles->isVisible());
}

TEST_F(MakeFilesWindow, OKWithTheDesignChoicesFillsANewTestFolderBeepsAndCloses) {
    EXPECT_TRUE(w->DeveloperMode);
    bool opened = false;
    makeFiles([&](frmMakeFiles& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "MAKE FILES");
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.parent(), nullptr);
        // The captions in the order of each box's Index property, one per kind of file.
        const char* captions[6] = {"SUPSET000.LPG", "APSET000.LPG", "EPSET000.EPG",
                                   "SUSONG000.LMR", "ASONG000.LMR", "ESONG000.EMR"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(d.chkPreset[i]->objectName(), "chkPreset");
            EXPECT_EQ(d.chkPreset[i]->property("Index").toInt(), i);
            EXPECT_EQ(d.chkPreset[i]->text(), captions[i]);
            EXPECT_TRUE(d.chkPreset[i]->isChecked());
        }
        EXPECT_EQ(d.lblQty->text(), "Qty:");
        EXPECT_EQ(d.txtQty->objectName(), "txtQty");
        EXPECT_EQ(d.txtQty->text(), "250");
        EXPECT_EQ(d.chkRandom->text(), "Random");
        EXPECT_FALSE(d.chkRandom->isChecked());
        EXPECT_EQ(d.chkFullList->text(), "Full List of everything");
        EXPECT_FALSE(d.chkFullList->isChecked());
        EXPECT_EQ(d.btnOK->objectName(), "btnOK");
        EXPECT_EQ(d.btnOK->text(), "OK");
        clickOK(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
    EXPECT_FALSE(cm->busy());

    const QStringList folders = testFolders();
    ASSERT_EQ(folders.size(), 1);
    // 22 characters, the length of a name such as "FAKEPRFILES - 00000000": 11 for the prefix, 3
    // for " - " and 8 for the serial.
    EXPECT_EQ(folders[0].size(), 22);
    const QString folder = cm->DocumentsFolder + "/" + folders[0];
    const QStringList names = entriesOf(folder);
    // Without Random the super presets come to exactly 40, SUPSET01 to SUPSET40, whatever the
    // quantity. The other kinds may make fewer than the 250 asked, but at least one each.
    EXPECT_EQ(namesStartingWith(names, "SUPSET").size(), 40);
    EXPECT_EQ(namesStartingWith(names, "SUPSET").last(), "SUPSET40.LPG");
    EXPECT_LE(namesStartingWith(names, "SUSONG").size(), 40);
    for (const char* prefix : {"APSET", "EPSET", "ASONG", "ESONG"}) {
        EXPECT_GE(namesStartingWith(names, prefix).size(), 1);
        EXPECT_LE(namesStartingWith(names, prefix).size(), 250);
    }
    for (const QString& name : names) {
        // entriesOf lists hidden entries too, so any dot-named temporary left behind would show up
        // here.
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        EXPECT_EQ(QFileInfo(folder + "/" + name).size(), tf::kFileLength) << name.toStdString();
    }
    // The file information's readers take them for organ files.
    const QString preset = w->GetPresetName(folder + "/SUPSET01.LPG");
    EXPECT_TRUE(preset.endsWith("'s Preset")) << preset.toStdString();
    EXPECT_EQ(w->GetFileVersion(folder + "/SUPSET01.LPG"), "2");
    const QString song = namesStartingWith(names, "ESONG").first();
    EXPECT_TRUE(w->GetPresetName(folder + "/" + song).endsWith("'s Song"));
    EXPECT_EQ(w->GetFileVersion(folder + "/" + song), "4");
}

TEST_F(MakeFilesWindow, AQuantityOutside0To999GetsANoticeAndWritesNothing) {
    makeFiles([&](frmMakeFiles& d) {
        // Letters, empty text, 1000, a negative number and trailing words all fail the check. Each
        // one leaves the dialog open and makes no folder.
        for (const char* text : {"abc", "", "1000", "-1", "2 files"}) {
            SCOPED_TRACE(text);
            tp.messageBox.answer(MsgAnswerCode::Ok);
            setQuantity(d, text);
            clickOK(d);
            ASSERT_EQ(tp.messageBox.shown().size(), 1u);
            EXPECT_EQ(tp.messageBox.shown()[0].title, "MAKE FILES");
            EXPECT_EQ(tp.messageBox.shown()[0].text, "Enter a whole number from 0 to 999.");
            EXPECT_EQ(tp.messageBox.shown()[0].style, 48);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(testFolders().isEmpty());
            tp.messageBox.clear();
        }
        // "2.9" is accepted and gives two files, EPSET001 and EPSET002, so the fraction is dropped
        // and not rounded up. Index 2 is the EPSET kind.
        setQuantity(d, "2.9");
        onlyKinds(d, {2});
        tick(d.chkFullList);
        clickOK(d);
    });
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    ASSERT_EQ(testFolders().size(), 1);
    EXPECT_EQ(entriesOf(cm->DocumentsFolder + "/" + testFolders()[0]),
              (QStringList{"EPSET001.EPG", "EPSET002.EPG"}));
}

// The clock seeds the draws at each OK: two runs within one tick of it draw the same serial,
// and the second must still get a folder of its own.
TEST_F(MakeFilesWindow, EveryOKMakesANewFolderEvenWhenTheClockHasNotMoved) {
    // Each run asks for one APSET file, so each folder must hold only APSET001.LPG.
    for (int run = 0; run < 3; ++run)
        makeFiles([&](frmMakeFiles& d) {
            setQuantity(d, "1");
            onlyKinds(d, {1});
            tick(d.chkFullList);
            clickOK(d);
        });
    EXPECT_EQ(beeps, 3);
    const QStringList folders = testFolders();
    ASSERT_EQ(folders.size(), 3);
    for (const QString& f : folders)
        EXPECT_EQ(entriesOf(cm->DocumentsFolder + "/" + f), QStringList{"APSET001.LPG"});
}

TEST_F(MakeFilesWindow, ARandomSourceDecidesQuantitiesNumbersAndNames) {
    std::vector<std::uint64_t> seeds;
    // The hook records each seed it is given and answers every draw with 0.0.
    w->makeFilesRandom = [&](std::uint64_t seed) {
        seeds.push_back(seed);
        return scriptedDraws({0.0});
    };
    makeFiles([&](frmMakeFiles& d) {
        setQuantity(d, "999");
        tick(d.chkRandom);
        clickOK(d);
    });
    ASSERT_EQ(seeds.size(), 1u);
    // The seed is the test clock's time in milliseconds since the epoch.
    EXPECT_EQ(seeds[0], static_cast<std::uint64_t>(tp.clock.time.toMSecsSinceEpoch()));
    // With every draw at 0, the serial in the folder name is all zeros.
    ASSERT_EQ(testFolders(), QStringList{"FAKEPRFILES - 00000000"});
    // Every draw 0: a quantity of one per kind, file number 1 and the name "BABAB's ".
    const QString folder = cm->DocumentsFolder + "/" + testFolders()[0];
    EXPECT_EQ(entriesOf(folder), (QStringList{"APSET001.LPG", "ASONG001.LMR", "EPSET001.EPG",
                                              "ESONG001.EMR", "SUPSET01.LPG", "SUSONG01.LMR"}));
    // The draws also decide the file's contents: the bytes must match kind 4 built with the drawn
    // name.
    EXPECT_EQ(readFile(folder + "/ASONG001.LMR"), tf::fileBytes(tf::kKinds[4], "BABAB's "));
}

}  // namespace
}  // namespace qzn::test
