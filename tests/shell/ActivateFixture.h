#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/MessageBox.h"
#include "shell/frmMain.h"
#include "support/TestPlatform.h"

namespace qzn::test {

inline const QString kFormatChangeText = QStringLiteral(
    "With this version of QZN, there has been a change in the Presetname, file naming "
    "format.\r\rThe format \"Preset Name_#123.EPG\" is no longer used.\r\rYou will need to go "
    "through your folders on your computer and Convert them using the menu option:\r\rFile -> "
    "Convert");

// The main window after a real start-up in debug mode, so that the trace log tells which
// routines ran and how often; activated as a desktop activates it.
class LivingWindow : public ::testing::Test {
protected:
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;

    void SetUp() override {
        tp.registerInstall(programFolder());
        tp.environment.arguments = "+DEBUG";
    }
    void TearDown() override {
        EXPECT_TRUE(tp.messageBox.scriptUsedUp()) << "a scripted box was never shown";
    }

    // A fresh start-up; a window of an earlier one goes first.
    void load() {
        w.reset();
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
    }
    // Shows the window and waits until its activation has been handled.
    void showActive() {
        const int before = ran("frmMain.Form_Activate");
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran("frmMain.Form_Activate") > before; }));
    }
    // The user goes to another window and comes back.
    void returnToWindow() {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        showActive();
    }

    QString programFolder() const { return tp.home() + "/program"; }
    QString settingsPath() const { return cm->DocumentsFolder + "/QZN.ini"; }
    QString settings() const { return QString::fromLocal8Bit(readFile(settingsPath())); }
    QString traceLog() const {
        return QString::fromLocal8Bit(readFile(programFolder() + "/QZN_ErrorLog.txt"));
    }
    // How often a routine has been entered.
    int ran(const QString& routine) const {
        return int(traceLog().count(routine + QStringLiteral(" - ENTER")));
    }
    QStringList boxTitles() const {
        QStringList titles;
        for (const ShownBox& b : tp.messageBox.shown()) titles << b.title;
        return titles;
    }
};

}  // namespace qzn::test
