
/*
 * Drives Ctrl+P and File Print on the copy window and checks three things: the ListOfPresets.txt
 * written into the preset pool folder, the boxes shown, and state left untouched. Each test queues
 * a message box answer before the key press, because the notice or error box the command shows
 * takes it.
 */
#include "fileops/CopyFixture.h"

namespace qzn::test {
namespace {

constexpr int Ok = MsgAnswerCode::Ok;

const QString kNotice = QStringLiteral(
    "List of Presets Complete\r\rThe file \"ListOfPresets.txt\" is in the Preset Pool folder.");

class PrintPresetPool : public CopyWindow {
protected:
    // The pool folder's name begins with a no-break space, U+00A0, before "Preset Pool".
    QString pool() const { return cm->DocumentsFolder + "/" + QChar(0x00A0) + "Preset Pool"; }
    QString listFile() const { return pool() + "/ListOfPresets.txt"; }
    void pressCtrlP() { QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier); }
};

// Only SPG and APG files are listed: "notes.txt" and the folder "Sub.SPG" are left out. Names are
// sorted by character code, so "Strings (1).SPG" comes before "Strings.SPG" (a space sorts below a
// point) and "bass.APG" comes last. Each name is quoted and ends in CR LF.
TEST_F(PrintPresetPool, CtrlPWritesTheSortedQuotedNamesAndTellsWhere) {
    for (const char* name :
         {"notes.txt", "Strings.SPG", "Strings (1).SPG", "bass.APG", "Organ.SPG"})
        writeFile(pool() + "/" + name, "x");
    QDir().mkpath(pool() + "/Sub.SPG");
    tp.messageBox.answer(Ok);
    pressCtrlP();
    EXPECT_EQ(readFile(listFile()),
              "\"Organ.SPG\"\r\n\"Strings (1).SPG\"\r\n\"Strings.SPG\"\r\n\"bass.APG\"\r\n");
    ASSERT_EQ(boxTitles(), QStringList({"PRINT PRESETS"}));
    EXPECT_EQ(boxText("PRINT PRESETS"), kNotice);
    EXPECT_EQ(tp.messageBox.shown().front().style, 64);

    // Run again, the list file itself among the pool's files: the same bytes.
    tp.messageBox.answer(Ok);
    // The menu item runs the same command; the list file itself is a .txt file, so it never enters
    // the list.
    w->mnuFilePrint->trigger();
    EXPECT_EQ(readFile(listFile()),
              "\"Organ.SPG\"\r\n\"Strings (1).SPG\"\r\n\"Strings.SPG\"\r\n\"bass.APG\"\r\n");
}

// A character the code page lacks becomes one '?' even when it takes two UTF-16 units, as the
// keyboard sign does.
TEST_F(PrintPresetPool, ACharacterTheCodePageLacksIsOneQuestionMark) {
    // U+1F3B9, a keyboard, outside the Basic Multilingual Plane, and a CJK letter inside it.
    writeFile(pool() + "/" + QString::fromUtf8("Keys \xF0\x9F\x8E\xB9.SPG"), "x");
    writeFile(pool() + "/" + QString::fromUtf8("\xE4\xB8\xAD.APG"), "x");
    tp.messageBox.answer(Ok);
    pressCtrlP();
    EXPECT_EQ(readFile(listFile()), "\"Keys ?.SPG\"\r\n\"?.APG\"\r\n");
}

// An existing list is replaced, not appended to: an empty pool leaves the file present and empty.
TEST_F(PrintPresetPool, AnEmptyPoolGivesAnEmptyFile) {
    writeFile(listFile(), "\"Old.SPG\"\r\n");
    tp.messageBox.answer(Ok);
    pressCtrlP();
    EXPECT_TRUE(QFileInfo::exists(listFile()));
    EXPECT_EQ(readFile(listFile()), "");
}

// The print command leaves the copy command's SelectedFiles record exactly as it was.
TEST_F(PrintPresetPool, LeavesCopysRecordAlone) {
    writeFile(pool() + "/Organ.SPG", "x");
    w->SelectedFiles[0] = "3";
    w->SelectedFiles[1] = "kept.SPG";
    tp.messageBox.answer(Ok);
    pressCtrlP();
    EXPECT_EQ(w->SelectedFiles[0], "3");
    EXPECT_EQ(w->SelectedFiles[1], "kept.SPG");
}

// With the pool folder gone, the single box shown starts with "Encountered Err#76". After the
// Ignore answer, the folder is not made again.
TEST_F(PrintPresetPool, AMissingPoolFolderGoesToTheErrorBoxAndWritesNothing) {
    QDir(pool()).removeRecursively();
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    pressCtrlP();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith("Encountered Err#76"));
    EXPECT_FALSE(QFileInfo::exists(pool()));
}

}  // namespace
}  // namespace qzn::test
