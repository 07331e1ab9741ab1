/*
 * Exercises SortCopyRemoval through a FaultyFileSystem: it removes each copy by unlinking it, and
 * may keep the copy's data open after the name is gone. The first test checks three things. The
 * folder empties at once, and its descriptors may still reach the removed files. After the removal
 * object is destroyed and waitForFreedCopies returns, no descriptor reaches the folder. The second
 * test checks that a missing copy counts as removed, while a failed unlink throws RuntimeError and
 * leaves the file in place.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "fileops/SortCopyRemoval.h"
#include "platform/text/core/RuntimeError.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// The program's descriptors that still reach a file of `folder`, removed or not.
int descriptorsInto(const QString& folder) {
    int count = 0;
    // Each open descriptor shows here as a symlink to its file; the target of a removed file still
    // starts with the folder's path, so held data of removed copies is counted too.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(folder + u'/')) ++count;
    return count;
}

// Lowers the program's descriptor limit for a while, so that a few copies fill half of it.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t most) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // Only the soft limit is lowered, and the hard limit is kept so the destructor can raise
        // it back.
        rlimit lowered = saved_;
        lowered.rlim_cur = most;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST(SortCopyRemoval, RemovesEachCopyAndLetsGoOfItsDataOnceTheRemovalEnds) {
    const struct {
        const char* what;
        int copies;
        std::optional<rlim_t> descriptorLimit;
        std::optional<Op> failing;  // every call of this kind fails with EMFILE
        // Left empty where the number held depends on when copies are handed over, as with 300
        // copies under a limit of 256.
        std::optional<int> heldAtTheEnd;
    } cases[] = {
        {"a few copies, all held to the end", 5, std::nullopt, std::nullopt, 5},
        {"more copies than half the descriptors: handed over on the way", 300, 256, std::nullopt,
         std::nullopt},
        {"no copy can be held open: each is freed as it goes", 5, std::nullopt, Op::Open, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (int i = 0; i < c.copies; ++i) {
            QFile file(dir.filePath(QStringLiteral("copy%1.LPG").arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        // The limit is lifted before the wait below, so freeing and counting run under the
        // program's usual limit.
        std::optional<DescriptorLimit> limit;
        if (c.descriptorLimit) limit.emplace(*c.descriptorLimit);
        FaultyFileSystem fs;
        if (c.failing) fs.failAlways(*c.failing, EMFILE);
        {
            // The removal ends at the close of this block, before waitForFreedCopies is called.
            SortCopyRemoval removal(fs);
            for (int i = 0; i < c.copies; ++i)
                removal.remove(dir.filePath(QStringLiteral("copy%1.LPG").arg(i)));
            EXPECT_TRUE(QDir(dir.path()).isEmpty());
            if (c.heldAtTheEnd) {
                EXPECT_EQ(descriptorsInto(dir.path()), *c.heldAtTheEnd);
            }
            // The folder can go while its copies' data is still held.
            EXPECT_TRUE(QDir().rmdir(dir.path()));
        }
        limit.reset();
        SortCopyRemoval::waitForFreedCopies();
        EXPECT_EQ(descriptorsInto(dir.path()), 0);
        // Even when every open fails, each copy is unlinked exactly once.
        EXPECT_EQ(fs.calls(Op::Unlink), c.copies);
    }
}

TEST(SortCopyRemoval, ACopyAlreadyGoneCountsAsRemovedAndAFailedRemovalKeepsTheCopy) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.LPG"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    {
        FaultyFileSystem fs;
        SortCopyRemoval removal(fs);
        // A path that was never written is not an error.
        EXPECT_NO_THROW(removal.remove(dir.filePath(QStringLiteral("gone.LPG"))));
        // Set after the first removal, so only the second unlink fails.
        fs.failAlways(Op::Unlink, EIO);
        EXPECT_THROW(removal.remove(kept), RuntimeError);
    }
    SortCopyRemoval::waitForFreedCopies();
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(descriptorsInto(dir.path()), 0);
}

}  // namespace
}  // namespace qzn::test
