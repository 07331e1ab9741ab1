#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

#include "shell/PreferencesFixture.h"

namespace qzn::test {
namespace {

class About : public ShellDialogWindow {};

TEST_F(About, HelpAboutShowsTheRunningVersionInAFixedBoxWithoutButtons) {
    start();
    bool opened = false;
    whenOpen<frmAbout>([&](frmAbout& box) {
        opened = true;
        EXPECT_TRUE(QRegularExpression("^Version: \\d{4}\\.\\d{4}\\.\\d{4}$")
                        .match(box.lblVersion->text())
                        .hasMatch())
            << box.lblVersion->text().toStdString();
        EXPECT_EQ(box.lblVersion->text(), "Version: " + CodeModule::ProgramVersionText());
        EXPECT_EQ(box.lblTitle[0]->text(), "FILE MANAGER");
        for (const QLabel* l : box.lblTitle) {
            ASSERT_NE(l, nullptr);
            EXPECT_FALSE(l->text().isEmpty());
            EXPECT_EQ(l->alignment(), Qt::AlignCenter);
        }
        EXPECT_TRUE(box.windowTitle().isEmpty());
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.size(), QSize(640, 378));
        EXPECT_EQ(box.minimumSize(), box.maximumSize());
        EXPECT_FALSE(box.windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(box.findChildren<QAbstractButton*>().isEmpty());
        const QPoint offCentre =
            box.frameGeometry().center() - box.screen()->availableGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 2);
        // No cancel button, so Esc leaves it open; the close box closes it.
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
        box.close();
    });
    w->mnuHelpAbout->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(cm->RoutineDepth, 0);
    // The box's own loading takes no level and writes no lines.
    const QString log = traceLog();
    EXPECT_TRUE(log.contains("- |frmMain.mnuHelpAbout_Click - ENTER"));
    EXPECT_TRUE(log.contains("- |frmMain.mnuHelpAbout_Click - EXIT"));
    EXPECT_FALSE(log.contains("frmAbout"));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::test
