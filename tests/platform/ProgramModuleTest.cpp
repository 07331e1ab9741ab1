#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/VersionPageFetcherModule.h"
#include "platform/media/Mp3Module.h"

namespace qzn::test {
namespace {

// The libraries that a start of the program loads, as the system's loader lists them.
QString librariesLoadedAtStart(const QString& program) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(60000) || ldd.exitCode() != 0) return QString();
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

// Each of these is loaded when first needed: the sound and network libraries with the
// program's modules, the device libraries at the first look at a block device.
TEST(ProgramStart, LoadsNoLibraryThatOnlyLaterWorkNeeds) {
    const QString program = QCoreApplication::applicationDirPath() + "/Quorin_File_Manager";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "the program is not built";
    const QString libraries = librariesLoadedAtStart(program);
    ASSERT_TRUE(libraries.contains("libQt6Widgets")) << libraries.toStdString();
    for (const char* late : {"libQt6Network", "libQt6Multimedia", "libudev", "libblkid"})
        EXPECT_FALSE(libraries.contains(late)) << late;

    for (const auto& [module, symbol] :
         {std::pair{kPageDownloadModuleFileName, kMakePageDownloadSymbol},
          {kMp3ModuleFileName, kMakeMp3PlayerSymbol}}) {
        SCOPED_TRACE(module);
        EXPECT_NE(resolveProgramModule(QLatin1String(module), symbol), nullptr);
    }
}

}  // namespace
}  // namespace qzn::test
