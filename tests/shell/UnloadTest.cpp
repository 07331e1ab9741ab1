#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "panes/frmContext.h"
#include "shell/ActivateFixture.h"

namespace qzn::test {
namespace {

// The three ways a user (or the installer) ends the program.
struct CloseWay {
    const char* name;
    std::function<void(frmMain&, TestPlatform&)> ask;
};

const CloseWay kCloseWays[] = {
    {"File > Quit", [](frmMain& w, TestPlatform&) { w.mnuFileQuit->trigger(); }},
    {"the close box", [](frmMain& w, TestPlatform&) { w.close(); }},
    {"the installer's close request",
     [](frmMain&, TestPlatform& tp) { emit tp.instance.closeRequested(); }},
};

class Unload : public LivingWindow {
protected:
    // Settings that remember the main window at Left 1500, Top 1200 in its design size.
    void rememberPositions() {
        writeFile(tp.environment.documents + "/Quorin File Manager/QZN.ini",
                  "Rem Win Posit=True\r\nFormat Change=True\r\n[WINDOW POSITIONS]\r\n"
                  "Win Index=1\r\nWin Left=1500\r\nWin Top=1200\r\nWin Width=24375\r\n"
                  "Win Height=11820\r\nWin Index=2\r\nWin Left=1\r\nWin Top=2\r\n"
                  "Win Width=3\r\nWin Height=4\r\nEOF\r\n");
    }
    void startActive() {
        load();
        showActive();
        settingsWrites = ran("CodeModule.WriteIniFile");
    }
    int settingsWrites = 0;
};

TEST_F(Unload, EveryWayOfClosingStoresRowOneAndWritesTheSettingsOnce) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        rememberPositions();
        startActive();
        ASSERT_EQ(cm->WindowPositions[1][1], 1500);
        w->move(200, 100);
        way.ask(*w, tp);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
        EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
        const auto& row = cm->WindowPositions[1];
        EXPECT_EQ(row[1], 3000);
        EXPECT_EQ(row[2], 1500);
        EXPECT_EQ(row[3], 24375);
        EXPECT_EQ(row[4], 11820);
        EXPECT_TRUE(
            settings().contains("Win Index=1\r\nWin Left=3000\r\nWin Top=1500\r\n"
                                "Win Width=24375\r\nWin Height=11820\r\n"));
        // Rows of the other windows are kept as they were read.
        EXPECT_TRUE(settings().contains("Win Index=2\r\nWin Left=1\r\n"));

        // A second close, in any way, finds the window unloaded and writes nothing more.
        for (const CloseWay& again : kCloseWays) again.ask(*w, tp);
        EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
        EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
        EXPECT_EQ(cm->RoutineDepth, 0);
    }
}

TEST_F(Unload, WithoutRememberedPositionsRowOneStaysAndNoWindowSectionIsWritten) {
    tp.messageBox.answer(MsgAnswerCode::Ok);
    startActive();
    cm->WindowPositions[1] = {0, 11, 22, 33, 44};
    w->move(300, 300);
    w->mnuFileQuit->trigger();
    EXPECT_EQ(ran("frmMain.mnuFileQuit_Click"), 1);
    EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
    EXPECT_EQ(cm->WindowPositions[1][1], 11);
    EXPECT_EQ(cm->WindowPositions[1][4], 44);
    EXPECT_FALSE(settings().contains("[WINDOW POSITIONS]"));
    // What changed in the run reaches the file.
    EXPECT_TRUE(settings().contains("Format Change=True\r\n"));
}

// A command that runs long pumps events, so the close box, File > Quit and the installer's
// request all reach the window while it works; the window must outlive the command, and
// close once it has ended.
TEST_F(Unload, ACloseAskedDuringALongOperationWaitsUntilItHasEnded) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        rememberPositions();
        startActive();
        {
            BusyGuard busy(*cm);
            way.ask(*w, tp);
            QCoreApplication::processEvents();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(ran("frmMain.Form_Unload"), 0);
            // Asked again in the other ways meanwhile, it still closes once.
            for (const CloseWay& again : kCloseWays) again.ask(*w, tp);
            QCoreApplication::processEvents();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(ran("frmMain.Form_Unload"), 0);
            EXPECT_EQ(ran("CodeModule.WriteIniFile"), settingsWrites);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
        EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
        EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
        EXPECT_EQ(cm->WindowPositions[1][1], 1500);
    }
}

