/*
 * Checks the recycle helpers that decide without touching the disk. They cover the name a file
 * takes in the bin, the plan a delete follows, and the folder the tree shows after a folder
 * delete. They also cover the check on a new folder's name and the notice for files not deleted.
 * firstFreeBinName asks a caller's predicate whether a name is taken, and planDelete works from a
 * filled DeleteRequest.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "fileops/core/RecycleNames.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

using namespace recycle;

struct BinNameCase {
    const char* what;
    QString fileName;
    QStringList inTheBin;
    QString expected;
};

// A clash puts "(n)" before the extension with the lowest free n, filling gaps. A name of four or
// more characters has its fourth-last character replaced by a point, so "x.mpeg" becomes "x..peg"
// and "README" becomes "RE.DME". A shorter name stays whole ("ab", "ab(1)"), and so does one whose
// base would be empty ("abcd(1)").
TEST(RecycleNames, EachFileGetsTheFirstFreeNameInTheBin) {
    const BinNameCase cases[] = {
        {"a free name is kept", "SUPSET01.LPG", {}, "SUPSET01.LPG"},
        {"clashes count on without a space",
         "SUPSET01.LPG",
         {"SUPSET01.LPG", "SUPSET01(1).LPG"},
         "SUPSET01(2).LPG"},
        {"a clash in another letter case counts",
         "supset01.lpg",
         {"SUPSET01.LPG"},
         "supset01(1).lpg"},
        {"a gap is filled", "a.txt", {"a.txt", "a(2).txt"}, "a(1).txt"},
        {"a longer extension splits at its last three", "x.mpeg", {}, "x..peg"},
        {"and numbers before them", "x.mpeg", {"x..peg"}, "x.(1).peg"},
        {"a name without a point splits the same", "README", {}, "RE.DME"},
        {"a short name is its own base", "ab", {}, "ab"},
        {"and takes a number at its end", "ab", {"AB"}, "ab(1)"},
        {"an empty base would hide the file", "abcd", {"abcd"}, "abcd(1)"},
    };
    for (const BinNameCase& c : cases) {
        QSet<QString> taken;
        // Taken names are stored case-folded and the predicate folds its argument too, so "AB" in
        // the bin blocks "ab".
        for (const QString& n : c.inTheBin) taken.insert(n.toCaseFolded());
        EXPECT_EQ(
            firstFreeBinName(c.fileName,
                             [&](const QString& n) { return taken.contains(n.toCaseFolded()); }),
            c.expected)
            << c.what;
    }
}

struct PlanCase {
    const char* what;
    DeleteRequest request;
    DeleteKind kind;
    QString folder;
    QStringList names;
    Destination destination;
};

// The active list decides the delete. "dirDocs" deletes the highlighted folder and ignores any
// recorded names. A file list deletes only names recorded for that same list, drops blank or
// space-only entries and repeats, and plans Nothing when none remain. A folder under the stick
// roots goes to the own bin, and other folders go to the system trash.
TEST(RecycleNames, ADeleteActsOnTheActivePaneOnly) {
    const QString docs = "/home/u/Documents";
    const QString stick = "/media/u/STICK";
    const QString organ = stick + "/QUORIN";
    // Every request has the same highlighted folder, stick roots and thumbdrive folder; the
    // computer folder is the documents folder unless a row passes another.
    const auto req = [&](const char* active, const char* recorded, QStringList names,
                         QString computerFolder = QString()) {
        DeleteRequest r;
        r.activeList = active;
        r.highlightedFolder = docs + "/Old Sets";
        r.computerFolder = computerFolder.isEmpty() ? docs : computerFolder;
        r.thumbdriveFolder = organ;
        r.recordedList = recorded;
        r.recordedNames = names;
        r.stickRoots = {stick, organ};
        return r;
    };
    const PlanCase cases[] = {
        {"the tree deletes its highlighted folder",
         req("dirDocs", "flbDocs", {}),
         DeleteKind::Folder,
         docs + "/Old Sets",
         {},
         Destination::SystemTrash},
        {"names recorded in a list never meet the tree's folder",
         req("dirDocs", "flbDocs", {"a.txt", "b.txt"}),
         DeleteKind::Folder,
         docs + "/Old Sets",
         {},
         Destination::SystemTrash},
        {"computer files go to the desktop's trash",
         req("flbDocs", "flbDocs", {"a.txt"}),
         DeleteKind::Files,
         docs,
         {"a.txt"},
         Destination::SystemTrash},
        {"thumbdrive files go to the own bin",
         req("flbUSB", "flbUSB", {"A.LPG", "B.LPG"}),
         DeleteKind::Files,
         organ,
         {"A.LPG", "B.LPG"},
         Destination::OwnBin},
        {"blank entries are passed over",
         req("flbUSB", "flbUSB", {"", "A.LPG", " "}),
         DeleteKind::Files,
         organ,
         {"A.LPG"},
         Destination::OwnBin},
        {"only blank entries name nothing",
         req("flbDocs", "flbDocs", {"", ""}),
         DeleteKind::Nothing,
         docs,
         {},
         Destination::SystemTrash},
        {"no entry names nothing",
         req("flbUSB", "flbUSB", {}),
         DeleteKind::Nothing,
         organ,
         {},
         Destination::SystemTrash},
        {"a record of the other list names nothing here",
         req("flbUSB", "flbDocs", {"a.txt"}),
         DeleteKind::Nothing,
         organ,
         {},
         Destination::SystemTrash},
        {"a name twice is deleted once",
         req("flbDocs", "flbDocs", {"a.txt", "a.txt"}),
         DeleteKind::Files,
         docs,
         {"a.txt"},
         Destination::SystemTrash},
        {"stick files shown on the computer side go to the own bin",
         req("flbDocs", "flbDocs", {"x.mp3"}, stick + "/music"),
         DeleteKind::Files,
         stick + "/music",
         {"x.mp3"},
         Destination::OwnBin},
    };
    for (const PlanCase& c : cases) {
        const DeletePlan plan = planDelete(c.request);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        // For a Nothing plan only the kind is compared; folder, names and destination in such rows
        // are not checked.
        if (c.kind == DeleteKind::Nothing) continue;
        EXPECT_EQ(plan.folder, c.folder) << c.what;
        EXPECT_EQ(plan.names, c.names) << c.what;
        EXPECT_EQ(plan.destination, c.destination) << c.what;
    }
}

// The tree moves to the deleted folder's parent only when it shows that folder or a folder inside
// it, as "/d/Old/Sub" does. Otherwise it stays where it is, and a folder just under the root
// leaves "/".
TEST(RecycleNames, TheTreeMovesUpOnlyWhenItShowsTheFolderGoing) {
    EXPECT_EQ(treeFolderAfterFolderDelete("/d/Old", "/d/Old"), "/d");
    EXPECT_EQ(treeFolderAfterFolderDelete("/d", "/d/Old"), "/d");
    EXPECT_EQ(treeFolderAfterFolderDelete("/d/Old/Sub", "/d/Old"), "/d");
    EXPECT_EQ(treeFolderAfterFolderDelete("/top", "/top"), "/");
}

// An empty name is Empty. "." and ".." are refused, but "..." is usable, and so are spaces and
// accented letters. Either slash, a tab, NUL and the C1 control U+0085 are refused.
TEST(RecycleNames, ANewFolderNameHoldsNoSeparatorOrControlCharacter) {
    const std::pair<QString, FolderNameCheck> cases[] = {
        {"", FolderNameCheck::Empty},
        {"Old Sets", FolderNameCheck::Usable},
        {"Caf\u00e9 2", FolderNameCheck::Usable},
        {"...", FolderNameCheck::Usable},
        {".", FolderNameCheck::Refused},
        {"..", FolderNameCheck::Refused},
        {"a/b", FolderNameCheck::Refused},
        {"a\\b", FolderNameCheck::Refused},
        {"/", FolderNameCheck::Refused},
        {"tab\there", FolderNameCheck::Refused},
        {QString("nul") + QChar(0) + "x", FolderNameCheck::Refused},
        {QString("c1") + QChar(0x85), FolderNameCheck::Refused},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(checkNewFolderName(name), expected) << name.toStdString();
}

// No kept files give a null string. Otherwise a count header is followed by "\r\r" and one line
// per file, joined by "\r" with none at the end. Each line has the quoted name without its folder
// and its reason, with TrashRefused adding its detail in parentheses.
TEST(RecycleNames, TheKeptNoticeNamesEachFileAndWhy) {
    EXPECT_EQ(keptNotice({}), QString());
    EXPECT_EQ(keptNotice({{"/s/A.LPG", KeptReason::CopyFailed, {}},
                          {"/d/b.txt", KeptReason::TrashRefused, "no trash there"},
                          {"/s/C.LPG", KeptReason::RemovalFailed, {}},
                          {"/s/D.LPG", KeptReason::FolderGone, {}}}),
              "4 files were NOT deleted and are still where they were:\r\r"
              "\"A.LPG\": its copy into the Quorin File Manager's Recycle Bin failed\r"
              "\"b.txt\": the Recycle Bin on your Computer did not take it (no trash there)\r"
              "\"C.LPG\": it was copied into the Quorin File Manager's Recycle Bin but could "
              "not be removed from the thumbdrive\r"
              "\"D.LPG\": its folder can no longer be reached");
}

// A reason every file shares is said once, and each file takes a line of its name alone; the
// same reason in other words is not shared.
TEST(RecycleNames, TheKeptNoticeSaysAReasonAllShareOnce) {
    // When every file has the same reason and no detail, the reason goes once into the header, as
    // "their" with a closing point, and each line holds the quoted name alone.
    EXPECT_EQ(keptNotice({{"/s/A.LPG", KeptReason::CopyFailed, {}},
                          {"/s/B.LPG", KeptReason::CopyFailed, {}}}),
              "2 files were NOT deleted and are still where they were: their copy into the "
              "Quorin File Manager's Recycle Bin failed.\r\r\"A.LPG\"\r\"B.LPG\"");
    // The TrashRefused rows differ in their details, so the reason is not shared and each line
    // keeps its own.
    EXPECT_EQ(keptNotice({{"/d/a.txt", KeptReason::TrashRefused, "Permission denied"},
                          {"/d/b.txt", KeptReason::TrashRefused, "No space left on device"}}),
              "2 files were NOT deleted and are still where they were:\r\r"
              "\"a.txt\": the Recycle Bin on your Computer did not take it (Permission denied)\r"
              "\"b.txt\": the Recycle Bin on your Computer did not take it (No space left on "
              "device)");
}

}  // namespace
}  // namespace qzn::test
