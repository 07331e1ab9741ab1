#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/files/core/FileLister.h"
#include "platform/files/core/WinListing.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

TEST(WindowsListing, CountsPlainEntriesOnlyAndGivesRealNames) {
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/SUPSET01.LPG", "x");
    writeFile(root + "/esong001.emr", "x");
    writeFile(root + "/.hidden.lpg", "x");
    QDir().mkpath(root + "/Sub.lpg");
    QDir().mkpath(root + "/.hiddenfolder");

    EXPECT_EQ(listMatching(root + "/*.lpg", ListKind::PlainFiles), QStringList{"SUPSET01.LPG"});
    EXPECT_EQ(listMatching(root + "/*.lpg", ListKind::FilesAndFolders),
              (QStringList{"Sub.lpg", "SUPSET01.LPG"}));
    EXPECT_EQ(listMatching(root + "/ESONG001.EMR", ListKind::PlainFiles),
              QStringList{"esong001.emr"});
    EXPECT_TRUE(listMatching(root + "/.hidden.lpg", ListKind::PlainFiles).isEmpty());
    EXPECT_TRUE(listMatching(root + "/.hiddenfolder", ListKind::FilesAndFolders).isEmpty());
    EXPECT_TRUE(listMatching(root + "/missing/*.*", ListKind::FilesAndFolders).isEmpty());
    EXPECT_TRUE(listMatching(root + "/", ListKind::FilesAndFolders).isEmpty());
    EXPECT_EQ(listMatching(root + "/*", ListKind::Folders), QStringList{"Sub.lpg"});
    // Several patterns in one pass: an entry that two patterns match is listed once.
    EXPECT_EQ(listMatchingAny(root, {"*.lpg", "SUPSET*", "*.EMR"}, ListKind::PlainFiles),
              (QStringList{"esong001.emr", "SUPSET01.LPG"}));
}

// A preset or recording whose stored name is empty comes to the computer as ".SPG" and the
// like; the lists show it as the file it is, while other names with a leading point stay
// hidden.
TEST(WindowsListing, TheComputerNamesOfPresetsWithoutAStoredNameAreListed) {
    TestPlatform tp;
    const QString root = tp.home() + "/dots";
    const QStringList shown = {".AMR", ".apg", ".Epg", ".EMR", ".SMR", ".SPG", "a.SPG"};
    for (const QString& name : shown) writeFile(root + "/" + name, "x");
    for (const char* hidden :
         {".LPG", ".SPGX", ".SP", "..SPG", ".XPG", ".qzn-copy-1f.tmp", ".profile", ".spg.bak"})
        writeFile(root + "/" + hidden, "x");

    QStringList listed = FileLister::files(root, ListPattern());
    listed.sort();
    QStringList expected = shown;
    expected.sort();
    EXPECT_EQ(listed, expected);
    QStringList matched = listMatchingAny(root, {"*"}, ListKind::PlainFiles);
    matched.sort();
    EXPECT_EQ(matched, expected);
    EXPECT_EQ(listMatching(root + "/.spg", ListKind::PlainFiles), QStringList({".SPG"}));
}

// A name that is no UTF-8 (the byte 0xFF) reads with a replacement character, by which the
// file cannot be opened again: the listing that asks for them names such files apart.
TEST(FileListing, NamesThatAreNoTextAreGivenApartByTheirBytes) {
    TestPlatform tp;
    const QString root = tp.home() + "/bytes";
    QDir().mkpath(root);
    writeFile(root + "/good.txt", "x");
    writeFile(root + "/" + QString::fromUtf8("caf\xC3\xA9.txt"), "x");
    writeFile(root + "/" + QString::fromUtf8("\xEF\xBF\xBD.txt"), "a real U+FFFD");
    const QByteArray bad = QFile::encodeName(root) + "/bad\xFF.txt";
    {
        FILE* out = std::fopen(bad.constData(), "w");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
    }

    QList<QByteArray> unnamable;
    const QStringList named = FileLister::files(root, ListPattern(), unnamable);
    EXPECT_EQ(named, (QStringList{QString::fromUtf8("caf\xC3\xA9.txt"), "good.txt",
                                  QString::fromUtf8("\xEF\xBF\xBD.txt")}));
    EXPECT_EQ(unnamable, QList<QByteArray>{"bad\xFF.txt"});
    EXPECT_FALSE(FileLister::readsAsText("bad\xFF.txt"));
    EXPECT_TRUE(FileLister::readsAsText("good.txt"));
    // The lists themselves still show every file.
    EXPECT_EQ(FileLister::files(root, ListPattern()).size(), 4);
}

}  // namespace
}  // namespace qzn::test
