/*
 * Checks FileExists and FolderExists against a folder holding a plain file, a hidden file, a
 * subfolder and a hidden subfolder. Also checks the trace lines that each call writes in debug
 * mode.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

class Existence : public ::testing::Test {
protected:
    TestPlatform tp;
    // Members initialise in declaration order, so tp already exists when makeCodeModule is called
    // on it.
    std::unique_ptr<CodeModule> cm = tp.makeCodeModule();
    QString root = tp.home() + "/area";

    void SetUp() override {
        writeFile(root + "/Preset.SPG", "x");
        writeFile(root + "/.secret", "x");
        QDir().mkpath(root + "/Folder");
        QDir().mkpath(root + "/.hiddenfolder");
    }
};

TEST_F(Existence, FilesAndFoldersAsAWindowsListingSeesThem) {
    struct Case {
        const char* path;
        bool file;
        bool folder;
    } cases[] = {
        {"/Preset.SPG", true, true},  // a plain file also counts as a folder
        {"/preset.spg", true, true},  // letter case does not matter
        {"/*.?PG", true, true},       // wildcards match
        {"/Folder", false, true},
        {"/.secret", false, false},  // hidden entries are not listed
        {"/.hiddenfolder", false, false},
        {"/Missing", false, false},
        {"/Missing/Preset.SPG", false, false},
    };
    // FileExists is true only for the file, matched in any letter case or by wildcard.
    // FolderExists is true for the folder and also for the file. Hidden and missing entries give
    // false to both.
    for (const Case& c : cases) {
        EXPECT_EQ(cm->FileExists(root + c.path), c.file) << c.path;
        EXPECT_EQ(cm->FolderExists(root + c.path), c.folder) << c.path;
    }
    // No call shows a message box, and each call leaves the routine depth back at zero.
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(Existence, EachTestWritesExactlyFourTraceLines) {
    cm->DebugMode = true;
    const QString log = tp.home() + "/log.txt";
    ASSERT_TRUE(cm->openTraceLog(log));
    cm->FileExists(root + "/Folder");
    cm->FolderExists(root + "/Folder");
    // T is the stamp that opens every ENTER and EXIT line. Each call writes four lines, each ended
    // by CRLF: ENTER, the checked path, the result, and EXIT.
    const QString T = "261214.090507";
    const QString path = root + "/Folder";
    EXPECT_EQ(QString::fromLocal8Bit(readFile(log)),
              T + "- |CodeModule.FileExists - ENTER\r\nChecking \"" + path +
                  "\"\r\nResult = FALSE\r\n" + T + "- |CodeModule.FileExists - EXIT\r\n" + T +
                  "- |CodeModule.FolderExists - ENTER\r\nChecking \"" + path +
                  "\"\r\nResult = TRUE\r\n" + T + "- |CodeModule.FolderExists - EXIT\r\n");
}

}  // namespace
}  // namespace qzn::test
