#include <QTest>

#include "shell/ActivateFixture.h"

namespace qzn::test {
namespace {

const QUrl kVersionPage("https://updates.test.example/QZN/QZN.ver");
const QString kOfferText = QStringLiteral(
    "There is a NEW version available for download.\r\rDo you want to download and install "
    "now?");

// The window after its first activation, which asked for the version page; the tests end
// that fetch as the network would.
class UpdateCheck : public LivingWindow {
protected:
    void SetUp() override {
        LivingWindow::SetUp();
        tp.messageBox.answer(MsgAnswerCode::Ok);
        load();
        showActive();
        ASSERT_EQ(tp.versionPage.navigations, std::vector<QUrl>{kVersionPage});
        tp.messageBox.clear();
        settingsWrites = ran("CodeModule.WriteIniFile");
    }
    // Ends the fetch; false when the program ended.
    bool fetched(const QUrl& location, const QString& title) {
        try {
            tp.versionPage.complete(location, title);
        } catch (const ProcessEnded&) {
            ADD_FAILURE() << "ProcessEnded crossed the signal";
        }
        return !tp.process.ended;
    }
    QString downloader() const { return cm->ProgramFolder + "/QZN_Downloader"; }
    int settingsWrites = 0;
};

TEST_F(UpdateCheck, NothingIsOfferedUnlessTheTitleIsANewerVersion) {
    const struct {
        const char* location;
        const char* title;
    } cases[] = {
        {"https://updates.test.example/QZN/QZN.ver", "2021.0922.1101"},  // the same version
        {"https://updates.test.example/QZN/QZN.ver", " 2021.0922.1101\r\n"},
        {"https://updates.test.example/QZN/QZN.ver", "2020.1231.2359"},  // an older one
        // Pages that are no version page compare greater as text, yet name no version.
        {"https://updates.test.example/QZN/QZN.ver", "Not Found"},
        {"https://updates.test.example/QZN/QZN.ver", "404 Not Found"},
        {"http://login.hotel-wifi.example/portal", "Sign in to Guest Wi-Fi"},
        {"https://updates.test.example/QZN/QZN.ver", ""},
        {"https://updates.test.example/QZN/QZN.ver", "2099.1.1"},
        {"https://updates.test.example/QZN/QZN.ver", "2099.0001.0001 beta"},
        {"https://updates.test.example/QZN/QZN.ver", "2099-0001-0001"},
        {"https://updates.test.example/QZN/QZN.ver",
         "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x99\xef\xbc\x99.0001.0001"},  // wide digits
        // A fetch that brought nothing, and the browser's empty address.
        {"", ""},
        {"", "2099.0001.0001"},
        {"http:///", "2099.0001.0001"},
        // The ignored page, however it was reached.
        {"https://updates.test.example/QZN/clear.nav", "2099.0001.0001"},
        {"http://UPDATES.test.example/QZN/clear.nav", "2099.0001.0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " | " + c.title);
        EXPECT_TRUE(fetched(QUrl(QString::fromUtf8(c.location)), QString::fromUtf8(c.title)));
        EXPECT_TRUE(tp.messageBox.shown().empty());
        EXPECT_TRUE(tp.launcher.started.empty());
    }
    EXPECT_EQ(ran("frmMain.bzrMain_DownloadComplete"), int(std::size(cases)));
    EXPECT_EQ(ran("CodeModule.WriteIniFile"), settingsWrites);
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(UpdateCheck, NoToTheOfferLeavesTheProgramRunning) {
    tp.messageBox.answer(MsgAnswerCode::No);
    EXPECT_TRUE(fetched(kVersionPage, "\t2021.0922.1102 "));
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& offer = tp.messageBox.shown()[0];
    EXPECT_EQ(offer.title, "VERSION 2021.0922.1102 AVAILABLE");
    EXPECT_EQ(offer.style, 36);
    EXPECT_EQ(offer.text, kOfferText);
    EXPECT_TRUE(tp.launcher.started.empty());
    EXPECT_EQ(ran("CodeModule.WriteIniFile"), settingsWrites);
    EXPECT_TRUE(w->isVisible());
}

// Yes starts the downloader without arguments and ends the program, having kept the run's
// settings first as File > Quit keeps them.
TEST_F(UpdateCheck, YesKeepsTheSettingsStartsTheDownloaderAndEnds) {
    cm->RememberWindowPositions = true;
    w->move(100, 40);
    tp.messageBox.answer(MsgAnswerCode::Yes);
    QString settingsAtStart;
    tp.launcher.onStart = [&] { settingsAtStart = settings(); };
    EXPECT_FALSE(fetched(QUrl("https://updates.test.example/QZN/QZN.ver"), "2099.0001.0001"));
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
    ASSERT_EQ(tp.launcher.started.size(), 1u);
    EXPECT_EQ(tp.launcher.started[0].program, downloader());
    EXPECT_TRUE(tp.launcher.started[0].arguments.isEmpty());
    EXPECT_EQ(ran("CodeModule.WriteIniFile") - settingsWrites, 1);
    EXPECT_TRUE(settingsAtStart.contains("Format Change=True\r\n"));
    EXPECT_TRUE(settingsAtStart.contains("Win Index=1\r\nWin Left=1500\r\nWin Top=600\r\n"));
    EXPECT_EQ(ran("frmMain.Form_Unload"), 0);
}

TEST_F(UpdateCheck, ADownloaderThatDoesNotStartLeavesTheProgramRunning) {
    tp.launcher.starts = false;
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ignore});
    EXPECT_TRUE(fetched(kVersionPage, "2099.0001.0001"));
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    const ShownBox& error = tp.messageBox.shown()[1];
    EXPECT_EQ(error.title, "Quorin_File_Manager: RUNTIME ERROR");
    EXPECT_EQ(error.style, 274);
    EXPECT_TRUE(error.text.startsWith("Encountered Err#53\rFile not found\r\r"));
    EXPECT_TRUE(
        error.text.contains("Routine: |frmMain.bzrMain_DownloadComplete\r    Task: "
                            "Execute file: " +
                            downloader() + "\r\r"));
    EXPECT_TRUE(w->isVisible());

    // Retry, once the downloader can start, starts it and ends the program.
    tp.messageBox.clear();
    tp.launcher.started.clear();
    tp.messageBox.answer(MsgAnswerCode::Yes);
    tp.messageBox.answer([&] {
        tp.launcher.starts = true;
        return MsgAnswerCode::Retry;
    });
    EXPECT_FALSE(fetched(kVersionPage, "2099.0001.0001"));
    EXPECT_EQ(tp.launcher.started.size(), 2u);
}

// The fetch can end while a long operation runs; its offer, and the end of the program it
// may lead to, wait until the operation is over.
TEST_F(UpdateCheck, TheOfferWaitsForALongOperationToEnd) {
    {
        BusyGuard busy(*cm);
        EXPECT_TRUE(fetched(kVersionPage, "2099.0001.0001"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(tp.messageBox.shown().empty());
        tp.messageBox.answer(MsgAnswerCode::No);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tp.messageBox.shown().empty(); }));
    EXPECT_EQ(tp.messageBox.shown()[0].title, "VERSION 2099.0001.0001 AVAILABLE");
}

}  // namespace
}  // namespace qzn::test
