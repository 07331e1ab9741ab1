/*
 * Checks that Edit > Refresh, asked for from the menu item or with F5, rereads the folder tree and
 * both file lists and clears the file-information label, and that a paste ends with the same
 * refresh. The test changes both folders outside the lists and first asserts that the lists are
 * stale, so that each later expectation can only pass through the refresh.
 */
#include <QDir>
#include <QTest>

#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

// How the user asks for a refresh.
struct RefreshWay {
    const char* name;
    // Makes the request on the given window; the case's name becomes the test-name suffix.
    void (*ask)(frmMain& w);
};

class EditRefresh : public CopyWindow, public ::testing::WithParamInterface<RefreshWay> {};

// Scans the list's entries in order and returns true on the first exact match.
bool lists(const FileListBox* list, const QString& name) {
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->List(i) == name) return true;
    return false;
}

// Tree entries are compared as full folder paths.
bool lists(const DirListBox* tree, const QString& folder) {
    for (int i = 0; i < tree->ListCount(); ++i)
        if (tree->List(i) == folder) return true;
    return false;
}

TEST_P(EditRefresh, RereadsTreeAndBothListsAndEmptiesTheFileInformation) {
    fillThumbdriveList({"x.txt"});
    fillComputerList({"a.txt"});
    // Other programs change both folders behind the lists' backs.
    writeAt(cm->DocumentsFolder, "new.txt", "n");
    writeAt(usbFolder, "SUPSET01.LPG", organBytes("S", "Strings"));
    ASSERT_TRUE(QDir().mkpath(cm->DocumentsFolder + "/Added"));
    ASSERT_TRUE(QFile::remove(cm->DocumentsFolder + "/a.txt"));
    w->lblFileInfoDisplay->setText("a.txt 1 byte");
    ASSERT_FALSE(lists(w->flbDocs, "new.txt"));
    ASSERT_FALSE(lists(w->flbUSB, "SUPSET01.LPG"));
    ASSERT_FALSE(lists(w->dirDocs, cm->DocumentsFolder + "/Added"));

    GetParam().ask(*w);

    EXPECT_TRUE(lists(w->flbDocs, "new.txt"));
    EXPECT_FALSE(lists(w->flbDocs, "a.txt"));
    EXPECT_TRUE(lists(w->flbUSB, "SUPSET01.LPG"));
    EXPECT_TRUE(lists(w->dirDocs, cm->DocumentsFolder + "/Added"));
    EXPECT_TRUE(w->lblFileInfoDisplay->text().isEmpty());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    // The trace line shows that F5 reaches the same handler as the menu item.
    EXPECT_TRUE(traceLog().contains("frmMain.mnuEditRefresh_Click"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EditRefresh,
    ::testing::Values(RefreshWay{"MenuItem", [](frmMain& w) { w.mnuEditRefresh->trigger(); }},
                      RefreshWay{"F5",
                                 [](frmMain& w) {
                                     // Sends F5 to the focused widget, or to the window itself
                                     // when nothing has focus.
                                     QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w,
                                                     Qt::Key_F5);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// later.txt is written after the list was filled, so its appearing, together with the cleared
// label, shows that the paste ended with a refresh.
TEST_F(CopyWindow, ACopyEndsWithTheRefresh) {
    fillThumbdriveList({"x.txt"});
    fillComputerList({"a.txt"});
    writeAt(cm->DocumentsFolder, "later.txt", "l");
    w->lblFileInfoDisplay->setText("a.txt 1 byte");
    select(w->flbDocs, {"a.txt"});
    editCopy();
    click(w->flbUSB, "x.txt");
    editPaste();
    EXPECT_TRUE(lists(w->flbUSB, "a.TXT"));
    EXPECT_TRUE(lists(w->flbDocs, "later.txt"));
    EXPECT_TRUE(w->lblFileInfoDisplay->text().isEmpty());
}

}  // namespace
}  // namespace qzn::test
