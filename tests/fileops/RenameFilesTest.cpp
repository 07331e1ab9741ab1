/*
 * Drives File > Rename through the main window and through the renaming functions, checking that
 * an organ file's fifteen-byte stored-name field is rewritten along with its file name, that every
 * other byte and every other entry stays as it was, and that a failed rename leaves the file
 * whole. The window tests script the input box and message box, pick the entry, and start the
 * command by menu, popup or Ctrl+N. They then read the folder back from disk. The lower tests call
 * renaming::renameWithStoredName directly over one of three file systems: the real one, a
 * FoldingFileSystem that finds names in any letter case as a FAT stick does, or one with planned
 * faults. Each looped case wipes the computer folder first, so no case sees another case's files.
 */
#include <cerrno>

#include "fileops/RenameFiles.h"
#include "fileops/RenameFixture.h"
#include "fileops/RenameFoldingFileSystem.h"
#include "fileops/core/RenameRules.h"
#include "platform/files/core/SafeFileOps.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// Rename fixture over RenameWindow, adding a helper that builds an organ file with a given
// stored-name field and a helper that gives an entry's full path in the computer folder.
class RenameFiles : public RenameWindow {
protected:
    // The organ file's bytes with `field` over positions 33 to 47.
    static QByteArray withField(QByteArray bytes, const QByteArray& field) {
        // Offset 32 with length 15 covers positions 33 to 47 counted from one. The file keeps its
        // length only when `field` is exactly 15 bytes.
        return bytes.replace(32, 15, field);
    }
    QString onComputer(const QString& name) const { return computerFolder + "/" + name; }
};

