/*
 * Checks that a command finding the program busy does not run, and that it runs once the program
 * is free again. The open preset editor holds the busy state itself, so its own Commit still
 * writes. The Make Files dialog's OK does nothing while another command holds the program and
 * works on the next click.
 */
#include <QLineEdit>
#include <QPushButton>

#include "tools/MakeFilesFixture.h"
#include "tools/PresetEditorFixture.h"
#include "tools/SearchFixture.h"
#include "tools/frmMakeFiles.h"

namespace qzn::test {
namespace {

// The open editor holds the program itself, so no other command runs under it: its Commit is
// never refused for one, and the program is free again once the editor has closed.
TEST_F(PresetEditor, TheOpenEditorHoldsTheProgramAndCommitWrites) {
    showComputerFile("Old set.SPG", presetFile("S", "Old set"));
    bool busyWhileOpen = false;
    withEditor([&](frmPresetRename& e) {
        // Read from inside the editor callback, so it records the state while the editor is open.
        busyWhileOpen = cm->busy();
        retype(e.txtPresetFileName, "New set");
        clickButton(e.btnCommit);
        EXPECT_EQ(readFile(path).mid(32, 15), "New set        ");
        EXPECT_FALSE(e.windowTitle().endsWith(u'*'));
    });
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_FALSE(cm->busy());
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

class MakeFilesWhileBusy : public ToolsWindow {
protected:
    void SetUp() override {
        // Set before the base SetUp builds the window; the test then asserts that the Make Files
        // menu is visible.
        tp.environment.developerLogin = "owner";
        tp.environment.developerDomainName = "organ-pc";
        tp.environment.variables["USERNAME"] = "owner";
        tp.environment.variables["USERDOMAIN"] = "organ-pc";
        ToolsWindow::SetUp();
        w->makeFilesBeep = [] {};
    }
    QStringList testFolders() const {
        return namesStartingWith(entriesOf(cm->DocumentsFolder),
                                 QLatin1String(testfiles::kFolderPrefix));
    }
};

TEST_F(MakeFilesWhileBusy, OkWaitsWhileAnotherCommandRuns) {
    ASSERT_TRUE(w->mnuMakeFiles->isVisible());
    whenOpen<frmMakeFiles>([&](frmMakeFiles& d) {
        d.txtQty->setText("1");
        {
            // Held only for the first click: during it OK must leave the dialog open and make no
            // test folder.
            const BusyGuard running(*cm);
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(testFolders().isEmpty());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // The callback is registered before the trigger, so it is in place when the dialog opens.
    w->mnuMakeFiles->trigger();
    EXPECT_EQ(testFolders().size(), 1);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::test
