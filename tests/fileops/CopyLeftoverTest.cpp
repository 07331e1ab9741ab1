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

}  // namespace
}  // namespace qzn::test