// The first activation waits on its notice; the installer's request that comes meanwhile
// closes the window only after the notice is answered, so the file keeps it as shown.
TEST_F(Unload, ACloseRequestWhileTheNoticeIsOpenClosesAfterIt) {
    tp.messageBox.answer([&] {
        emit tp.instance.closeRequested();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        return MsgAnswerCode::Ok;
    });
    load();
    showActive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
    EXPECT_TRUE(settings().contains("Format Change=True\r\n"));
}

// The installer's request that comes while a scan asks whether to make the organ folder
// waits for the answer: the scan goes on to its end on a living window, and the window
// closes after it.
TEST_F(Unload, ACloseRequestDuringAScanQuestionClosesAfterTheScan) {
    rememberPositions();
    startActive();
    const QString stick = tp.home() + "/stick";
    QDir().mkpath(stick);
    tp.messageBox.answer([&] {
        emit tp.instance.closeRequested();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ran("frmMain.Form_Unload"), 0);
        return MsgAnswerCode::Yes;
    });
    FakeDrive drive;
    drive.folder = stick;
    drive.label = "ORGAN1";
    tp.drives.plug(drive);
    EXPECT_EQ(boxTitles(), QStringList{"NO QUORIN FOLDER"});
    EXPECT_TRUE(QDir(stick + "/QUORIN").exists());
    EXPECT_TRUE(cm->UsbPresent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
    EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
}

// The installer's request that comes while Preferences or About is open closes the main
// window only once the user has closed the dialog.
TEST_F(Unload, ACloseRequestWhileADialogIsOpenClosesAfterIt) {
    const struct {
        const char* name;
        QAction* frmMain::*menu;
    } dialogs[] = {{"Preferences", &frmMain::mnuEditPrefs}, {"About", &frmMain::mnuHelpAbout}};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        rememberPositions();
        startActive();
        bool dialogOpen = false;
        QTimer::singleShot(0, w.get(), [&] {
            auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(open, nullptr) << "the dialog did not open";
            emit tp.instance.closeRequested();
            QCoreApplication::processEvents();
            dialogOpen = open->isVisible();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(ran("frmMain.Form_Unload"), 0);
            open->reject();
        });
        ((*w).*dialog.menu)->trigger();
        EXPECT_TRUE(dialogOpen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
        EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
        EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
    }
}

// A handler's box lets events in while it waits on the user; the installer's request that
// comes meanwhile closes the window only once the handler has ended.
TEST_F(Unload, ACloseRequestWhileAHandlersBoxIsOpenClosesAfterTheHandler) {
    rememberPositions();
    startActive();
    for (const char* name : {"a.mp3", "b.mp3"}) writeFile(cm->DocumentsFolder + "/" + name, "x");
    w->flbDocs->Refresh();
    QCoreApplication::processEvents();
    for (const char* name : {"a.mp3", "b.mp3"}) {
        const auto found = w->flbDocs->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(w->flbDocs->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          w->flbDocs->visualItemRect(found[0]).center());
    }
    ASSERT_TRUE(w->btnCompare->isEnabled());
    tp.messageBox.answer([&] {
        emit tp.instance.closeRequested();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ran("frmMain.Form_Unload"), 0);
        return MsgAnswerCode::Ok;
    });
    QTest::mouseClick(w->btnCompare, Qt::LeftButton);
    EXPECT_EQ(boxTitles(), QStringList{"Quorin_File_Manager"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
    EXPECT_EQ(ran("frmMain.Form_Unload"), 1);
    EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
    // The handler ran to its end before the unload began.
    const QString log = traceLog();
    EXPECT_LT(log.indexOf("frmMain.btnCompare_Click - EXIT"), log.indexOf("frmMain.Form_Unload"));
}

// The desktop's activation and the installer's request can come in one go. The activation's
// handler, posted first, finds the window unloaded and does nothing: the notice waits for the
// next start, and neither the scan nor the version check runs.
TEST_F(Unload, AnActivationPostedBeforeACloseRequestDoesNothingAfterTheUnload) {
    load();
    w->show();
    QApplication::setActiveWindow(w.get());
    emit tp.instance.closeRequested();
    ASSERT_FALSE(w->isVisible());
    ASSERT_EQ(ran("frmMain.Form_Unload"), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran("frmMain.Form_Activate"), 0);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_FALSE(cm->FormatChangeShown);
    EXPECT_EQ(ran("frmMain.ScanForUSBs"), 0);
    EXPECT_TRUE(tp.versionPage.navigations.empty());
    EXPECT_TRUE(settings().contains("Format Change=False\r\n"));
}

}  // namespace
}  // namespace qzn::test
