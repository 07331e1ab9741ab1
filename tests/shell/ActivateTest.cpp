#include "shell/ActivateFixture.h"

namespace qzn::test {
namespace {

using Activate = LivingWindow;

TEST_F(Activate, FirstActivationShowsTheNoticeThenScansAndAsksForTheVersionPageOnce) {
    tp.messageBox.answer(MsgAnswerCode::Ok);
    load();
    showActive();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& notice = tp.messageBox.shown()[0];
    EXPECT_EQ(notice.title, "FORMAT CHANGE");
    EXPECT_EQ(notice.style, 64);
    EXPECT_EQ(notice.text, kFormatChangeText);
    EXPECT_TRUE(cm->FormatChangeShown);
    EXPECT_TRUE(w->MainWindowActivated);
    EXPECT_EQ(ran("frmMain.ScanForUSBs"), 1);
    ASSERT_EQ(tp.versionPage.navigations.size(), 1u);
    EXPECT_EQ(tp.versionPage.navigations[0], QUrl("https://updates.test.example/QZN/QZN.ver"));
    // The scan comes after the notice, the version page after the scan.
    const QString log = traceLog();
    EXPECT_LT(log.indexOf("frmMain.Form_Activate - ENTER"), log.indexOf("ScanForUSBs - ENTER"));

    for (int i = 0; i < 2; ++i) returnToWindow();
    EXPECT_EQ(ran("frmMain.Form_Activate"), 3);
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(ran("frmMain.ScanForUSBs"), 1);
    EXPECT_EQ(tp.versionPage.navigations.size(), 1u);
}

// Answering the notice gives the activation back to the window while the first activation
// still runs; that return must not show the notice again, nor scan a second time.
TEST_F(Activate, TheNoticeShowsOnceHoweverOftenTheWindowIsActivatedWhileItIsOpen) {
    tp.messageBox.answer([&] {
        for (int i = 0; i < 2; ++i) {
            QWidget other;
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
            for (int spin = 0; spin < 3; ++spin) QCoreApplication::processEvents();
        }
        return MsgAnswerCode::Ok;
    });
    load();
    showActive();
    EXPECT_EQ(boxTitles(), QStringList{"FORMAT CHANGE"});
    EXPECT_EQ(ran("frmMain.ScanForUSBs"), 1);
    EXPECT_EQ(tp.versionPage.navigations.size(), 1u);
    returnToWindow();
    EXPECT_EQ(boxTitles(), QStringList{"FORMAT CHANGE"});
}

TEST_F(Activate, ANoticeShownInAnEarlierRunIsNotShownButTheScanAndCheckStillRun) {
    tp.messageBox.answer(MsgAnswerCode::Ok);
    load();
    showActive();
    // File > Quit keeps the notice as shown.
    w->mnuFileQuit->trigger();
    EXPECT_TRUE(settings().contains("Format Change=True\r\n"));

    tp.messageBox.clear();
    tp.versionPage.navigations.clear();
    load();
    showActive();
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(tp.versionPage.navigations.size(), 1u);
    EXPECT_TRUE(w->MainWindowActivated);
}

// The update host comes from the build or the environment; what cannot be a plain scheme
// and host asks nothing at all.
TEST_F(Activate, AnUpdateAddressThatIsEmptyOrNotAPlainHostAsksNothing) {
    const struct {
        const char* address;
        const char* asked;
    } cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"ftp://updates.test.example", nullptr},
        {"https://user:secret@updates.test.example", nullptr},
        {"https://updates.test.example/other/path", nullptr},
        {"https://updates.test.example?x=1", nullptr},
        {"updates.test.example", nullptr},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/QZN/QZN.ver"},
        {"https://updates.test.example/", "https://updates.test.example/QZN/QZN.ver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        tp.messageBox.clear();
        tp.messageBox.answer(MsgAnswerCode::Ok);
        tp.versionPage.navigations.clear();
        tp.versionPage.address = QString::fromUtf8(c.address);
        load();
        showActive();
        EXPECT_EQ(ran("frmMain.ScanForUSBs"), 1);
        if (c.asked) {
            ASSERT_EQ(tp.versionPage.navigations.size(), 1u);
            EXPECT_EQ(tp.versionPage.navigations[0], QUrl(c.asked));
        } else {
            EXPECT_TRUE(tp.versionPage.navigations.empty());
        }
        w.reset();
    }
}

}  // namespace
}  // namespace qzn::test
