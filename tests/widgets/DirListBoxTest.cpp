/*
 * Tests a folder list whose negative indexes walk the ancestors of the current folder up to a root
 * and whose other indexes walk its sub-folders. The folders sit in a temporary folder set up as a
 * removable drive in a fake drive system. Changing folders raises Change only for a new folder,
 * and a folder that cannot be opened raises PathNotFound with nothing changed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"
#include "widgets/DirListBox.h"

namespace qzn::test {
namespace {

class DirListBoxIndexes : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString stick;
    FakeDriveSystem drives;
    DirListBox tree;

    void SetUp() override {
        stick = dir.path() + "/stick";
        for (const char* folder : {"/Music/Organ/zeta", "/Music/Organ/Alpha", "/Music/Organ/.git"})
            QDir().mkpath(stick + folder);
        writeFile(stick + "/Music/Organ/song.mp3", "x");
        // The drive's root is the stick folder, so the ancestors stop there.
        drives.addDrive(FakeDrive{{}, stick, DriveKind::Removable, "FAT32", "ORGAN", 1});
        tree.setDriveSystem(&drives);
        tree.setPath(stick + "/Music/Organ");
    }
};

TEST_F(DirListBoxIndexes, AncestorsFromTheDriveRootThenSubFolders) {
    // -1 is the current folder and -3 the drive root, and indexes past either end give an empty
    // path. The file and .git are not listed, so count() is 3 ancestors plus 2 sub-folders.
    struct Case {
        int index;
        QString path;
    } cases[] = {
        {-4, ""},
        {-3, stick},
        {-2, stick + "/Music"},
        {-1, stick + "/Music/Organ"},
        {0, stick + "/Music/Organ/Alpha"},
        {1, stick + "/Music/Organ/zeta"},
        {2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tree.List(c.index), c.path) << c.index;
    EXPECT_EQ(tree.ListCount(), 2);
    EXPECT_EQ(tree.ListIndex(), -1);
    EXPECT_EQ(tree.count(), 5);

    tree.setListIndex(1);
    EXPECT_EQ(tree.List(tree.ListIndex()), stick + "/Music/Organ/zeta");
    tree.setListIndex(-3);
    EXPECT_EQ(tree.List(tree.ListIndex()), stick);
}

TEST_F(DirListBoxIndexes, ChangeIsRaisedInsideTheAssignmentOnlyWhenTheFolderChanges) {
    QString seenInside;
    QObject::connect(&tree, &DirListBox::Change, [&] { seenInside = tree.Path(); });
    QSignalSpy changes(&tree, &DirListBox::Change);

    tree.setPath(stick + "/Music/Organ");
    // A trailing slash names the same folder, so it raises no Change.
    tree.setPath(stick + "/Music/Organ/");
    EXPECT_EQ(changes.count(), 0);

    tree.setPath(stick + "/Music");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(seenInside, stick + "/Music");
    EXPECT_EQ(tree.ListCount(), 1);
}

TEST_F(DirListBoxIndexes, AFolderThatCannotBeOpenedLeavesTheTreeAsItWas) {
    QSignalSpy changes(&tree, &DirListBox::Change);
    for (const QString& bad : {stick + "/Music/gone", QString()}) {
        EXPECT_EQ(errorNumberOf([&] { tree.setPath(bad); }), Err::PathNotFound)
            << bad.toStdString();
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(tree.Path(), stick + "/Music/Organ");
    EXPECT_EQ(tree.List(0), stick + "/Music/Organ/Alpha");
}

// With no drive system the chain runs up to "/". For a path such as /a/b, which has 2 slashes, "/"
// sits at -3.
TEST(DirListBoxWithoutDrives, AncestorsStartAtTheFileSystemRoot) {
    QTemporaryDir dir;
    DirListBox tree;
    tree.setPath(dir.path());
    const int depth = static_cast<int>(dir.path().count(u'/'));
    EXPECT_EQ(tree.List(-1 - depth), "/");
    EXPECT_EQ(tree.List(-2 - depth), "");
}

}  // namespace
}  // namespace qzn::test
