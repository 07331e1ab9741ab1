/*
 * Checks the one wildcard rule in its three uses: wildcardMatches on a single pattern,
 * ListPattern::anyOf of one pattern, and a ListPattern built from ";"-separated text. It then
 * lists one temporary folder with FileLister::files and FileLister::folders, checks the order
 * sortInListOrder gives, and checks the RuntimeError raised for a folder that cannot be listed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/files/core/FileLister.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// The one wildcard rule, against a single pattern as a listing of a path matches its last
// component (`wildcard`), and against the file lists' pattern (`list`), whose entries are
// joined by ";" and trimmed; a listing of several patterns takes each one whole.
TEST(Wildcards, OneRuleForTheFileListsAndEveryListing) {
    // The wildcard column holds for wildcardMatches and anyOf, the list column for a ListPattern
    // built from the text. Letter case never counts, and "*.*" also takes names without a point.
    // "?" stands for exactly one character, so "*.?pg" takes "x.jpg" but neither "x.pg" nor
    // "x.abpg". "*" also takes an empty name.
    struct Case {
        const char* pattern;
        const char* name;
        bool wildcard;
        bool list;
    } cases[] = {
        {"*.*", "README", true, true},
        {"*", "README", true, true},
        {"*.*", "a.b.c", true, true},
        {"*", "", true, true},
        {"*.LPG", "supset01.lpg", true, true},
        {"*.spg", "SONG.SPG", true, true},
        {"*.SPG", "song.spg", true, true},
        {"*.spg", "song.spgx", false, false},
        {"*.spg", "spg", false, false},
        {"*.?pg", "APSET001.LPG", true, true},
        {"*.?pg", "APSET001.LMR", false, false},
        {"*.?pg", "x.jpg", true, true},
        {"*.?pg", "x.pg", false, false},
        {"*.?pg", "x.abpg", false, false},
        {"SUPSET??.LPG", "SUPSET1.LPG", false, false},
        {"SUPSET??.LPG", "SUPSET01.LPG", true, true},
        {"SUPSET*.LPG", "supset.lpg", true, true},
        {"SUPSET*.LPG", "SUPSE.LPG", false, false},
        {"SU*.lpg", "SUPSET01.LPG", true, true},
        {"QZN.ini", "qzn.INI", true, true},
        {"QZN.ini", "QZN.ini.bak", false, false},
        {"a*b*c", "aXbYc", true, true},
        {"a*b*c", "aXXbYYc", true, true},
        {"a*b*c", "aXbYcZ", false, false},
        {"a*b*c", "aXXbYY", false, false},
        {"a*b*c", "abc", true, true},
        {"??", "ab", true, true},
        {"??", "a", false, false},
        {"*.nothing", "a.b", false, false},
        {"*.mid;*.mp3", "x.MP3", false, true},
        {"*.mid;*.mp3", "x.wav", false, false},
        {"", "x", false, false},
        // The recycle bin's name begins with a no-break space, which a list entry loses.
        {"\u00A0Recycle Bin", "\u00A0recycle bin", true, false},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString name = QString::fromUtf8(c.name);
        // A pattern holding ";" is one literal pattern here, so "*.mid;*.mp3" matches nothing.
        EXPECT_EQ(wildcardMatches(pattern, name), c.wildcard) << c.pattern << " ~ " << c.name;
        EXPECT_EQ(ListPattern::anyOf({pattern}).matches(name), c.wildcard)
            << c.pattern << " ~ " << c.name;
        // Built from text, the pattern splits at ";" and trims each entry, which drops the leading
        // no-break space of the last case. An empty pattern matches nothing.
        EXPECT_EQ(ListPattern(pattern).matches(name), c.list) << c.pattern << " ~ " << c.name;
    }
}

// One folder with a file of every kind the filter bar separates, one without a point, hidden
// ones and folders whose names the patterns would take.
class FileListerFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root;

    void SetUp() override {
        root = dir.path();
        // Files of every extension the filter patterns name, a README without a point, and two
        // hidden files. "Folder.mp3" is a folder that "*.mp3" would match by name.
        for (const char* name :
             {"Ballad.SPG", "SUPSET01.LPG", "supset02.lpg", "SUSONG01.LMR", "Waltz.smr",
              "APSET001.LPG", "ASONG001.LMR", "march.apg", "Polka.AMR", "EPSET001.EPG",
              "ESONG001.EMR", "Hymn.epg", "tune.mid", "Track.MP3", "photo.jpg", "README",
              ".hidden.spg", ".profile"})
            writeFile(root + "/" + name, "x");
        QDir().mkpath(root + "/Folder.mp3");
        QDir().mkpath(root + "/Album");
    }
};

TEST_F(FileListerFolder, EveryFilterPatternListsItsFilesInListOrder) {
    // What "*.*" lists: every visible file, README included, sorted without regard to case. Hidden
    // files and folders never appear.
    const QStringList every{"APSET001.LPG", "ASONG001.LMR", "Ballad.SPG",   "EPSET001.EPG",
                            "ESONG001.EMR", "Hymn.epg",     "march.apg",    "photo.jpg",
                            "Polka.AMR",    "README",       "SUPSET01.LPG", "supset02.lpg",
                            "SUSONG01.LMR", "Track.MP3",    "tune.mid",     "Waltz.smr"};
    struct Case {
        const char* pattern;
        QStringList listed;
    } cases[] = {
        {"*.*", every},
        {"*.?pg",
         {"APSET001.LPG", "Ballad.SPG", "EPSET001.EPG", "Hymn.epg", "march.apg", "photo.jpg",
          "SUPSET01.LPG", "supset02.lpg"}},
        {"*.?mr", {"ASONG001.LMR", "ESONG001.EMR", "Polka.AMR", "SUSONG01.LMR", "Waltz.smr"}},
        {"*.mp3", {"Track.MP3"}},
        {"*.mid", {"tune.mid"}},
        {"*.spg;SUPSET*.LPG;SUSONG*.lmr;*.mid;*.mp3",
         {"Ballad.SPG", "SUPSET01.LPG", "supset02.lpg", "SUSONG01.LMR", "Track.MP3", "tune.mid"}},
        {"SU*.lpg;*.spg", {"Ballad.SPG", "SUPSET01.LPG", "supset02.lpg"}},
        {"SU*.lmr;*.smr", {"SUSONG01.LMR", "Waltz.smr"}},
        {"*.apg;APSET*.lpg;ASONG*.lmr;*.amr;*.mid;*.mp3",
         {"APSET001.LPG", "ASONG001.LMR", "march.apg", "Polka.AMR", "Track.MP3", "tune.mid"}},
        {"A*.lpg;*.apg", {"APSET001.LPG", "march.apg"}},
        {"A*.lmr;*.amr", {"ASONG001.LMR", "Polka.AMR"}},
        {"*.epg;*.emr;*.mid;*.mp3",
         {"EPSET001.EPG", "ESONG001.EMR", "Hymn.epg", "Track.MP3", "tune.mid"}},
        {"*.epg", {"EPSET001.EPG", "Hymn.epg"}},
        {"*.emr", {"ESONG001.EMR"}},
        {"*.nothing", {}},
    };
    // Each pattern must list exactly its files in list order. "Folder.mp3" never appears under
    // "*.mp3", and ".hidden.spg" never under "*.spg".
    for (const Case& c : cases)
        EXPECT_EQ(FileLister::files(root, ListPattern(QString::fromLatin1(c.pattern))), c.listed)
            << c.pattern;
}

TEST_F(FileListerFolder, FoldersAreListedWithoutHiddenOnesOrFiles) {
    QDir().mkpath(root + "/.cache");
    QDir().mkpath(root + "/album2");
    // The hidden ".cache" is left out, and "Album" sorts before "album2" by its case-folded name.
    EXPECT_EQ(FileLister::folders(root), (QStringList{"Album", "album2", "Folder.mp3"}));
}

TEST(FileListerOrder, IgnoresLetterCaseFirstThenTakesItIntoAccount) {
    // Names are compared with case folded first, and ties are broken with upper case first: "A1"
    // before "a1", "B" before "b". "a1" comes before "a10" as its prefix. "Été" and "été" fold to
    // a code beyond "z", so they come after "Z", upper case first.
    QStringList names{"b", "B", "a10", "A1", "a1", "\u00C9t\u00E9", "\u00E9t\u00E9", "Z", "_x"};
    FileLister::sortInListOrder(names);
    // Folded, "_" comes before the letters, as it does in code order before the small ones.
    EXPECT_EQ(names, (QStringList{"_x", "A1", "a1", "a10", "B", "b", "Z", "\u00C9t\u00E9",
                                  "\u00E9t\u00E9"}));
}

TEST(FileListerErrors, AFolderThatCannotBeListedGivesItsRunTimeError) {
    QTemporaryDir dir;
    writeFile(dir.path() + "/file", "x");
    struct Case {
        QString folder;
        int number;
    } cases[] = {{dir.path() + "/missing", Err::PathNotFound},
                 {dir.path() + "/file", Err::PathNotFound}};
    for (const Case& c : cases) {
        EXPECT_EQ(errorNumberOf([&] { FileLister::files(c.folder, ListPattern()); }), c.number)
            << c.folder.toStdString();
        // folders has no error number to compare, so only the exception type is checked, for the
        // same two paths.
        EXPECT_THROW(FileLister::folders(c.folder), RuntimeError);
    }
}

}  // namespace
}  // namespace qzn::test
