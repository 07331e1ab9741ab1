/*
 * Tests a file list's path and pattern. Setting a path lists the folder before PathChange, so a
 * handler sees the new count, and repeating a value, even with a trailing slash, raises nothing.
 * Patterns split on semicolons and match in any case. A folder that cannot be opened raises
 * PathNotFound and keeps the old listing.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"
#include "widgets/FileListBox.h"

namespace qzn::test {
namespace {

TEST(FileListBox, ListsInsideTheAssignmentAndRaisesChangesOnlyForNewValues) {
    QTemporaryDir dir;
    for (const char* name : {"b.MP3", "A.mid", "c.txt", ".hidden.mp3"})
        writeFile(dir.path() + "/" + name, "x");
    FileListBox list;
    QSignalSpy paths(&list, &FileListBox::PathChange);
    QSignalSpy patterns(&list, &FileListBox::PatternChange);
    int countSeenInside = -1;
    QObject::connect(&list, &FileListBox::PathChange, [&] { countSeenInside = list.ListCount(); });

    list.setPath(dir.path());
    // The file whose name starts with a dot is not counted.
    EXPECT_EQ(countSeenInside, 3);
    list.setPath(dir.path() + "/");
    list.setPattern("*.*");
    EXPECT_EQ(paths.count(), 1);
    EXPECT_EQ(patterns.count(), 0);

    list.setPattern("*.mid;*.mp3");
    EXPECT_EQ(patterns.count(), 1);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(0), "A.mid");
    EXPECT_EQ(list.List(1), "b.MP3");
    EXPECT_EQ(list.List(2), "");
    EXPECT_EQ(list.List(-1), "");

    EXPECT_EQ(errorNumberOf([&] { list.setPath(dir.path() + "/gone"); }), Err::PathNotFound);
    EXPECT_EQ(list.Path(), dir.path());
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(paths.count(), 1);
}

}  // namespace
}  // namespace qzn::test
