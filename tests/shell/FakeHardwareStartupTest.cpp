/*
 * Checks that when QZN_FAKEHW names a drive file, makeDriveSystem builds its drives from that file
 * alone, and that the main window's drive box then lists them.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/drives/DriveSystemFactory.h"
#include "platform/drives/core/DriveSystem.h"
#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/ScopedEnv.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// What the program does with QZN_FAKEHW set: its drives come from the file alone.
TEST(FakeHardwareStartup, DrivesOfTheFileAppearInTheDriveBox) {
    TestPlatform tp;
    const QString stick = tp.home() + "/stick";
    QDir().mkpath(stick + "/QUORIN");
    // One line per drive: the letter, the kind, the file system, the quoted label, a serial, and
    // the root folder the drive maps to.
    const QString file =
        writeFile(tp.home() + "/fake-drives.txt",
                  ("E: removable FAT32 \"ORGAN1\" 1A2B3C4D " + stick + "\n").toUtf8());
    // Declared before cm and w, the drive system is destroyed after them; tp.platform keeps only a
    // raw pointer to it.
    std::unique_ptr<DriveSystem> drives;
    {
        // The variable is set only while makeDriveSystem runs, so the file must be read when the
        // system is made.
        ScopedEnv fakeHardware("QZN_FAKEHW", file.toLocal8Bit());
        drives = makeDriveSystem();
    }
    ASSERT_TRUE(drives);
    tp.platform.drives = drives.get();

    tp.registerInstall();
    auto cm = tp.makeCodeModule();
    frmMain w(*cm);
    w.Form_Load();

    EXPECT_EQ(drives->kindOf(QChar(u'E')), DriveKind::Removable);
    EXPECT_EQ(drives->rootOf(QChar(u'E')), stick);
    EXPECT_EQ(drives->volumeFacts(QChar(u'E')).fileSystem, "FAT32");
    QStringList listed;
    for (int i = 0; i < w.dlbDocs->count(); ++i) listed << w.dlbDocs->itemText(i);
    EXPECT_TRUE(listed.contains("e: [ORGAN1]")) << listed.join(", ").toStdString();
    // The Documents folder lies on the computer's own disk.
    EXPECT_EQ(w.dlbDocs->Drive(), "c:");
}

}  // namespace
}  // namespace qzn::test
