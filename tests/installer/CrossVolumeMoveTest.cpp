#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "installer/CrossVolumeFileSystem.h"
#include "installer/core/InstallerFiles.h"
#include "platform/text/core/RuntimeError.h"
#include "support/TestPlatform.h"
#include "support/TestTree.h"

// A package unpacked on another file system than the install folder: the move is the safe
// copy, then the source removed; never over a taken name; a failure part way leaves the
// source whole and nothing at the target.
namespace qzn::installer::test {
namespace {

using qzn::test::TestTree;
using Op = qzn::test::FaultyFileSystem::Op;

const QByteArray kProgram = "the program's bytes";

// One line per entry, so that a failure shows what differs.
QString describe(const TestTree::State& state) {
    QStringList lines;
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        lines << it.key() + QStringLiteral(" = ") + QString::fromUtf8(it.value());
    return lines.join(u'\n');
}

struct Move {
    TestTree tree{
        {{QStringLiteral("Downloads/pkg/QZN.qzn"), kProgram}, {QStringLiteral("opt/"), {}}}};
    CrossVolumeFileSystem fs{tree.path(QStringLiteral("Downloads"))};
    QString from = tree.path(QStringLiteral("Downloads/pkg/QZN.qzn"));
    QString to = tree.path(QStringLiteral("opt/Quorin_File_Manager"));

    Move() { QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup); }
    // True when the move says it is done; false when it failed.
    bool run() {
        try {
            moveNoReplace(from, to, fs);
            return true;
        } catch (const RuntimeError&) {
            return false;
        }
    }
};

TEST(CrossVolumeMoveTest, CopiesThenRemovesTheSource) {
    Move m;
    ASSERT_TRUE(m.run());
    EXPECT_EQ(describe(m.tree.state()),
              describe(TestTree::State{{QStringLiteral("Downloads/"), {}},
                                       {QStringLiteral("Downloads/pkg/"), {}},
                                       {QStringLiteral("opt/"), {}},
                                       {QStringLiteral("opt/Quorin_File_Manager"), kProgram}}));
    // The copy keeps the source's permissions.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m.to).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // It went by copy: the rename across was refused.
    EXPECT_GT(m.fs.calls(Op::Write) + m.fs.calls(Op::CopyRange), 0);
}

TEST(CrossVolumeMoveTest, NeverReplacesATakenName) {
    Move m;
    qzn::test::writeFile(m.to, "the user's own file");
    const TestTree::State before = m.tree.state();
    EXPECT_FALSE(m.run());
    EXPECT_EQ(describe(m.tree.state()), describe(before));
}

TEST(CrossVolumeMoveTest, EachFailedCallLeavesTheSourceWholeAndNothingAtTheTarget) {
    std::vector<int> calls;
    TestTree::State moved;
    {
        Move clean;
        ASSERT_TRUE(clean.run());
        moved = clean.tree.state();
        for (Op op : qzn::test::FaultyFileSystem::allOps()) calls.push_back(clean.fs.calls(op));
    }
    int failedMoves = 0;
    for (Op op : qzn::test::FaultyFileSystem::allOps()) {
        for (int n = 1; n <= calls[static_cast<size_t>(op)]; ++n) {
            Move m;
            const TestTree::State before = m.tree.state();
            m.fs.failNth(op, n, EIO);
            const std::string what =
                qzn::test::FaultyFileSystem::name(op).toStdString() + " #" + std::to_string(n);
            if (m.run()) {
                EXPECT_EQ(describe(m.tree.state()), describe(moved)) << what;
            } else {
                ++failedMoves;
                EXPECT_EQ(describe(m.tree.state()), describe(before)) << what;
            }
        }
    }
    EXPECT_GT(failedMoves, 0);
}

}  // namespace
}  // namespace qzn::installer::test
