/*
 * Checks that resolveExistingCase rewrites each component of a path into the spelling found on
 * disk, matching names regardless of case. Everything from the first component that does not
 * exist, or that follows a file, is kept as given. Relative paths are resolved against the current
 * folder and stay relative.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/files/core/PathCase.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

TEST(PathCase, ComponentsTakeTheNamesOnTheDisk) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // The leading no-break space is part of the name and must match as it stands.
    QDir().mkpath(root + "/Documents/quorin file manager/\u00A0Preset Pool");
    writeFile(root + "/Documents/quorin file manager/qzn.INI", "x");
    // Two spellings of one name: the exact one wins, else the first in byte order.
    QDir().mkpath(root + "/Twins/ABC");
    QDir().mkpath(root + "/Twins/abc");
    QDir().mkpath(root + "/Twins/Abc");
    writeFile(root + "/Twins/star*name", "x");

    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"/Documents", "/Documents"},
        {"/documents", "/Documents"},
        {"/DOCUMENTS/Quorin File Manager", "/Documents/quorin file manager"},
        {"/Documents/Quorin File Manager/QZN.ini", "/Documents/quorin file manager/qzn.INI"},
        {"/Documents/Quorin File Manager/\u00A0preset pool",
         "/Documents/quorin file manager/\u00A0Preset Pool"},
        // The unresolved tail stays as given, from its first missing component on.
        {"/Documents/Missing/Quorin File Manager", "/Documents/Missing/Quorin File Manager"},
        {"/Documents/Quorin File Manager/New/Sub", "/Documents/quorin file manager/New/Sub"},
        // A file has no entries: what follows it is kept.
        {"/Documents/quorin file manager/QZN.ini/x", "/Documents/quorin file manager/qzn.INI/x"},
        {"/Documents/", "/Documents/"},
        {"/documents//QUORIN FILE MANAGER", "/Documents//quorin file manager"},
        {"/Twins/abc", "/Twins/abc"},
        {"/Twins/Abc", "/Twins/Abc"},
        {"/Twins/aBC", "/Twins/ABC"},
        // Wildcard characters are ordinary letters of a name here.
        {"/Twins/STAR*NAME", "/Twins/star*name"},
        {"/Twins/S*", "/Twins/S*"},
        {"/documents/../Twins/ABC", "/Documents/../Twins/ABC"},
    };
    // An empty path stays empty instead of being prefixed with the temporary root, since it names
    // no component.
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString given = path.isEmpty() ? path : root + path;
        const QString expected = path.isEmpty() ? path : root + QString::fromUtf8(c.expected);
        EXPECT_EQ(resolveExistingCase(given), expected) << c.path;
    }
}

TEST(PathCase, RelativePathsResolveAgainstTheCurrentFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Music/Songs");
    const QString previous = QDir::currentPath();
    // The current folder is restored before the check, so neither a failing expectation, later
    // tests nor the removal of the temporary folder find it still inside that folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString resolved = resolveExistingCase("music/SONGS/new.mp3");
    QDir::setCurrent(previous);
    EXPECT_EQ(resolved, "Music/Songs/new.mp3");
}

}  // namespace
}  // namespace qzn::test
