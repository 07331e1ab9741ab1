#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files/core/FileLister.h"
#include "platform/files/core/WinListing.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// One folder with an entry of every kind: plain files and folders, hidden ones, the computer
// name of a preset without a stored name, links to a file, to a folder and to nothing, and
// names that are one name without regard to letter case. A command that lists the folder
// must find what the file list and the folder tree show there, in the same order.
class EveryKindOfEntry : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root;

    void SetUp() override {
        root = dir.path();
        // The names that differ only in case are made in their list order and in the reverse
        // one, so that the order the folder hands them out in cannot pass for the list's.
        for (const char* name : {"Ballad.SPG", "SUPSET01.LPG", "tune.mid", ".SPG", ".hidden.spg",
                                 "SONG.SPG", "Song.spg", "song.spg", "readme", "Readme", "README"})
            writeFile(root + "/" + name, "x");
        for (const char* name : {"Album", "album", "Sub.lpg", ".cache"})
            QDir().mkpath(root + "/" + name);
        ASSERT_TRUE(QFile::link(root + "/Ballad.SPG", root + "/Linked.spg"));
        ASSERT_TRUE(QFile::link(root + "/Album", root + "/LinkedAlbum"));
        ASSERT_TRUE(QFile::link(root + "/missing.spg", root + "/Broken.spg"));
    }

    // What the file list (plain files) and the folder tree (folders) show of the folder.
    QStringList shown(const QString& pattern, ListKind kind) const {
        const ListPattern listPattern(pattern);
        QStringList names;
        if (kind != ListKind::Folders) names << FileLister::files(root, listPattern);
        if (kind != ListKind::PlainFiles)
            for (const QString& folder : FileLister::folders(root))
                if (listPattern.matches(folder)) names << folder;
        if (kind == ListKind::FilesAndFolders) FileLister::sortInListOrder(names);
        return names;
    }
};

const char* kindName(ListKind kind) {
    switch (kind) {
        case ListKind::PlainFiles:
            return "files";
        case ListKind::Folders:
            return "folders";
        case ListKind::FilesAndFolders:
            return "files and folders";
    }
    return "";
}

TEST_F(EveryKindOfEntry, ACommandListsWhatTheListsShowInTheirOrder) {
    using K = ListKind;
    struct Case {
        const char* pattern;
        ListKind kind;
        QStringList listed;
    } cases[] = {
        {"*.*",
         K::PlainFiles,
         {".SPG", "Ballad.SPG", "Linked.spg", "README", "Readme", "readme", "SONG.SPG", "Song.spg",
          "song.spg", "SUPSET01.LPG", "tune.mid"}},
        {"*", K::Folders, {"Album", "album", "LinkedAlbum", "Sub.lpg"}},
        {"*",
         K::FilesAndFolders,
         {".SPG", "Album", "album", "Ballad.SPG", "Linked.spg", "LinkedAlbum", "README", "Readme",
          "readme", "SONG.SPG", "Song.spg", "song.spg", "Sub.lpg", "SUPSET01.LPG", "tune.mid"}},
        {"*.spg",
         K::PlainFiles,
         {".SPG", "Ballad.SPG", "Linked.spg", "SONG.SPG", "Song.spg", "song.spg"}},
        {"*.?pg",
         K::FilesAndFolders,
         {".SPG", "Ballad.SPG", "Linked.spg", "SONG.SPG", "Song.spg", "song.spg", "Sub.lpg",
          "SUPSET01.LPG"}},
        {"readme", K::PlainFiles, {"README", "Readme", "readme"}},
        {"ALBUM", K::Folders, {"Album", "album"}},
        {"linked*", K::FilesAndFolders, {"Linked.spg", "LinkedAlbum"}},
        {".spg", K::PlainFiles, {".SPG"}},
        {".hidden.spg", K::PlainFiles, {}},
        {".cache", K::Folders, {}},
        {"Broken.spg", K::FilesAndFolders, {}},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromLatin1(c.pattern);
        EXPECT_EQ(shown(pattern, c.kind), c.listed) << c.pattern << ", " << kindName(c.kind);
        EXPECT_EQ(listMatching(root + u'/' + pattern, c.kind), c.listed)
            << c.pattern << ", " << kindName(c.kind);
        EXPECT_EQ(listMatchingAny(root, {pattern}, c.kind), c.listed)
            << c.pattern << ", " << kindName(c.kind);
    }
}

// The lists report a folder they cannot read; a command's listing finds nothing there.
TEST(ListingFailure, TheListsGiveTheErrorACommandsListingFindsNothing) {
    QTemporaryDir dir;
    writeFile(dir.path() + "/file", "x");
    for (const QString& folder : {dir.path() + "/missing", dir.path() + "/file"}) {
        EXPECT_EQ(errorNumberOf([&] { FileLister::files(folder, ListPattern()); }),
                  Err::PathNotFound)
            << folder.toStdString();
        EXPECT_THROW(FileLister::folders(folder), RuntimeError) << folder.toStdString();
        for (ListKind kind : {ListKind::PlainFiles, ListKind::Folders, ListKind::FilesAndFolders}) {
            EXPECT_TRUE(listMatching(folder + "/*.*", kind).isEmpty()) << folder.toStdString();
            EXPECT_TRUE(listMatchingAny(folder, {"*"}, kind).isEmpty()) << folder.toStdString();
        }
    }
}

}  // namespace
}  // namespace qzn::test
