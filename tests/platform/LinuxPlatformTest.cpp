#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <type_traits>

#include "platform/drives/FileFakeDriveSystem.h"
#include "platform/files/core/FileSystem.h"
#include "platform/media/FakeMediaBackend.h"
#include "platform/text/WinColor.h"
#include "platform/ui/LinuxPlatform.h"
#include "support/MemoryRegistry.h"
#include "support/ScopedEnv.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Platform holds nothing but its services; one added there needs its row below.
static_assert(sizeof(Platform) == 15 * sizeof(void*));

struct Service {
    const char* name;
    const void* handedOut;
    const void* own;
};

// Compares as the service's type, so that a base class at an offset still matches.
template <class S>
Service service(const char* name, S* handedOut, std::type_identity_t<S>* own) {
    return {name, handedOut, own};
}

// The program's own services, as main() makes them, with the fakes the environment asks for
// so that no real drive or sound device is touched.
TEST(LinuxPlatform, HandsOutEveryServiceItOwns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stick = dir.path() + "/stick";
    ASSERT_TRUE(QDir().mkpath(stick));
    const QString drivesFile =
        writeFile(dir.path() + "/fake-drives.txt",
                  ("E: removable FAT32 \"ORGAN1\" 1A2B3C4D " + stick + "\n").toUtf8());
    ScopedEnv fakeMedia("QZN_FAKEMEDIA", "1");
    ScopedEnv fakeHardware("QZN_FAKEHW", drivesFile.toLocal8Bit());
    MemoryRegistry registry;

    LinuxPlatform own(&registry, {"+debug", "-NOTRAP"});
    const Platform& p = own.platform;

    const Service services[] = {
        service("registry", p.registry, &registry),
        service("environment", p.environment, &own.environment),
        service("messageBox", p.messageBox, &own.messageBox),
        service("inputBox", p.inputBox, &own.inputBox),
        service("instance", p.instance, &own.instance),
        service("clock", p.clock, &own.clock),
        service("process", p.process, &own.process),
        service("drives", p.drives, own.drives.get()),
        service("desktop", p.desktop, &own.desktop),
        service("colorPicker", p.colorPicker, &own.colorPicker),
        service("media", p.media, own.media.get()),
        service("versionPage", p.versionPage, &own.versionPage),
        service("launcher", p.launcher, &own.launcher),
        service("trash", p.trash, &own.trash),
        service("files", p.files, &realFileSystem()),
    };
    for (const Service& s : services) {
        EXPECT_NE(s.handedOut, nullptr) << s.name;
        EXPECT_EQ(s.handedOut, s.own) << s.name;
    }

    EXPECT_NE(dynamic_cast<FakeMediaBackend*>(p.media), nullptr);
    ASSERT_NE(dynamic_cast<FileFakeDriveSystem*>(p.drives), nullptr);
    EXPECT_EQ(p.drives->rootOf(QChar(u'E')), stick);
    EXPECT_EQ(p.environment->commandLine(), "+debug -NOTRAP");
}

// The colour dialog starts from a stored Windows value and stores its choice the same way.
TEST(WinColor, RedIsTheLowByteAndTheTopByteIsIgnored) {
    EXPECT_EQ(colorFromWin(0x00C08040), QColor(0x40, 0x80, 0xC0));
    EXPECT_EQ(colorFromWin(static_cast<std::int32_t>(0xFF000000u)), QColor(0, 0, 0));
    EXPECT_EQ(winFromColor(QColor(0x40, 0x80, 0xC0)), 0x00C08040);
    for (const std::int32_t value : {0x00000000, 0x00FFFFFF, 0x000000FF, 0x00123456})
        EXPECT_EQ(winFromColor(colorFromWin(value)), value) << std::hex << value;
}

// The desktop trash takes a file of the home's file system into the user's trash folder, and
// keeps a file it cannot take where it is. The trash is the test program's home trash: the
// desktop's trash library reads the user's folders once per process.
TEST(DesktopTrash, MovesAFileIntoTheUsersTrashAndRefusesAMissingOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = writeFile(dir.path() + "/Documents/old.mp3", "sound");
    const QString trashFolder = DesktopTrash::homeTrashFolder();
    ASSERT_EQ(trashFolder, qEnvironmentVariable("XDG_DATA_HOME") + "/Trash");
    // A desktop makes the user's data folder; the trash is made in it on first use.
    QDir(trashFolder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
    DesktopTrash trash;

    QString reason;
    ASSERT_TRUE(trash.moveToTrash(file, &reason)) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(readFile(trashFolder + "/files/old.mp3"), "sound");

    EXPECT_FALSE(trash.moveToTrash(file, &reason));
    EXPECT_FALSE(reason.isEmpty());
    QDir(trashFolder).removeRecursively();
}

}  // namespace
}  // namespace qzn::test
