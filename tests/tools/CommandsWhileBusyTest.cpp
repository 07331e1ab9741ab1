#include <QLineEdit>
#include <QPushButton>

#include "tools/MakeFilesFixture.h"
#include "tools/PresetEditorFixture.h"
#include "tools/SearchFixture.h"
#include "tools/frmMakeFiles.h"

namespace qzn::test {
namespace {

// A Commit given while another command runs (the editor was opened from that command's event
// pump, or a stick's first full backup started under it) writes nothing; given again once the
// program is free, it writes.
TEST_F(PresetEditor, CommitWaitsWhileAnotherCommandRuns) {
    const QByteArray before = presetFile("S", "Old set");
    showComputerFile("Old set.SPG", before);
    withEditor([&](frmPresetRename& e) {
        retype(e.txtPresetFileName, "New set");
        {
            const BusyGuard running(*cm);
            clickButton(e.btnCommit);
        }
        EXPECT_EQ(readFile(path), before);
        EXPECT_TRUE(e.windowTitle().endsWith(u'*'));
        clickButton(e.btnCommit);
        EXPECT_EQ(readFile(path).mid(32, 15), "New set        ");
        EXPECT_FALSE(e.windowTitle().endsWith(u'*'));
    });
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

class MakeFilesWhileBusy : public ToolsWindow {
protected:
    void SetUp() override {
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
            const BusyGuard running(*cm);
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(testFolders().isEmpty());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    w->mnuMakeFiles->trigger();
    EXPECT_EQ(testFolders().size(), 1);
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::test
