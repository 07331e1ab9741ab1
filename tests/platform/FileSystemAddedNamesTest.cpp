/*
 * Tests that FileSystem::watchAddedNames and readAddedNames report the names newly added to one
 * real folder, and how they report failure. The fixture builds a tree with a watched dst folder
 * and a src folder beside it. It opens dst as a directory descriptor and starts the watch on it,
 * skipping the test when the file system cannot be watched. added() drains the names the watch
 * holds at that moment. Tests then change the tree and compare what one read returns, or check the
 * -1 and errno results when the watch cannot give an answer.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <cerrno>
#include <cstring>

#include "platform/files/core/FileSystem.h"
#include "platform/files/core/SafeFileOps.h"
#include "support/TestPlatform.h"
#include "support/TestTree.h"

namespace qzn::test {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

class FileSystemAddedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.valid());
        watch = Fd(fs.watchAddedNames(folder.get()));
        // Only EOPNOTSUPP skips the test; any other failure to start the watch fails it at the
        // next assertion.
        if (!watch.valid() && errno == EOPNOTSUPP)
            GTEST_SKIP() << "the temporary folder's file system is not watched";
        ASSERT_TRUE(watch.valid()) << std::strerror(errno);
    }
    // The names the watch reports now; fails the test where it cannot tell them.
    QList<QByteArray> added() {
        QList<QByteArray> names;
        EXPECT_EQ(fs.readAddedNames(watch.get(), names), 0) << std::strerror(errno);
        return names;
    }

    TestTree tree{{{"dst/old.SPG", "old"}, {"src/moved.SPG", "moved"}, {"src/linked.SPG", "l"}}};
    QString dst = tree.path("dst");
    FileSystem& fs = realFileSystem();
    // Members are initialised before SetUp runs, so this descriptor already exists when SetUp
    // asserts it is valid and hands it to the watch.
    Fd folder{::open(native(dst), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    Fd watch;
};

TEST_F(FileSystemAddedNamesTest, TellsEachNameAddedByAnyMeansAndNoOtherChange) {
    EXPECT_TRUE(added().isEmpty());
    writeFile(dst + "/created.SPG", "new");
    ASSERT_EQ(::link(native(tree.path("src/linked.SPG")), native(dst + "/linked.SPG")), 0);
    ASSERT_EQ(::rename(native(tree.path("src/moved.SPG")), native(dst + "/moved.SPG")), 0);
    ASSERT_EQ(::mkdir(native(dst + "/folder"), 0755), 0);
    ASSERT_EQ(::symlink("old.SPG", native(dst + "/link")), 0);
    // Changes that add no name.
    writeFile(dst + "/old.SPG", "rewritten");
    ASSERT_EQ(::chmod(native(dst + "/old.SPG"), 0600), 0);
    ASSERT_EQ(::rename(native(dst + "/created.SPG"), native(tree.path("src/away.SPG"))), 0);
    ASSERT_EQ(::unlink(native(dst + "/linked.SPG")), 0);
    writeFile(tree.path("src/elsewhere.SPG"), "not in the folder");

    // The expected list is in the order the names were added. created.SPG and linked.SPG are still
    // expected although they left the folder again before the read.
    EXPECT_EQ(added(),
              QList<QByteArray>({"created.SPG", "linked.SPG", "moved.SPG", "folder", "link"}));
    // A read hands out what it reports, so an immediate second read finds nothing.
    EXPECT_TRUE(added().isEmpty());
}

TEST_F(FileSystemAddedNamesTest, SaysWhenTheKernelDroppedNamesAndThenGoesOn) {
    QFile limit("/proc/sys/fs/inotify/max_queued_events");
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const int most = limit.readAll().trimmed().toInt();
    ASSERT_GT(most, 0);
    // The loop runs from 0 to most inclusive, so it creates most + 1 files: one more than the
    // queue limit read above.
    for (int i = 0; i <= most; ++i) {
        const Fd made(::openat(folder.get(), QByteArray::number(i).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        ASSERT_TRUE(made.valid()) << std::strerror(errno);
    }
    QList<QByteArray> names;
    EXPECT_EQ(fs.readAddedNames(watch.get(), names), -1);
    EXPECT_EQ(errno, EOVERFLOW);
    writeFile(dst + "/after.SPG", "told again");
    EXPECT_EQ(added(), QList<QByteArray>({"after.SPG"}));
}

TEST_F(FileSystemAddedNamesTest, SaysWhenTheFolderIsGone) {
    folder.reset();  // the folder lives on while anyone holds it open
    // rmdir only removes an empty folder, and old.SPG is the one file the tree put in dst.
    ASSERT_EQ(::unlink(native(dst + "/old.SPG")), 0);
    ASSERT_EQ(::rmdir(native(dst)), 0);
    QList<QByteArray> names;
    EXPECT_EQ(fs.readAddedNames(watch.get(), names), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace qzn::test
