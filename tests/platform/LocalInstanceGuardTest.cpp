#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "platform/desktop/LocalInstanceGuard.h"
#include "support/ScopedEnv.h"
#include "support/Unprivileged.h"

namespace qzn {
namespace {

using test::ScopedEnv;

// Each test takes a title of its own, and the pid keeps the test processes that run at once
// apart: the guard's name is the whole machine's.
QString uniqueTitle(const char* test) {
    return QStringLiteral("QznGuardTest_%1_%2").arg(test).arg(getpid());
}

TEST(LocalInstanceGuard, OnlyTheFirstCopyRunsUntilItEnds) {
    const QString title = uniqueTitle("first");
    auto first = std::make_unique<LocalInstanceGuard>(title);
    EXPECT_FALSE(first->anotherInstanceRunning());
    EXPECT_FALSE(first->anotherInstanceRunning()) << "asking again changes nothing";

    LocalInstanceGuard second(title);
    EXPECT_TRUE(second.anotherInstanceRunning());

    first.reset();
    LocalInstanceGuard third(title);
    EXPECT_FALSE(third.anotherInstanceRunning());
}

TEST(LocalInstanceGuard, OtherTitlesDoNotCount) {
    LocalInstanceGuard organ(uniqueTitle("a"));
    LocalInstanceGuard other(uniqueTitle("b"));
    EXPECT_FALSE(organ.anotherInstanceRunning());
    EXPECT_FALSE(other.anotherInstanceRunning());
}

// A terminal without a desktop session, sudo, a second login: each starts its copy with
// another runtime folder, or none, and often as another user. All act on the same drives.
TEST(LocalInstanceGuard, ACopyFromAnyEnvironmentOrUserIsRefused) {
    struct Case {
        const char* name;
        bool runtimeFolderSet;
        bool anotherUser;
    };
    const Case cases[] = {
        {"no runtime folder", false, false},
        {"another runtime folder", true, false},
        {"another user without a runtime folder", false, true},
        {"another user with a runtime folder of its own", true, true},
    };
    QTemporaryDir firstSession;
    QTemporaryDir secondSession;
    QTemporaryDir otherUsersSession;
    test::handToUnprivileged(otherUsersSession.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without root the child keeps this user, and the row would only repeat another.
        if (c.anotherUser && !test::dropsPrivileges()) continue;
        const QString title = uniqueTitle("anywhere");
        ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(firstSession.path()));
        LocalInstanceGuard first(title);
        ASSERT_FALSE(first.anotherInstanceRunning());

        const QString second = (c.anotherUser ? otherUsersSession : secondSession).path();
        c.runtimeFolderSet ? runtime.set(QFile::encodeName(second)) : runtime.unset();
        const auto secondCopy = [&] {
            LocalInstanceGuard second(title);
            EXPECT_TRUE(second.anotherInstanceRunning());
            EXPECT_TRUE(LocalInstanceGuard::listening(title)) << "the installer finds it too";
        };
        c.anotherUser ? test::runUnprivileged(secondCopy) : secondCopy();
    }
}

// Runs the copy's guard as `user` would: the process takes that user's id while the guard
// takes its name, and root's again after.
void takeNameAs(uid_t user, LocalInstanceGuard& guard) {
    ASSERT_EQ(::seteuid(user), 0);
    const bool refused = guard.anotherInstanceRunning();
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_FALSE(refused);
}

// Anyone can reach the guard; only the copy's own user, and root, which the installer runs
// as, may ask it to close.
TEST(LocalInstanceGuard, OnlyItsOwnUserOrRootCanAskACopyToClose) {
    if (!test::dropsPrivileges()) {
        GTEST_SKIP() << "only root can play two users";
    }
    struct Case {
        const char* name;
        uid_t copy;
        bool askedByUser;  // else by root
        bool heard;
    };
    const uid_t user = test::kUnprivilegedUser;
    const Case cases[] = {
        {"root's copy asked by a user", 0, true, false},
        {"a user's copy asked by root", user, false, true},
        {"a user's copy asked by the same user", user, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = uniqueTitle("asker");
        LocalInstanceGuard guard(title);
        ASSERT_NO_FATAL_FAILURE(takeNameAs(c.copy, guard));
        QSignalSpy closeRequests(&guard, &InstanceGuard::closeRequested);
        const auto ask = [&] { EXPECT_TRUE(LocalInstanceGuard::requestClose(title)); };
        c.askedByUser ? test::runUnprivileged(ask) : ask();
        // The guard takes connections in order: once root's own request is heard, the one
        // before it has been heard too.
        ASSERT_TRUE(LocalInstanceGuard::requestClose(title));
        ASSERT_TRUE(closeRequests.wait(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(closeRequests.count(), c.heard ? 2 : 1);
    }
}

// Killed, or ended without its guard's end: nothing it leaves, whoever ran it, holds the
// next copy off.
TEST(LocalInstanceGuard, ACopyThatDiedLeavesNothingBehind) {
    const QString title = uniqueTitle("dead");
    test::runUnprivileged([&] {
        auto* dying = new LocalInstanceGuard(title);
        EXPECT_FALSE(dying->anotherInstanceRunning());
    });

    LocalInstanceGuard guard(title);
    EXPECT_FALSE(guard.anotherInstanceRunning());
    QSignalSpy closeRequests(&guard, &InstanceGuard::closeRequested);
    ASSERT_TRUE(LocalInstanceGuard::requestClose(title));
    EXPECT_TRUE(closeRequests.wait(5000));
}

TEST(LocalInstanceGuard, CloseRequestReachesTheRunningCopyOnly) {
    const QString title = uniqueTitle("close");
    EXPECT_FALSE(LocalInstanceGuard::requestClose(title)) << "nobody listens yet";
    EXPECT_FALSE(LocalInstanceGuard::listening(title));

    LocalInstanceGuard first(title);
    ASSERT_FALSE(first.anotherInstanceRunning());
    LocalInstanceGuard second(title);
    ASSERT_TRUE(second.anotherInstanceRunning());
    QSignalSpy firstRequests(&first, &InstanceGuard::closeRequested);

    // The second copy must neither take the socket over nor make one request count twice.
    for (int call = 1; call <= 2; ++call) {
        ASSERT_TRUE(LocalInstanceGuard::requestClose(title));
        ASSERT_TRUE(firstRequests.wait(5000)) << "call " << call;
        QCoreApplication::processEvents();  // a duplicate of this request would come now
        EXPECT_EQ(firstRequests.count(), call) << "one request per call";
    }
}

}  // namespace
}  // namespace qzn
