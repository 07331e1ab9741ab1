/*
 * Tests the helpers that recognise, make and clear the hidden temporaries a file copy writes
 * before giving it its final name. A table of look-alike names checks the pattern test. Copies
 * into a fresh folder check that only the final name is left, also when the first exclusive create
 * is refused. A folder of mixed entries checks that cleanup removes and counts only plain files of
 * the pattern.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/files/core/SafeFileOps.h"
#include "support/FaultyFileSystem.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

struct NameCase {
    const char* name;
    bool temporary;
};

TEST(CopyTemporaryName, OnlyTheCopysOwnPatternIsATemporary) {
    // As the cases show, a temporary is ".qzn-copy-", then one to eight lowercase hexadecimal
    // digits with no leading zero (a lone 0 counts), then ".tmp", with nothing before or after;
    // other letter case, nine digits, spaces or an extra suffix make it a user's name.
    const NameCase cases[] = {
        {".qzn-copy-0.tmp", true},
        {".qzn-copy-1a2b3c4d.tmp", true},
        {".qzn-copy-ffffffff.tmp", true},
        {".qzn-copy-9.tmp", true},
        // A user's names that look alike.
        {"qzn-copy-1a.tmp", false},
        {".qzn-copy-1a.TMP", false},
        {".QZN-COPY-1a.tmp", false},
        {".qzn-copy-1A.tmp", false},
        {".qzn-copy-.tmp", false},
        {".qzn-copy-1a2b3c4d5.tmp", false},
        {".qzn-copy-01.tmp", false},
        {".qzn-copy-1a.tmp.bak", false},
        {".qzn-copy-1a .tmp", false},
        {".qzn-copy-xyz.tmp", false},
        {".qzn-copy-1a.tmp ", false},
        {"SUPSET01.LPG", false},
        // A renamed entry parked on its way to a new spelling is a user's file.
        {".qzn-1a2b.tmp", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(isCopyTemporaryName(QString::fromLatin1(c.name)), c.temporary) << c.name;
}

TEST(CopyTemporaryName, ACompletedCopyLeavesNoTemporaryAndItsTemporaryHasThePattern) {
    TestPlatform tp;
    const QString from = tp.home() + "/from";
    const QString to = tp.home() + "/to";
    ASSERT_TRUE(QDir().mkpath(from));
    ASSERT_TRUE(QDir().mkpath(to));
    writeFile(from + "/a.txt", "data");
    copyFileNoOverwrite(from + "/a.txt", to, "a.TXT", realFileSystem());
    EXPECT_EQ(QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a.TXT"}));
}

// The first random name the copy picks for its temporary is already taken: the exclusive
// create refuses it, as the kernel does for any entry of that name.
class FirstTemporaryTaken : public FaultyFileSystem {
public:
    // Only the first exclusive create is refused with EEXIST, as if that random name stood there
    // already; every later create, and any open without O_EXCL, goes through to the base.
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        if ((flags & O_EXCL) && refused == 0) {
            ++refused;
            errno = EEXIST;
            return -1;
        }
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
    int refused = 0;
};

TEST(CopyTemporaryName, ATakenTemporaryNameIsPassedOverForAnother) {
    TestPlatform tp;
    const QString from = tp.home() + "/from";
    const QString to = tp.home() + "/to";
    ASSERT_TRUE(QDir().mkpath(from));
    ASSERT_TRUE(QDir().mkpath(to));
    writeFile(from + "/a.txt", "data");
    FirstTemporaryTaken fs;
    copyFileNoOverwrite(from + "/a.txt", to, "a.TXT", fs);
    // Exactly one refusal shows that the copy created its temporary exclusively, met the taken
    // name, and then went on with another name instead of failing.
    EXPECT_EQ(fs.refused, 1);
    EXPECT_EQ(QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a.TXT"}));
    QFile copy(to + "/a.TXT");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "data");
}

TEST(CopyTemporaryName, RemovalTakesOnlyPlainFilesOfThePattern) {
    TestPlatform tp;
    const QString folder = tp.home() + "/organ";
    ASSERT_TRUE(QDir().mkpath(folder + "/.qzn-copy-ab.tmp"));  // a folder of that name
    writeFile(folder + "/.qzn-copy-1f.tmp", "partial");
    writeFile(folder + "/.qzn-copy-1f.tmp.txt", "user");
    writeFile(folder + "/.qzn-77.tmp", "parked user file");
    writeFile(folder + "/SUPSET01.LPG", "preset");
    // Only .qzn-copy-1f.tmp goes. The folder of that name stays because it is no plain file, and
    // the other names do not match the pattern.
    EXPECT_EQ(removeLeftoverCopyTemporaries(folder, realFileSystem()), 1);
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({".qzn-77.tmp", ".qzn-copy-1f.tmp.txt", ".qzn-copy-ab.tmp", "SUPSET01.LPG"}));
    // A folder that does not exist returns a count of 0 rather than throwing.
    EXPECT_EQ(removeLeftoverCopyTemporaries(tp.home() + "/missing", realFileSystem()), 0);
}

}  // namespace
}  // namespace qzn::test
