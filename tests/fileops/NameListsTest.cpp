/*
 * Checks how name lists are built from a folder's files and how the preset pool list turns names
 * into bytes. folderNameList gives one list per kind of file, presets or recordings; in each case
 * here it starts with an empty entry and sorts the rest by character code.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fileops/core/NameLists.h"
#include "fileops/core/PresetPoolList.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

using namespace namelists;

// Ordinal order puts 'Z' (90) before 'b' (98) and a space (32) before a point (46), so "Bass
// (1).SPG" sorts ahead of "Bass.APG".
TEST(FolderNameList, SortsTheKindsNamesByCharacterCode) {
    const struct {
        const char* what;
        QStringList files;
        QStringList presets;
        QStringList recordings;
    } cases[] = {
        {"presets of the three series",
         {"Strings.SPG", "Bass.EPG", "Bass.APG", "Song.AMR"},
         {"", "Bass.APG", "Bass.EPG", "Strings.SPG"},
         {"", "Song.AMR"}},
        {"upper case first, space before point",
         {"bass.SPG", "Zither.SPG", "Bass.APG", "Bass (1).SPG"},
         {"", "Bass (1).SPG", "Bass.APG", "Zither.SPG", "bass.SPG"},
         {""}},
        {"extensions in any case, other files left out",
         {"low.spg", "Tune.emr", "notes.txt", "SUPSET01.LPG", "old_#2.SMR"},
         {"", "low.spg"},
         {"", "Tune.emr", "old_#2.SMR"}},
        {"an empty folder", {}, {""}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // Each case writes into a fresh temporary folder, and only the names matter, not the
        // contents.
        for (const QString& name : c.files) writeFile(dir.path() + "/" + name, "x");
        // A name joins a kind's list only when its extension is one of that kind's, in any letter
        // case, so notes.txt and SUPSET01.LPG fit neither.
        EXPECT_EQ(folderNameList(dir.path(), presetExtensions()), c.presets);
        EXPECT_EQ(folderNameList(dir.path(), recordingExtensions()), c.recordings);
    }
}

TEST(FolderNameList, HasNoCapOnItsLength) {
    QTemporaryDir dir;
    // The four-digit padding makes character-code order match numeric order, so P0799 is the 801st
    // entry, after the empty one.
    for (int i = 0; i < 800; ++i)
        writeFile(dir.path() + QStringLiteral("/P%1.SPG").arg(i, 4, 10, QChar('0')), "x");
    const QStringList names = folderNameList(dir.path(), presetExtensions());
    ASSERT_EQ(names.size(), 801);
    EXPECT_EQ(names[800], "P0799.SPG");
}

TEST(FolderNameList, GivesNoNamesForAMissingFolder) {
    // An unreadable folder still yields the lone empty entry.
    EXPECT_EQ(folderNameList("/nonexistent/folder", presetExtensions()), QStringList({""}));
}

TEST(PresetPoolList, ListsQuotedNamesWithoutTextFiles) {
    const struct {
        const char* what;
        QStringList files;
        QByteArray bytes;
    } cases[] = {
        {"text files left out",
         {"notes.txt", "ListOfPresets.txt", "Organ.SPG", "ATXT"},
         "\"Organ.SPG\"\r\n"},
        {"clash names before their plain form",
         {"Strings.SPG", "Strings (1).SPG"},
         "\"Strings (1).SPG\"\r\n\"Strings.SPG\"\r\n"},
        {"Windows-1252 bytes, ? for the rest",
         {"Caf\u00e9 \u20ac.SPG", "\u4e2d.APG"},
         "\"Caf\xe9 \x80.SPG\"\r\n\"?.APG\"\r\n"},
        {"an empty pool", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Text files are dropped, then each name is quoted, ended with CRLF and encoded in
        // Windows-1252 with ? for what it lacks.
        EXPECT_EQ(presetpool::listFileBytes(presetpool::listedNames(c.files)), c.bytes);
    }
}

}  // namespace
}  // namespace qzn::test
