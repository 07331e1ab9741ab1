#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

// An empty folder has no file to click, so the Paste that Copy leaves ready is the only way
// in from the Edit menu or the keyboard: a fresh stick's organ folder, a new computer folder.
struct EmptyFolderCase {
    const char* name;
    bool toThumbdrive;
    bool byKey;  // Ctrl+V rather than Edit > Paste
};
void PrintTo(const EmptyFolderCase& c, std::ostream* os) { *os << c.name; }

class PasteIntoAnEmptyFolder : public CopyWindow,
                               public ::testing::WithParamInterface<EmptyFolderCase> {
protected:
    // A press in the empty part of a list gives it the focus, and so makes it the pane used.
    static void clickInto(FileListBox* list) {
        QCoreApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
    }
    void paste(bool byKey) {
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        else
            w->mnuEditPaste->trigger();
    }
};

TEST_P(PasteIntoAnEmptyFolder, TakesTheCopyFromTheOtherList) {
    const EmptyFolderCase& c = GetParam();
    const QByteArray preset = organBytes("S", "Strings");
    const QString newFolder = cm->DocumentsFolder + "/New";
    QDir().mkpath(newFolder);
    QDir().mkpath(tp.home() + "/stick/QUORIN");
    if (c.toThumbdrive)
        writeAt(cm->DocumentsFolder, "Strings.SPG", preset);
    else
        writeAt(tp.home() + "/stick/QUORIN", "SUPSET03.LPG", preset);
    fillThumbdriveList({});
    fillComputerList({});
    FileListBox* source = c.toThumbdrive ? w->flbDocs : w->flbUSB;
    FileListBox* target = c.toThumbdrive ? w->flbUSB : w->flbDocs;
    const QString sourceName = c.toThumbdrive ? "Strings.SPG" : "SUPSET03.LPG";
    const QString targetFolder = c.toThumbdrive ? usbFolder : newFolder;

    select(source, {sourceName});
    editCopy();
    EXPECT_TRUE(w->mnuEditPaste->isEnabled());
    if (!c.toThumbdrive) w->dirDocs->setPath(newFolder);
    ASSERT_EQ(target->ListCount(), 0);
    clickInto(target);
    ASSERT_EQ(cm->ActiveListName, target->objectName());
    ASSERT_TRUE(w->mnuEditPaste->isEnabled());
    paste(c.byKey);

    const QStringList copies = namesIn(targetFolder);
    ASSERT_EQ(copies.size(), 1) << copies.join(", ").toStdString();
    EXPECT_EQ(copies[0], c.toThumbdrive ? "SUPSET01.LPG" : "Strings.SPG");
    EXPECT_EQ(readFile(targetFolder + "/" + copies[0]), preset);
    EXPECT_EQ(target->ListCount(), 1);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    // The paste used the copy up, and Paste waits for the next Copy.
    EXPECT_EQ(w->ClipboardSource, 0);
    EXPECT_FALSE(w->mnuEditPaste->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, PasteIntoAnEmptyFolder,
                         ::testing::Values(EmptyFolderCase{"ComputerToStickByTheMenu", true, false},
                                           EmptyFolderCase{"ComputerToStickByCtrlV", true, true},
                                           EmptyFolderCase{"StickToComputerByTheMenu", false,
                                                           false},
                                           EmptyFolderCase{"StickToComputerByCtrlV", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qzn::test
