#include "shell/PreferencesFixture.h"

namespace qzn::test {
namespace {

class Manual : public ShellDialogWindow {
protected:
    QString manual() const { return programFolder() + "/User's Manual.pdf"; }
};

TEST_F(Manual, HelpUsersManualHandsTheManualToTheDesktop) {
    start();
    writeFile(manual(), "%PDF-1.4");
    w->mnuHelpManual->trigger();
    EXPECT_EQ(tp.desktop.opened, std::vector<QString>{manual()});
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_TRUE(traceLog().contains("- |frmMain.mnuHelpManual_Click - EXIT"));
    EXPECT_EQ(cm->RoutineDepth, 0);
}

// The desktop's failure is its own to show: the program says nothing, stays usable, and
// asks again at the next request, from the program folder of that moment.
TEST_F(Manual, AMissingManualShowsNothingAndEveryRequestAsksAgain) {
    start();
    w->mnuHelpManual->trigger();
    EXPECT_TRUE(w->mnuHelpManual->isEnabled());
    cm->ProgramFolder = tp.home() + "/elsewhere";
    w->mnuHelpManual->trigger();
    EXPECT_EQ(tp.desktop.opened,
              (std::vector<QString>{manual(), tp.home() + "/elsewhere/User's Manual.pdf"}));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(Manual, F1AsksForTheManualAndF12OpensPreferences) {
    start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F1);
    EXPECT_EQ(tp.desktop.opened, std::vector<QString>{manual()});
    bool opened = false;
    whenOpen<frmPreferences>([&](frmPreferences& d) {
        opened = true;
        clickCancel(d);
    });
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace qzn::test
