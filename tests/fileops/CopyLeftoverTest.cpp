#include <QTimer>

#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

// What a copy cut short (the program ended, the machine lost power) left in the stick's
// organ folder, next to a user's files with names of the same look.
TEST_F(CopyWindow, TheNextCopyIntoTheFolderRemovesOnlyLeftoverTemporaries) {
    fillThumbdriveList({"x.txt"});
    fillComputerList({"a.txt"});
    writeAt(usbFolder, ".qzn-copy-5e1f.tmp", "half a pre");
    writeAt(usbFolder, ".qzn-copy-5e1f.tmp.txt", "the user's");
    writeAt(usbFolder, "qzn-copy-5e1f.tmp", "the user's too");
    writeAt(usbFolder, ".qzn-5e1f.tmp", "a parked rename");
    const QMap<QString, QByteArray> before = stateOf(usbFolder);

    select(w->flbDocs, {"a.txt"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();

    QMap<QString, QByteArray> expected = before;
    expected.remove(".qzn-copy-5e1f.tmp");
    expected.insert("a.TXT", "x");
    EXPECT_EQ(stateOf(usbFolder), expected);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(CopyWindow, ACopyIntoTheComputerFolderLeavesTheStickAlone) {
    fillThumbdriveList({"x.txt"});
    fillComputerList({"a.txt"});
    writeAt(usbFolder, "SUPSET01.LPG", organBytes("S", "Strings"));
    w->flbUSB->Refresh();
    writeAt(usbFolder, ".qzn-copy-77.tmp", "half");
    writeAt(cm->DocumentsFolder, ".qzn-copy-78.tmp", "half");

    select(w->flbUSB, {"SUPSET01.LPG"});
    editCopy();
    click(w->flbDocs, "a.txt");
    editPaste();

    EXPECT_TRUE(stateOf(usbFolder).contains(".qzn-copy-77.tmp"));
    EXPECT_FALSE(stateOf(cm->DocumentsFolder).contains(".qzn-copy-78.tmp"));
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/Strings.SPG"), organBytes("S", "Strings"));
}

// What a copy cut short left in a computer folder, next to a user's files with names of the
// same look, goes as soon as the program lists that folder.
TEST_F(CopyWindow, ListingAComputerFolderRemovesOnlyLeftoverTemporaries) {
    fillComputerList({"a.txt"});
    writeAt(cm->DocumentsFolder, ".qzn-copy-5e1f.tmp", "half a preset");
    writeAt(cm->DocumentsFolder, ".qzn-copy-5e1f.tmp.txt", "the user's");
    writeAt(cm->DocumentsFolder, "qzn-copy-5e1f.tmp", "the user's too");
    writeAt(cm->DocumentsFolder, ".qzn-5e1f.tmp", "a parked rename");
    QMap<QString, QByteArray> expected = stateOf(cm->DocumentsFolder);
    expected.remove(".qzn-copy-5e1f.tmp");

    w->mnuEditRefresh->trigger();

    EXPECT_EQ(stateOf(cm->DocumentsFolder), expected);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// A list read while a copy runs (its events are handled between two files) leaves that
// copy's own temporaries alone.
TEST_F(CopyWindow, ListingTheFolderACopyGoesToLeavesItsCopiesAlone) {
    fillThumbdriveList({"a.txt", "b.txt"});
    fillComputerList({"x.txt"});
    w->flbUSB->Refresh();
    int refreshes = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!cm->busy()) return;
        ++refreshes;
        w->flbDocs->Refresh();
    });
    timer.start(0);

    select(w->flbUSB, {"a.txt", "b.txt"});
    editCopy();
    click(w->flbDocs, "x.txt");
    editPaste();
    timer.stop();

    EXPECT_GT(refreshes, 0);
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/a.TXT"), "x");
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/b.TXT"), "x");
}

}  // namespace
}  // namespace qzn::test
