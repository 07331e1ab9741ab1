#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/desktop/LinuxEnvironment.h"
#include "support/TestPlatform.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

// The helper must never turn a failing body into a passing test.
TEST(RunUnprivileged, EveryWayABodyFailsFailsTheTest) {
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* reported;
    };
    const QList<Case> cases = {
        {"expectation", [] { EXPECT_EQ(1, 2) << "one is not two"; }, "one is not two"},
        {"assertion", [] { ASSERT_TRUE(false) << "stopped here"; }, "stopped here"},
        {"skip", [] { GTEST_SKIP() << "nothing to see"; }, "skipped: nothing to see"},
        {"exception", [] { throw std::runtime_error("thrown away"); }, "thrown away"},
        {"crash", [] { ::raise(SIGKILL); }, "killed by signal 9"},
        {"early end", [] { ::_exit(0); }, "ended before its body did"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NONFATAL_FAILURE(runUnprivileged(c.body), c.reported);
    }
}

TEST(RunUnprivileged, APassingBodyPassesAndItsChangesStayInTheChild) {
    int changed = 0;
    runUnprivileged([&] {
        changed = 1;
        EXPECT_EQ(changed, 1);
    });
    EXPECT_EQ(changed, 0);
}

TEST(RunUnprivileged, AsRootTheBodyRunsAsAUserFolderPermissionsBind) {
    QTemporaryDir sandbox;
    const QString mine = sandbox.path() + "/mine";
    const QString locked = sandbox.path() + "/locked";
    QDir().mkpath(mine);
    QDir().mkpath(locked);
    handToUnprivileged(mine);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const uid_t expectedUser = dropsPrivileges() ? kUnprivilegedUser : ::geteuid();

    runUnprivileged([&] {
        EXPECT_EQ(::geteuid(), expectedUser);
        EXPECT_TRUE(writeFile(mine + "/note.txt", "n") == mine + "/note.txt");
        // Root could write here; the user the body runs as may not.
        EXPECT_TRUE(writeFile(locked + "/note.txt", "n").isEmpty());
    });
    EXPECT_TRUE(QFileInfo::exists(mine + "/note.txt"));
    EXPECT_FALSE(QFileInfo::exists(locked + "/note.txt"));
}

TEST(LinuxEnvironmentAdministrator, RootIsOneAndAUserOutsideTheAdministratorGroupsIsNot) {
    const LinuxEnvironment env({});
    const bool parentVerdict = env.isAdministrator();
    const bool dropped = dropsPrivileges();
    if (dropped) {
        EXPECT_TRUE(parentVerdict);
    }
    runUnprivileged([&] {
        // Without root, the user keeps its groups: the verdict cannot change.
        EXPECT_EQ(env.isAdministrator(), dropped ? false : parentVerdict);
    });
}

}  // namespace
}  // namespace qzn::test
