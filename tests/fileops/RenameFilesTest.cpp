#include <cerrno>

#include "fileops/RenameFixture.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

class RenameFiles : public RenameWindow {
protected:
    // The organ file's bytes with `field` over positions 33 to 47.
    static QByteArray withField(QByteArray bytes, const QByteArray& field) {
        return bytes.replace(32, 15, field);
    }
    QString onComputer(const QString& name) const { return computerFolder + "/" + name; }
};

TEST_F(RenameFiles, StoredNameGoesIntoPositions33To47AndNowhereElse) {
    const QByteArray old = organBytes("S", "STRINGS");
    putOnComputer({"STRINGS.SPG"}, old);
    input.answer("Warm Strings");
    renameVia(w->flbDocs, "STRINGS.SPG", Way::Menu);

    EXPECT_EQ(namesIn(computerFolder), QStringList{"Warm Strings.SPG"});
    const QByteArray now = readFile(onComputer("Warm Strings.SPG"));
    EXPECT_EQ(now.mid(32, 15), QByteArray("Warm Strings   "));
    EXPECT_EQ(now, withField(old, "Warm Strings   "));
    EXPECT_EQ(now.at(47), old.at(47));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(RenameFiles, StoredNameIsWrittenInTheOrgansCodePage) {
    const QByteArray old = organBytes("A", "OLD");
    putOnComputer({"Old.APG"}, old);
    input.answer("Çà et là €");
    renameVia(w->flbDocs, "Old.APG", Way::CtrlN);
    EXPECT_EQ(readFile(onComputer("Çà et là €.APG")),
              withField(old, QByteArray("\xC7\xE0 et l\xE0 \x80     ")));
}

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
        QDir(computerFolder).removeRecursively();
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
    const QByteArray lower = organBytes("S", "lower one");
    const QByteArray upper = organBytes("S", "UPPER ONE");
    const struct {
        const char* chosen;
        const char* other;
        const char* typed;
        const char* renamed;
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
        const bool chosenIsLower = chosen.at(0).isLower();
        writeAt(computerFolder, chosen, chosenIsLower ? lower : upper);
        putOnComputer({other}, chosenIsLower ? upper : lower);
        input.answer(c.typed);
        renameVia(w->flbDocs, chosen, Way::Popup);

        QStringList expected = {other, c.renamed};
        expected.sort();
        EXPECT_EQ(namesIn(computerFolder), expected);
        EXPECT_EQ(readFile(onComputer(other)), chosenIsLower ? upper : lower);
        const QByteArray chosenBytes = chosenIsLower ? lower : upper;
        EXPECT_EQ(readFile(onComputer(c.renamed)),
                  c.field ? withField(chosenBytes, "Warm           ") : chosenBytes);
    }
}

TEST_F(RenameFiles, AFolderOfTheNewNameIsInUse) {
    putOnComputer({"SONG.MP3"});
    QDir().mkpath(computerFolder + "/new.mp3");
    input.answer("NEW");
    tp.messageBox.answer(MsgAnswerCode::Cancel);
    renameVia(w->flbDocs, "SONG.MP3", Way::Menu);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "FILENAME IN USE");
    EXPECT_EQ(namesIn(computerFolder), (QStringList{"SONG.MP3", "new.mp3"}));
}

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

TEST_F(RenameFiles, TheStickIsWrittenOutBeforeTheCommandEnds) {
    FaultyFileSystem fs;
    w->RenameFileSystem = &fs;
    putOnStick({"song.mp3"});
    input.answer("Intro");
    renameVia(w->flbUSB, "song.mp3", Way::CtrlN);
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
