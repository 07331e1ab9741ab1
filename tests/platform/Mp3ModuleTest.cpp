#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "platform/media/Mp3Module.h"
#include "platform/media/QtMp3Backend.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

struct Layout {
    const char* name;
    std::vector<QString> modules;  // below the top folder; the program is in bin/
    QString found;                 // below the top folder, or empty for none
};

TEST(Mp3ModuleLocation, IsBesideTheProgramOrInTheInstallsLibraryFolder) {
    const QString beside = QStringLiteral("bin/") + kMp3ModuleFileName;
    const QString installed = QStringLiteral("lib/quorin-file-manager/") + kMp3ModuleFileName;
    const std::vector<Layout> layouts = {
        {"build tree", {beside}, beside},
        {"install under a prefix", {installed}, installed},
        {"both", {installed, beside}, beside},
        {"none", {}, QString()},
        {"a folder of the module's name", {beside + "/x"}, QString()},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir top;
        QDir(top.path()).mkpath("bin");
        for (const QString& module : layout.modules) writeFile(top.filePath(module), "ELF");
        const QString found = findMp3Module(top.filePath("bin"));
        EXPECT_EQ(found, layout.found.isEmpty() ? QString() : top.filePath(layout.found));
    }
}

bool mp3ModuleLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(kMp3ModuleFileName);
}

// Run in a process of its own, in which nothing has played before; the exit code tells the
// first check that failed.
void playTheFirstMp3() {
    QtMp3Backend backend;
    backend.open(QStringLiteral(QZN_TEST_DATA_DIR) + "/mp3/cbr64_mono.mp3");
    if (mp3ModuleLoaded()) _exit(2);
    backend.play();
    if (!mp3ModuleLoaded()) _exit(3);
    backend.close();
    _exit(0);
}

TEST(Mp3ModuleLoading, TheFirstMp3PlayLoadsTheModuleFromBesideTheTestProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playTheFirstMp3(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qzn::test
