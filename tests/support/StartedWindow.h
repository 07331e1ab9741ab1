#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/TestPlatform.h"

namespace qzn::test {

// A test of the real main window on the test doubles: the program registered as installed in
// `programFolder()`, started in debug mode so that the trace log tells which routines ran.
// Fixtures add their drives, files and settings in their own SetUp, after this one's, and
// then start the program.
class StartedWindow : public ::testing::Test {
protected:
    TestPlatform tp;
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;

    void SetUp() override {
        tp.registerInstall(programFolder());
        tp.environment.arguments = "+DEBUG";
    }

    // A fresh start-up (a window of an earlier one goes first), not yet shown.
    void load() {
        w.reset();
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        w->Form_Load();
    }
    // Start-up, then the window shown with its first activation counted as past.
    void startShown() {
        load();
        ASSERT_TRUE(showAfterStartUp(*w));
    }

    QString programFolder() const { return tp.home() + "/program"; }
    QString documents() const { return tp.environment.documents + "/Quorin File Manager"; }
    QString traceLog() const {
        return QString::fromLocal8Bit(readFile(programFolder() + "/QZN_ErrorLog.txt"));
    }
};

}  // namespace qzn::test
