#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/FaultyFileSystem.h"
#include "support/TestPlatform.h"
#include "support/TestTree.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// The causes each call is failed with in turn: a full disk, a failing device, a refusal.
constexpr int kErrnos[] = {ENOSPC, EIO, EACCES};

// How the file system under an operation answers the ways of placing an entry without
// replacing one; each kind sends the placement another way.
struct FileSystemKind {
    const char* name;
    std::vector<std::pair<Op, int>> refusals;
    int links;    // link calls of a run without faults
    int renames;  // plain rename calls of a run without faults

    void applyTo(FaultyFileSystem& fs) const {
        for (const auto& [op, e] : refusals) fs.failAlways(op, e);
    }
};

const FileSystemKind kKinds[] = {
    {"RENAME_NOREPLACE", {}, 0, 0},
    {"no RENAME_NOREPLACE on this file system", {{Op::RenameNoReplace, EINVAL}}, 1, 0},
    {"kernel without renameat2", {{Op::RenameNoReplace, ENOSYS}}, 1, 0},
    {"FAT: no hard links", {{Op::RenameNoReplace, EINVAL}, {Op::Link, EPERM}}, 1, 1},
    {"FUSE: neither", {{Op::RenameNoReplace, EOPNOTSUPP}, {Op::Link, EOPNOTSUPP}}, 1, 1},
    {"a copy between two file systems: data by read and write", {{Op::CopyRange, EXDEV}}, 0, 0},
    {"a kernel without copy_file_range", {{Op::CopyRange, ENOSYS}}, 0, 0},
};

// One operation under test, and what it leaves when it has done its work.
struct FaultRun {
    QList<TestTree::Entry> tree;
    std::function<void(const TestTree&, FileSystem&)> operation;
    // Entries a finished operation makes or changes (with their bytes) or removes (none).
    std::vector<std::pair<QString, std::optional<QByteArray>>> done;
    // Calls whose failure the operation may survive: they guard no data.
    std::vector<std::pair<Op, int>> bestEffort;
};

void expectDone(const FaultRun& run, const TestTree& tree) {
    QStringList names;
    for (const auto& [name, bytes] : run.done) {
        names << name;
        EXPECT_EQ(QFile::exists(tree.path(name)), bytes.has_value()) << name.toStdString();
        if (bytes) {
            EXPECT_EQ(readFile(tree.path(name)), *bytes) << name.toStdString();
        }
    }
    tree.expectUnchangedExcept(names);
}

bool isBestEffort(const FaultRun& run, Op op, int n) {
    for (const auto& call : run.bestEffort)
        if (call == std::pair(op, n)) return true;
    return false;
}

// Runs the operation once without faults, then once for every call it makes and every
// errno, with that one call failing. A failure is either reported with its mapped number
// and leaves the tree exactly as it was, or falls on a best-effort call and the work is done.
void failEachCallInTurn(const FaultRun& run, const FileSystemKind& kind) {
    SCOPED_TRACE(kind.name);
    FaultyFileSystem counting;
    kind.applyTo(counting);
    {
        const TestTree tree(run.tree);
        ASSERT_EQ(errorNumberOf([&] { run.operation(tree, counting); }), 0);
        expectDone(run, tree);
    }
    for (Op op : FaultyFileSystem::allOps()) {
        for (int n = 1; n <= counting.calls(op); ++n) {
            for (int e : kErrnos) {
                SCOPED_TRACE(QStringLiteral("call %1 of %2 fails with %3")
                                 .arg(n)
                                 .arg(FaultyFileSystem::name(op), QString::fromLatin1(strerror(e)))
                                 .toStdString());
                const TestTree tree(run.tree);
                FaultyFileSystem fs;
                fs.failNth(op, n, e);
                kind.applyTo(fs);
                const int number = errorNumberOf([&] { run.operation(tree, fs); });
                ASSERT_EQ(fs.nthFailuresDone(), 1) << "the run took another way";
                if (number == 0) {
                    EXPECT_TRUE(isBestEffort(run, op, n)) << "a failed call went unreported";
                    expectDone(run, tree);
                } else {
                    EXPECT_EQ(number, RuntimeError::fromErrno(e).number());
                    tree.expectUnchangedExcept();
                }
            }
        }
    }
}

const QByteArray kSong(300 * 1024, 's');  // more than one read and one write

const FaultRun kCopy = {
    {{"src/Song.SPG", kSong}, {"dst/keep.SPG", "KEEP"}},
    [](const TestTree& t, FileSystem& fs) {
        copyFileNoOverwrite(t.path("src/Song.SPG"), t.path("dst"), "Copy.SPG", fs);
    },
    {{"dst/Copy.SPG", kSong}},
    {{Op::SetTimes, 1}, {Op::Fsync, 2}},
};

const FaultRun kRename = {
    {{"r/a.spg", "A"}, {"r/B.SPG", "B"}},
    [](const TestTree& t, FileSystem& fs) { renameNoReplace(t.path("r"), "A.SPG", "c.spg", fs); },
    {{"r/a.spg", std::nullopt}, {"r/c.spg", "A"}},
    {{Op::Fsync, 1}},
};

