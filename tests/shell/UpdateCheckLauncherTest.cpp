#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/ProgramLauncher.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// The program ends for the downloader only when it really started, so a start that failed
// must say so.
TEST(DetachedProgramLauncher, TellsWhetherTheProgramReallyStarted) {
    QTemporaryDir folder;
    const QString script = writeFile(folder.path() + "/QZN_Downloader", "#!/bin/sh\nexit 0\n");
    const QString plain = writeFile(folder.path() + "/not-a-program", "text\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DetachedProgramLauncher launcher;
    EXPECT_TRUE(launcher.startDetached(script, {}));
    EXPECT_FALSE(launcher.startDetached(folder.path() + "/missing", {}));
    EXPECT_FALSE(launcher.startDetached(plain, {}));
}

}  // namespace
}  // namespace qzn::test
