/*
 * Tests moveIntoOwnBin, which moves stick files into a bin folder and reports moved (source, bin
 * name) pairs and kept files with a reason. Each test works in its own temporary folder. The file
 * system passed in is either the real one or a FaultyFileSystem. Subclasses of that
 * FaultyFileSystem change one call to take a name meanwhile or report a short size.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "fileops/core/RecycleBin.h"
#include "platform/files/core/SafeFileOps.h"
#include "support/FaultyFileSystem.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

using recycle::KeptReason;

// The stick and bin folders sit side by side in the temporary folder, and binNames lists hidden
// entries too, sorted by name.
class RecycleBinMove : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString stick() const { return dir.path() + "/stick"; }
    QString bin() const { return dir.path() + "/bin"; }
    QString onStick(const QString& name, const QByteArray& bytes) {
        return writeFile(stick() + "/" + name, bytes);
    }
    QStringList binNames() const {
        return QDir(bin()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
    }
};

// The bin folder does not exist beforehand and is made by the move. "x.mpeg" is placed as
// "x..peg", and both sources are gone afterwards.
TEST_F(RecycleBinMove, MakesTheBinAndMovesEachFileUnderItsBinName) {
    const QString a = onStick("SUPSET01.LPG", "a");
    const QString b = onStick("x.mpeg", "b");
    const BinMoveOutcome out = moveIntoOwnBin({a, b}, bin(), {}, realFileSystem());
    EXPECT_TRUE(out.kept.empty());
    ASSERT_EQ(out.moved.size(), 2u);
    EXPECT_EQ(out.moved[0], std::make_pair(a, QString("SUPSET01.LPG")));
    EXPECT_EQ(out.moved[1], std::make_pair(b, QString("x..peg")));
    EXPECT_EQ(binNames(), QStringList({"SUPSET01.LPG", "x..peg"}));
    EXPECT_EQ(readFile(bin() + "/x..peg"), "b");
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
}

// Another program takes the name between the bin's reading and the placing: nothing in the
// bin is replaced, and the copy takes the next number.
class TakesANameFirst : public FaultyFileSystem {
public:
    QString bin;
    // Just before the placing rename aims at "A.LPG", another file of that name is written into
    // the bin, and only once, since the check skips it when the name exists.
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (QByteArray(to) == "A.LPG" && !QFile::exists(bin + "/A.LPG"))
            writeFile(bin + "/A.LPG", "another program's");
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
};

TEST_F(RecycleBinMove, ANameTakenMeanwhileMovesTheCopyOnToTheNextNumber) {
    QDir().mkpath(bin());
    writeFile(bin() + "/.hidden", "h");
    const QString a = onStick("A.LPG", "mine");
    TakesANameFirst fs;
    fs.bin = bin();
    const BinMoveOutcome out = moveIntoOwnBin({a}, bin(), {}, fs);
    ASSERT_EQ(out.moved.size(), 1u);
    // The rename refused to replace the name taken meanwhile, so the copy went on to "A(1).LPG"
    // and both contents survive.
    EXPECT_EQ(out.moved[0].second, "A(1).LPG");
    EXPECT_EQ(readFile(bin() + "/A.LPG"), "another program's");
    EXPECT_EQ(readFile(bin() + "/A(1).LPG"), "mine");
}

// A copy that is not as long as its source when the source is to go keeps the source.
class ShortCopy : public FaultyFileSystem {
public:
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        const int result = FaultyFileSystem::statAt(folder, path, st, flags);
        // Each successful stat of a path under "/bin/" reports one byte less, so the bin copy
        // seems shorter than its source.
        if (result == 0 && QByteArray(path).contains("/bin/")) st->st_size -= 1;
        return result;
    }
};

TEST_F(RecycleBinMove, ACopyShorterThanItsSourceKeepsTheSource) {
    const QString a = onStick("A.LPG", "mine");
    ShortCopy fs;
    // The short copy is left in the bin while the source stays on the stick, reported as
    // RemovalFailed rather than moved.
    const BinMoveOutcome out = moveIntoOwnBin({a}, bin(), {}, fs);
    EXPECT_TRUE(out.moved.empty());
    ASSERT_EQ(out.kept.size(), 1u);
    EXPECT_EQ(out.kept[0].reason, KeptReason::RemovalFailed);
    EXPECT_EQ(readFile(a), "mine");
    EXPECT_EQ(readFile(bin() + "/A.LPG"), "mine");
}

// Without a caller's step a failure keeps the file it concerns, and the run goes on.
TEST_F(RecycleBinMove, AFailedCopyKeepsItsSourceAndTheOthersMove) {
    const QString a = onStick("A.LPG", "a");
    const QString b = onStick("B.LPG", "b");
    FaultyFileSystem fs;
    // With range copying always failing with EXDEV, the bytes go through writes. Only the first
    // write fails with ENOSPC, which hits A alone, so B still reaches the bin.
    fs.failAlways(FaultyFileSystem::Op::CopyRange, EXDEV);
    fs.failNth(FaultyFileSystem::Op::Write, 1, ENOSPC);
    const BinMoveOutcome out = moveIntoOwnBin({a, b}, bin(), {}, fs);
    ASSERT_EQ(out.kept.size(), 1u);
    EXPECT_EQ(out.kept[0].path, a);
    EXPECT_EQ(out.kept[0].reason, KeptReason::CopyFailed);
    EXPECT_EQ(readFile(a), "a");
    EXPECT_EQ(binNames(), QStringList({"B.LPG"}));
}

TEST_F(RecycleBinMove, ALeftoverOfAnEndedRunGoesAtTheNextMove) {
    QDir().mkpath(bin());
    const QString a = onStick("A.LPG", "a");
    // A leftover whose name counts as a copy temporary is removed by the next move, so only the
    // moved file remains.
    writeFile(bin() + "/.qzn-copy-1f2e.tmp", "partial");
    ASSERT_TRUE(isCopyTemporaryName(".qzn-copy-1f2e.tmp"));
    moveIntoOwnBin({a}, bin(), {}, realFileSystem());
    EXPECT_EQ(binNames(), QStringList({"A.LPG"}));
}

}  // namespace
}  // namespace qzn::test