TEST(SafeFileOpsFaults, CopyLosesNothingWhicheverCallFails) {
    for (const FileSystemKind& kind : kKinds) failEachCallInTurn(kCopy, kind);
}

TEST(SafeFileOpsFaults, NoReplaceRenameLosesNothingWhicheverCallFails) {
    for (const FileSystemKind& kind : kKinds) failEachCallInTurn(kRename, kind);
}

TEST(SafeFileOpsFaults, AtomicReplacementLosesNothingWhicheverCallFails) {
    const FaultRun replaceExisting = {
        {{"cfg/a.ini", "old settings"}, {"cfg/other.ini", "O"}},
        [](const TestTree& t, FileSystem& fs) {
            replaceFileAtomically(t.path("cfg/a.ini"), QByteArray("new settings"), true, fs);
        },
        {{"cfg/a.ini", "new settings"}},
        {{Op::SetMode, 1}, {Op::Fsync, 2}},
    };
    const FaultRun writeNew = {
        {{"cfg/other.ini", "O"}},
        [](const TestTree& t, FileSystem& fs) {
            replaceFileAtomically(t.path("cfg/b.ini"), QByteArray("fresh"), true, fs);
        },
        {{"cfg/b.ini", "fresh"}},
        {{Op::Fsync, 2}},
    };
    failEachCallInTurn(replaceExisting, kKinds[0]);
    failEachCallInTurn(writeNew, kKinds[0]);
}

// Where the exact permission bits cannot be set (FAT refuses), the new file still grants
// no one more than the old file did.
TEST(SafeFileOpsFaults, ReplacementOfAPrivateFileStaysPrivateWhenItsBitsCannotBeSet) {
    const TestTree tree(QList<TestTree::Entry>{{"cfg/a.ini", "secret"}});
    const QString target = tree.path("cfg/a.ini");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    FaultyFileSystem fs;
    fs.failAlways(Op::SetMode, EPERM);
    replaceFileAtomically(target, QByteArray("new secret"), true, fs);
    EXPECT_EQ(readFile(target), "new secret");
    EXPECT_EQ(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

// Each way of placing an entry is reached by the file system kind that needs it.
TEST(SafeFileOpsFaults, EachFileSystemKindPlacesTheCopyItsOwnWay) {
    for (const FileSystemKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const TestTree tree(kCopy.tree);
        FaultyFileSystem fs;
        kind.applyTo(fs);
        kCopy.operation(tree, fs);
        expectDone(kCopy, tree);
        EXPECT_EQ(fs.calls(Op::Link), kind.links);
        EXPECT_EQ(fs.calls(Op::Rename), kind.renames);
    }
}

// A case-insensitive file system finds the entry itself under its new spelling (EEXIST
// from the rename), so a change of case goes through a temporary name, and back when the
// new spelling is refused.
TEST(SafeFileOpsFaults, ChangeOfCaseThroughATemporaryLosesNothing) {
    constexpr int kSelf = EEXIST;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> renameFailures;  // n-th renameat2, errno
        int error;
        std::optional<QByteArray> organ;  // what "ORGAN.SPG" holds afterwards
        std::optional<QByteArray> old;    // what "organ.spg" holds afterwards
        bool leftAsTemporary;
    };
    const Case cases[] = {
        {"renamed through a temporary", {{1, kSelf}}, 0, "A", std::nullopt, false},
        {"temporary refused", {{1, kSelf}, {2, EIO}}, Err::DeviceIOError, std::nullopt, "A", false},
        {"new spelling refused, old name back",
         {{1, kSelf}, {3, ENOSPC}},
         Err::DiskFull,
         std::nullopt,
         "A",
         false},
        {"old name refused too: the file stays under the temporary name",
         {{1, kSelf}, {3, EIO}, {4, EIO}},
         Err::DeviceIOError,
         std::nullopt,
         std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestTree tree(QList<TestTree::Entry>{{"r/organ.spg", "A"}});
        FaultyFileSystem fs;
        for (const auto& [n, e] : c.renameFailures) fs.failNth(Op::RenameNoReplace, n, e);
        QString description;
        int number = 0;
        try {
            renameNoReplace(tree.path("r"), "organ.spg", "ORGAN.SPG", fs);
        } catch (const RuntimeError& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, c.error);
        const TestTree::State now = tree.state();
        EXPECT_EQ(now.value("r/ORGAN.SPG", "<none>"), c.organ.value_or("<none>"));
        EXPECT_EQ(now.value("r/organ.spg", "<none>"), c.old.value_or("<none>"));
        QStringList temporaries;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (it.key().startsWith("r/.qzn-")) temporaries << it.key();
        ASSERT_EQ(temporaries.size(), c.leftAsTemporary ? 1 : 0);
        if (c.leftAsTemporary) {
            EXPECT_EQ(now.value(temporaries[0]), "A");
            EXPECT_TRUE(description.contains(temporaries[0].mid(2))) << description.toStdString();
        }
    }
}

}  // namespace
}  // namespace qzn::test