// "Warm Strings" has 12 characters, so the field is padded with 3 spaces to 15. Comparing the
// whole file with withField proves that no byte outside the field changed.
TEST_F(RenameFiles, StoredNameGoesIntoPositions33To47AndNowhereElse) {
    const QByteArray old = organBytes("S", "STRINGS");
    putOnComputer({"STRINGS.SPG"}, old);
    input.answer("Warm Strings");
    renameVia(w->flbDocs, "STRINGS.SPG", Way::Menu);

    EXPECT_EQ(namesIn(computerFolder), QStringList{"Warm Strings.SPG"});
    const QByteArray now = readFile(onComputer("Warm Strings.SPG"));
    EXPECT_EQ(now.mid(32, 15), QByteArray("Warm Strings   "));
    EXPECT_EQ(now, withField(old, "Warm Strings   "));
    // Index 47 is the byte just past the field, so a field written one byte too long would show
    // here.
    EXPECT_EQ(now.at(47), old.at(47));
    // A rename that succeeds shows no message box at all.
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

// The file name keeps the typed Unicode spelling, while the field holds the same 10 characters as
// one code-page byte each, followed by 5 spaces.
TEST_F(RenameFiles, StoredNameIsWrittenInTheOrgansCodePage) {
    const QByteArray old = organBytes("A", "OLD");
    putOnComputer({"Old.APG"}, old);
    input.answer("Çà et là €");
    renameVia(w->flbDocs, "Old.APG", Way::CtrlN);
    EXPECT_EQ(readFile(onComputer("Çà et là €.APG")),
              withField(old, QByteArray("\xC7\xE0 et l\xE0 \x80     ")));
}

// An .SPG name would get the stored-name prompt, but the window reads the bytes first. Without the
// marker at its place, it asks for a plain file name and copies the bytes unchanged.
TEST_F(RenameFiles, FileWithAStoredNameExtensionButNoOrganMarkerOnlyChangesItsName) {
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"plain text", "a letter, not a preset"},
        {"too short", organBytes("S", "OLD").left(47)},
        {"marker elsewhere", QByteArray("QORIN") + QByteArray(60, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Resets the folder so that each case starts with a single STRINGS.SPG.
        QDir(computerFolder).removeRecursively();
        // Cleared so that the size check counts only this case's input box.
        input.asked.clear();
        putOnComputer({"STRINGS.SPG"}, c.bytes);
        input.answer("New");
        renameVia(w->flbDocs, "STRINGS.SPG", Way::Menu);
        ASSERT_EQ(input.asked.size(), 1u);
        EXPECT_EQ(input.asked[0].prompt,
                  "Enter a new FILE NAME (18 Characters MAX) for \"STRINGS.SPG\".");
        EXPECT_EQ(namesIn(computerFolder), QStringList{"New.SPG"});
        EXPECT_EQ(readFile(onComputer("New.SPG")), c.bytes);
    }
}

// Two entries that differ only in letter case: the one the user chose is renamed, the other
// stays as it was, byte for byte.
TEST_F(RenameFiles, OfTwoEntriesDifferingOnlyInCaseTheChosenOneIsRenamed) {
    // The two files get different stored names, so their bytes tell which entry was renamed.
    const QByteArray lower = organBytes("S", "lower one");
    const QByteArray upper = organBytes("S", "UPPER ONE");
    const struct {
        const char* chosen;
        const char* other;
        const char* typed;
        const char* renamed;
        // Whether the renamed file's stored name is rewritten. The numbered .LPG cases go through
        // the number rule and keep their bytes.
        bool field;
    } cases[] = {
        {"strings.spg", "STRINGS.SPG", "Warm", "Warm.SPG", true},
        {"STRINGS.SPG", "strings.spg", "Warm", "Warm.SPG", true},
        {"supset05.lpg", "SUPSET05.LPG", "7", "SUPSET07.LPG", false},
        {"SUPSET05.LPG", "supset05.lpg", "7", "SUPSET07.LPG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        QDir(computerFolder).removeRecursively();
        const QString chosen = c.chosen, other = c.other;
        // The first letter's case decides which bytes the chosen entry holds and which the other
        // entry holds.
        const bool chosenIsLower = chosen.at(0).isLower();
        writeAt(computerFolder, chosen, chosenIsLower ? lower : upper);
        // Called second, because putOnComputer also points the list at the folder and refreshes
        // it, so both spellings are listed.
        putOnComputer({other}, chosenIsLower ? upper : lower);
        input.answer(c.typed);
        renameVia(w->flbDocs, chosen, Way::Popup);

        // The typed "7" gives SUPSET07.LPG in upper case, whatever the spelling of the chosen
        // entry.
        QStringList expected = {other, c.renamed};
        expected.sort();
        EXPECT_EQ(namesIn(computerFolder), expected);
        // The entry that was not chosen must keep its own name and bytes.
        EXPECT_EQ(readFile(onComputer(other)), chosenIsLower ? upper : lower);
        const QByteArray chosenBytes = chosenIsLower ? lower : upper;
        EXPECT_EQ(readFile(onComputer(c.renamed)),
                  c.field ? withField(chosenBytes, "Warm           ") : chosenBytes);
    }
}

// A change of letter case alone gives the file its new spelling and stored name, also where
// the folder finds the file itself under the new spelling, as on a FAT stick.
TEST_F(RenameFiles, ALetterCaseChangeRenamesTheFileItself) {
    const QByteArray preset = organBytes("S", "Piano");
    const struct {
        const char* label;
        bool folding;
        const char* from;
        const char* to;
    } cases[] = {
        {"FAT, to upper case", true, "Piano.SPG", "PIANO.SPG"},
        {"FAT, to mixed case", true, "piano.spg", "Piano.SPG"},
        {"FAT, the extension only", true, "Piano.spg", "Piano.SPG"},
        {"case-sensitive folder", false, "Piano.SPG", "PIANO.SPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(computerFolder).removeRecursively();
        writeAt(computerFolder, c.from, preset);
        writeAt(computerFolder, "SUPSET01.LPG", "another file");
        // Stands for the FAT stick. On it, the new spelling finds the file itself, so the rename
        // cannot rely on a plain no-replace.
        FoldingFileSystem folding;
        FileSystem& fs = c.folding ? folding : realFileSystem();
        // Everything before the first point: "PIANO.SPG" gives "PIANO", 5 letters, hence the 10
        // padding spaces expected below.
        const QString typed = QString(c.to).section(u'.', 0, 0);
        // A thrown RuntimeError is turned into a test failure that carries its description, so the
        // state check below still runs.
        try {
            renaming::renameWithStoredName(computerFolder, c.from, c.to,
                                           renaming::storedNameField(typed), fs);
        } catch (const RuntimeError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        // Only the new spelling, with its new field, and the untouched second file may remain.
        EXPECT_EQ(stateOf(computerFolder),
                  (QMap<QString, QByteArray>{
                      {c.to, withField(preset, typed.toLatin1() + QByteArray(10, ' '))},
                      {"SUPSET01.LPG", "another file"}}));
    }
}

// The new name is refused when any entry other than the file itself bears it in any letter
// case, whichever of the two variants the folder lists first.
TEST_F(RenameFiles, ANameHeldByAnotherCaseVariantIsNeverGiven) {
    const QByteArray lower = organBytes("S", "lower one");
    const QByteArray upper = organBytes("S", "UPPER ONE");
    const struct {
        const char* madeFirst;
        const char* madeSecond;
        const char* renamed;
    } cases[] = {
        {"strings.spg", "STRINGS.SPG", "strings.spg"},
        {"STRINGS.SPG", "strings.spg", "strings.spg"},
        {"strings.spg", "STRINGS.SPG", "STRINGS.SPG"},
        {"STRINGS.SPG", "strings.spg", "STRINGS.SPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("renaming ") + c.renamed + ", made first " + c.madeFirst);
        QDir(computerFolder).removeRecursively();
        // Both spellings exist at once on the case-sensitive real folder. Their first letter picks
        // their bytes.
        writeAt(computerFolder, c.madeFirst, QString(c.madeFirst).at(0).isLower() ? lower : upper);
        writeAt(computerFolder, c.madeSecond,
                QString(c.madeSecond).at(0).isLower() ? lower : upper);
        // Snapshot taken before the call, so a refused rename can be shown to change nothing.
        const QMap<QString, QByteArray> before = stateOf(computerFolder);
        try {
            // "Strings.SPG" would be a third case variant. It is refused whichever existing
            // variant is renamed.
            renaming::renameWithStoredName(computerFolder, c.renamed, "Strings.SPG",
                                           renaming::storedNameField("Strings"), realFileSystem());
            ADD_FAILURE() << "a third case variant was made";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), Err::FileAlreadyExists);
        }
        EXPECT_EQ(stateOf(computerFolder), before);
    }
}

// Each failure of a change of letter case on a FAT stick leaves the file whole: under its old
// name when the steps could be undone, or where the box says it is.
TEST_F(RenameFiles, AFailedLetterCaseChangeLeavesTheFileWhole) {
    const QByteArray preset = organBytes("S", "Piano");
    // What PIANO.SPG holds when the copy has taken the new name: the preset with its field
    // rewritten.
    const QByteArray renamed = withField(preset, "PIANO          ");
    // The file system's calls: the first try of the new name, which finds the file itself; the
    // file stepping aside; the copy taking the new name; the file's way back. The first flush
    // is the copy's, the second the folder's.
    const struct {
        const char* label;
        std::vector<std::pair<Op, int>> failing;
        QString leftAs;  // "" when the old name is given back
    } cases[] = {
        {"stepping aside", {{Op::RenameNoReplace, 2}}, ""},
        {"taking the new name", {{Op::RenameNoReplace, 3}}, ""},
        {"taking the new name and the way back",
         {{Op::RenameNoReplace, 3}, {Op::RenameNoReplace, 4}},
         "parked"},
        {"flushing the folder", {{Op::Fsync, 2}}, ""},
        {"removing the old file", {{Op::Unlink, 1}}, ""},
        {"removing the old file and the new name", {{Op::Unlink, 1}, {Op::Unlink, 2}}, "both"},
        {"removing the old file, the way back",
         {{Op::Unlink, 1}, {Op::RenameNoReplace, 4}},
         "parked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(computerFolder).removeRecursively();
        writeAt(computerFolder, "Piano.SPG", preset);
        FoldingFileSystem fs;
        // Each pair makes the n-th call of that operation fail with EIO.
        for (const auto& [op, n] : c.failing) fs.failNth(op, n, EIO);
        QString text;
        try {
            renaming::renameWithStoredName(computerFolder, "Piano.SPG", "PIANO.SPG",
                                           renaming::storedNameField("PIANO"), fs);
            ADD_FAILURE() << "the failure was not reported";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), Err::DeviceIOError);
            text = e.description();
        }
        // Every planned failure was reached, so each case really broke the step it names.
        EXPECT_EQ(fs.nthFailuresDone(), static_cast<int>(c.failing.size()));
        const QMap<QString, QByteArray> left = stateOf(computerFolder);
        // The old name was given back, and the message must not claim the file was left elsewhere.
        if (c.leftAs.isEmpty()) {
            EXPECT_EQ(left, (QMap<QString, QByteArray>{{"Piano.SPG", preset}}));
            EXPECT_FALSE(text.contains("left as")) << text.toStdString();
            continue;
        }
        // The parked file is the old one, whole, under a name no clean-up removes.
        ASSERT_FALSE(left.contains("Piano.SPG"));
        // The parked file is the one entry that is not PIANO.SPG.
        QString parked;
        for (auto it = left.begin(); it != left.end(); ++it)
            if (it.key() != "PIANO.SPG") parked = it.key();
        EXPECT_FALSE(parked.isEmpty());
        EXPECT_FALSE(isCopyTemporaryName(parked)) << parked.toStdString();
        EXPECT_EQ(left.value(parked), preset);
        // Both the parked old file and the finished copy survive, and the message names both.
        if (c.leftAs == "both") {
            EXPECT_EQ(left, (QMap<QString, QByteArray>{{parked, preset}, {"PIANO.SPG", renamed}}));
            EXPECT_TRUE(text.endsWith(
                QStringLiteral("(the file is left as \"%1\" and as \"PIANO.SPG\")").arg(parked)))
                << text.toStdString();
        } else {
            EXPECT_EQ(left, (QMap<QString, QByteArray>{{parked, preset}}));
            EXPECT_TRUE(text.endsWith(QStringLiteral("(the file is left as \"%1\")").arg(parked)))
                << text.toStdString();
        }
    }
}

TEST_F(RenameFiles, AFolderOfTheNewNameIsInUse) {
    putOnComputer({"SONG.MP3"});
    // The folder's lower-case name differs from NEW.MP3 only in case. It still counts as taken, so
    // the in-use box appears, and cancelling it renames nothing.
    QDir().mkpath(computerFolder + "/new.mp3");
    input.answer("NEW");
    tp.messageBox.answer(MsgAnswerCode::Cancel);
    renameVia(w->flbDocs, "SONG.MP3", Way::Menu);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "FILENAME IN USE");
    EXPECT_EQ(namesIn(computerFolder), (QStringList{"SONG.MP3", "new.mp3"}));
}

// With the folder tree active, the command returns before asking anything.
TEST_F(RenameFiles, FromTheFolderTreeNothingIsRenamed) {
    putOnComputer({"SUPSET05.LPG"});
    click(w->flbDocs, "SUPSET05.LPG");
    clickTreeEntry(computerFolder);
    ASSERT_EQ(cm->ActiveListName, "dirDocs");
    w->mnuFileRename->trigger();
    EXPECT_TRUE(input.asked.empty());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(namesIn(computerFolder), QStringList{"SUPSET05.LPG"});
}

TEST_F(RenameFiles, WaitsWhileAnotherCommandRuns) {
    putOnComputer({"SUPSET05.LPG"});
    click(w->flbDocs, "SUPSET05.LPG");
    {
        // The guard keeps another command running until the end of this block.
        const BusyGuard copying(*cm);
        // Held with every command's control while the other command runs; its popup item
        // reaches the command, which waits all the same.
        EXPECT_FALSE(w->mnuFileRename->isEnabled());
        w->mnuFileRename->trigger();
        choose = "Rename";
        rightPress(w->flbDocs, "SUPSET05.LPG");
    }
    EXPECT_TRUE(input.asked.empty());
}

// The counting file system stands in for the rename's file calls. A rename on the stick makes
// exactly one no-replace rename and one file-system sync.
TEST_F(RenameFiles, TheStickIsWrittenOutBeforeTheCommandEnds) {
    FaultyFileSystem fs;
    w->RenameFileSystem = &fs;
    putOnStick({"song.mp3"});
    input.answer("Intro");
    renameVia(w->flbUSB, "song.mp3", Way::CtrlN);
    // The typed extensionless "Intro" gets the file's own extension upper-cased.
    EXPECT_EQ(namesIn(usbFolder), QStringList{"Intro.MP3"});
    EXPECT_EQ(fs.calls(Op::SyncFileSystem), 1);
    EXPECT_EQ(fs.calls(Op::RenameNoReplace), 1);

    // An answer that renames nothing writes nothing out.
    input.answer("");
    tp.messageBox.answer(MsgAnswerCode::Ok);
    renameVia(w->flbUSB, "Intro.MP3", Way::Menu);
    EXPECT_EQ(fs.calls(Op::SyncFileSystem), 1);
}

}  // namespace
}  // namespace qzn::test
