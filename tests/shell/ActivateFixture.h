#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/desktop/MessageBox.h"
#include "shell/frmMain.h"
#include "support/StartedWindow.h"

namespace qzn::test {

inline const QString kFormatChangeText = QStringLiteral(
    "With this version of QZN, there has been a change in the Presetname, file naming "
    "format.\r\rThe format \"Preset Name_#123.EPG\" is no longer used.\r\rYou will need to go "
    "through your folders on your computer and Convert them using the menu option:\r\rFile -> "
    "Convert");

// The main window after a real start-up in debug mode, so that the trace log tells which
// routines ran and how often; activated as a desktop activates it.
class LivingWindow : public StartedWindow {
protected:
    void TearDown() override {
        EXPECT_TRUE(tp.messageBox.scriptUsedUp()) << "a scripted box was never shown";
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

    QString settingsPath() const { return cm->DocumentsFolder + "/QZN.ini"; }
    QString settings() const { return QString::fromLocal8Bit(readFile(settingsPath())); }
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
