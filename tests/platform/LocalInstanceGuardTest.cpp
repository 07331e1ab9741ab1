#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <memory>

#include "platform/desktop/LocalInstanceGuard.h"

namespace qzn {
namespace {

// Each test takes a title of its own, so no test meets another's guard.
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

TEST(LocalInstanceGuard, ALongRunningCopyKeepsItsLock) {
    const QString title = uniqueTitle("old");
    LocalInstanceGuard first(title);
    ASSERT_FALSE(first.anotherInstanceRunning());
    QFile lock(LocalInstanceGuard::lockFilePath(title));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    lock.close();

    LocalInstanceGuard second(title);
    EXPECT_TRUE(second.anotherInstanceRunning());
}

TEST(LocalInstanceGuard, OtherTitlesDoNotCount) {
    LocalInstanceGuard organ(uniqueTitle("a"));
    LocalInstanceGuard other(uniqueTitle("b"));
    EXPECT_FALSE(organ.anotherInstanceRunning());
    EXPECT_FALSE(other.anotherInstanceRunning());
}

TEST(LocalInstanceGuard, LockAndSocketArePrivateToTheUser) {
    const QString title = uniqueTitle("private");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString uid = QString::number(geteuid());
    for (const QString& path :
         {LocalInstanceGuard::lockFilePath(title), LocalInstanceGuard::serverName(title)}) {
        EXPECT_TRUE(path.startsWith(runtime + "/")) << path.toStdString();
        EXPECT_TRUE(path.contains(uid)) << path.toStdString();
    }
    LocalInstanceGuard guard(title);
    ASSERT_FALSE(guard.anotherInstanceRunning());
    const QFileInfo socket(LocalInstanceGuard::serverName(title));
    ASSERT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(LocalInstanceGuard, LeftoversOfADeadCopyAreTakenOver) {
    const QString title = uniqueTitle("stale");
    // A lock naming a process that no longer runs, and the socket file it left behind.
    QFile lock(LocalInstanceGuard::lockFilePath(title));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("2147483646\nQuorin_File_Manager\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(LocalInstanceGuard::serverName(title));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    LocalInstanceGuard guard(title);
    EXPECT_FALSE(guard.anotherInstanceRunning());
    QSignalSpy closeRequests(&guard, &InstanceGuard::closeRequested);
    ASSERT_TRUE(LocalInstanceGuard::requestClose(title));
    EXPECT_TRUE(closeRequests.wait(5000));
}

TEST(LocalInstanceGuard, CloseRequestReachesTheRunningCopyOnly) {
    const QString title = uniqueTitle("close");
    EXPECT_FALSE(LocalInstanceGuard::requestClose(title)) << "nobody listens yet";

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
