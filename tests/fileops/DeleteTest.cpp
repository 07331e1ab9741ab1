/*
 * Tests drive the window's Delete, Empty Bin and New Folder commands through the DeleteWindow
 * fixture, scripting the answers of tp.messageBox and tp.inputBox and then reading back what those
 * boxes were shown. Files on the thumb drive side go into the program's own recycle bin under free
 * bin names, while computer files go through tp.trash, which records the paths it moved and
 * refuses any path put in its refuse set, or hands them on to the real desktop trash. Each test
 * checks the question's title, style and text, what is left on disk and in the bin, any notice
 * naming kept files, and the progress bar, status panel and cursor state afterwards. A busy
 * command manager is expected to block a second command until it is done.
 */
#include <QCursor>
#include <QDir>
#include <QGuiApplication>

#include "fileops/DeleteFixture.h"
#include "fileops/core/RecycleNames.h"
#include "platform/files/Trash.h"
#include "support/TrashListing.h"

namespace qzn::test {
namespace {

using Delete = DeleteWindow;

// The question text used whenever more than one file is selected, as the two files here are; a
// single file gets a text naming it instead.
const QString kSeveralText = "Please confirm you want to delete 2 files?";

TEST_F(Delete, ThumbdriveFilesMoveIntoTheOwnBinUnderTheirBinNames) {
    // The bin already holds SUPSET01.LPG and SUPSET01(1).LPG, so the deleted SUPSET01.LPG must
    // land as SUPSET01(2).LPG and leave the older copies untouched.
    writeAt(recycleBin(), "SUPSET01.LPG", "older one");
    writeAt(recycleBin(), "SUPSET01(1).LPG", "older two");
    // y.txt stays unselected, so it shows that only the selected names leave the stick.
    stickFiles({{"SUPSET01.LPG", organBytes("S", "Strings")}, {"x.mpeg", "film"}, {"y.txt", "y"}});
    tp.messageBox.answer(MsgAnswerCode::Yes);

    select(w->flbUSB, {"SUPSET01.LPG", "x.mpeg"});
    fileDelete();

    // Several files are confirmed with one question, not one per file.
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "DELETE FILE");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 308);
    EXPECT_EQ(tp.messageBox.shown()[0].text, kSeveralText);
    EXPECT_EQ(namesIn(usbFolder), QStringList({"y.txt"}));
    EXPECT_EQ(inTheBin(),
              QStringList({"SUPSET01(1).LPG", "SUPSET01(2).LPG", "SUPSET01.LPG", "x..peg"}));
    // The file that was deleted keeps its bytes under its new bin name, while the older bin file
    // keeps its own.
    EXPECT_EQ(readFile(recycleBin() + "/SUPSET01(2).LPG"), organBytes("S", "Strings"));
    EXPECT_EQ(readFile(recycleBin() + "/SUPSET01.LPG"), "older one");
    EXPECT_EQ(readFile(recycleBin() + "/x..peg"), "film");
    // Stick files never reach the desktop trash; they stay within the stick's own bin.
    EXPECT_TRUE(trashed().isEmpty());
    // The lists show what is left, and the record names nothing deleted.
    EXPECT_EQ(w->flbUSB->ListCount(), 1);
    // After the run the selection record is emptied, the progress bar is hidden, the status panel
    // is blank, the override cursor is popped and the manager is no longer busy.
    EXPECT_EQ(w->SelectedFileCount, 0);
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(panel1(), "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(cm->busy());
}

// Each way the user gives File > Delete, on one computer file.
TEST_F(Delete, EveryWayInAsksAboutTheOneFileAndTrashesIt) {
    // The four gestures that start File > Delete on the computer list: menu, Delete key, popup
    // entry and the full stop key.
    enum class Way { Menu, DeleteKey, Popup, FullStop };
    for (Way way : {Way::Menu, Way::DeleteKey, Way::Popup, Way::FullStop}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The list is filled again on each pass because the previous pass deleted a.txt.
        fillComputerList({"a.txt", "b.txt"});
        // The records are cleared on each pass so that every gesture's assertions see only its own
        // question and its own trash move.
        tp.messageBox.clear();
        tp.trash.moved.clear();
        tp.messageBox.answer(MsgAnswerCode::Yes);
        click(w->flbDocs, "a.txt");
        switch (way) {
            case Way::Menu:
                fileDelete();
                break;
            case Way::DeleteKey:
                QTest::keyClick(w->flbDocs, Qt::Key_Delete);
                break;
            case Way::Popup:
                // Names the popup entry that the right press below picks.
                choose = "Delete";
                rightPress(w->flbDocs, "a.txt");
                break;
            case Way::FullStop:
                QTest::keyClick(w->flbDocs, Qt::Key_Period);
                break;
        }
        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].title, "DELETE FILE");
        EXPECT_EQ(tp.messageBox.shown()[0].style, 308);
        EXPECT_EQ(tp.messageBox.shown()[0].text,
                  "Please confirm you want to delete the file...\r\ra.txt");
        // Computer files go to the trash under their full path rather than into the program's bin.
        EXPECT_EQ(trashed(), QStringList({cm->DocumentsFolder + "/a.txt"}));
        EXPECT_FALSE(QFileInfo::exists(cm->DocumentsFolder + "/a.txt"));
        // The deleted name is gone from the list, which has been refreshed.
        EXPECT_EQ(rowOf(w->flbDocs, "a.txt"), -1);
    }
}

// With one file answered No, the lists are still refreshed: new.txt, written after the click,
// shows up in the list.
TEST_F(Delete, OneFileAnsweredNoStaysAndTheListsAreRefreshed) {
    fillComputerList({"a.txt"});
    tp.messageBox.answer(MsgAnswerCode::No);
    click(w->flbDocs, "a.txt");
    writeAt(cm->DocumentsFolder, "new.txt", "n");
    fileDelete();
    EXPECT_TRUE(QFileInfo::exists(cm->DocumentsFolder + "/a.txt"));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_GE(rowOf(w->flbDocs, "new.txt"), 0);
}

TEST_F(Delete, SeveralFilesAnsweredNoStayAndTheListsAreLeftAlone) {
    stickFiles({{"A.LPG", "a"}, {"B.LPG", "b"}});
    tp.messageBox.answer(MsgAnswerCode::No);
    select(w->flbUSB, {"A.LPG", "B.LPG"});
    writeAt(usbFolder, "new.txt", "n");
    fileDelete();
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(namesIn(usbFolder), QStringList({"A.LPG", "B.LPG", "new.txt"}));
    EXPECT_TRUE(inTheBin().isEmpty());
    EXPECT_EQ(rowOf(w->flbUSB, "new.txt"), -1);
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The first delete empties the selection record, so a second Delete key press finds no names and
// asks nothing.
TEST_F(Delete, ASecondDeleteFindsNothingLeftToDelete) {
    stickFiles({{"A.LPG", "a"}, {"B.LPG", "b"}, {"C.LPG", "c"}});
    tp.messageBox.answer(MsgAnswerCode::Yes);
    select(w->flbUSB, {"A.LPG", "B.LPG"});
    fileDelete();
    tp.messageBox.clear();
    QTest::keyClick(w->flbUSB, Qt::Key_Delete);
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(namesIn(usbFolder), QStringList({"C.LPG"}));
    EXPECT_EQ(inTheBin(), QStringList({"A.LPG", "B.LPG"}));
}

// The record is edited after selecting, so the delete goes by the record and not by the list's
// highlight.
TEST_F(Delete, BlankEntriesOfTheRecordNameNoFile) {
    stickFiles({{"A.LPG", "a"}, {"B.LPG", "b"}});
    select(w->flbUSB, {"A.LPG", "B.LPG"});
    // Blanking this entry leaves one named file, so the single-file question is used and names
    // B.LPG, while A.LPG stays on the stick.
    w->SelectedFiles[1].clear();
    tp.messageBox.answer(MsgAnswerCode::Yes);
    fileDelete();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].text,
              "Please confirm you want to delete the file...\r\rB.LPG");
    EXPECT_EQ(namesIn(usbFolder), QStringList({"A.LPG"}));
    EXPECT_EQ(inTheBin(), QStringList({"B.LPG"}));
    // A blank entry is not read as the stick folder itself, so the folder survives.
    EXPECT_TRUE(QDir(usbFolder).exists());
}

// The computer list is filled too, so the progress only counts the two selected stick files.
TEST_F(Delete, EachFileShowsItsProgressUnderTheHourglass) {
    stickFiles({{"A.LPG", "a"}, {"B.LPG", "b"}});
    fillComputerList({"c.txt", "d.txt"});
    QStringList seen;
    // The answer callback runs while the question is open, so it can see the state set up before
    // any file is moved.
    tp.messageBox.answer([&] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        seen << QString("asked %1/%2 %3 %4")
                    .arg(w->pbarMain->value())
                    .arg(w->pbarMain->maximum())
                    .arg(w->pbarMain->isVisible())
                    .arg(pointer && pointer->shape() == Qt::WaitCursor);
        // Each file's step shows itself before the next one is taken.
        QObject::connect(w->pbarMain, &QProgressBar::valueChanged, w.get(),
                         [&](int) { seen << panel1() + QString(" %1").arg(w->pbarMain->value()); });
        // By the time of the question the bar reads 0 of 2, is visible and the wait cursor is up;
        // each valueChanged then records the status panel with the step it reached, 1 and then 2.
        return MsgAnswerCode::Yes;
    });
    select(w->flbUSB, {"A.LPG", "B.LPG"});
    fileDelete();
    EXPECT_EQ(seen, QStringList({"asked 0/2 1 1", "Recycling file \"A.LPG\" 1",
                                 "Recycling file \"B.LPG\" 2"}));
    // Once done, the bar is hidden and the panel cleared again.
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_EQ(panel1(), "");
}

// What is clicked while a delete runs (its events are let through) changes neither the
// side, the folder nor the names the user confirmed.
TEST_F(Delete, ClicksDuringTheRunChangeNothingItDeletes) {
    // C.LPG stays unselected, so it shows that only the confirmed names go.
    stickFiles({{"A.LPG", "a"}, {"B.LPG", "b"}, {"C.LPG", "c"}});
    fillComputerList({"x.txt", "y.txt"});
    tp.messageBox.answer([&] {
        // A zero-delay timer fires once the run lets events through after the answer, and it tries
        // to select and delete two computer files in the middle of the run.
        QTimer::singleShot(0, [&] {
            select(w->flbDocs, {"x.txt", "y.txt"});
            QTest::keyClick(w->flbDocs, Qt::Key_Delete);  // waits: the program is busy
        });
        return MsgAnswerCode::Yes;
    });
    select(w->flbUSB, {"A.LPG", "B.LPG"});
    fileDelete();
    // Only the one question was shown: the Delete pressed during the run asked nothing, and x.txt
    // is still there.
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(namesIn(usbFolder), QStringList({"C.LPG"}));
    EXPECT_EQ(inTheBin(), QStringList({"A.LPG", "B.LPG"}));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(cm->DocumentsFolder + "/x.txt"));
}

// BusyGuard marks the manager busy for its block only; while it holds, the menu entry is off and
// the Delete key does nothing.
TEST_F(Delete, ADeleteWaitsWhileAnotherCommandRuns) {
    fillComputerList({"a.txt"});
    click(w->flbDocs, "a.txt");
    {
        BusyGuard busy(*cm);
        EXPECT_FALSE(w->mnuFileDelete->isEnabled());
        QTest::keyClick(w->flbDocs, Qt::Key_Delete);
    }
    // Releasing the guard does not replay the key press that was ignored.
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_TRUE(QFileInfo::exists(cm->DocumentsFolder + "/a.txt"));
}

// The trash refuses only b.txt, so a.txt and c.txt are still trashed in their order, and a second
// box with the same title reports b.txt.
TEST_F(Delete, AFileTheTrashRefusesStaysAndTheNoticeSaysWhy) {
    fillComputerList({"a.txt", "b.txt", "c.txt"});
    tp.trash.refuse.insert(cm->DocumentsFolder + "/b.txt");
    // The first answer confirms the delete and the second dismisses the notice.
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    select(w->flbDocs, {"a.txt", "b.txt", "c.txt"});
    fileDelete();
    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    // The notice gives the count, then each kept name in quotes with the reason the trash gave.
    EXPECT_EQ(tp.messageBox.shown()[1].text,
              "1 files were NOT deleted and are still where they were:\r\r"
              "\"b.txt\": the Recycle Bin on your Computer did not take it (the trash refused "
              "it)");
    // The kept file still holds the "x" that the list's files are made with.
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/b.txt"), "x");
    EXPECT_EQ(trashed(),
              QStringList({cm->DocumentsFolder + "/a.txt", cm->DocumentsFolder + "/c.txt"}));
}

// ---- The desktop's own trash ---------------------------------------------------------------

// Delete through the real desktop trash, in the test program's own home.
class DeleteToDesktopTrash : public DeleteWindow {
protected:
    // The real desktop trash, to which tp.trash passes each move in these tests.
    DesktopTrash desktopTrash;
    // The home trash folder the desktop trash uses, read once when the fixture is made.
    QString trashFolder = DesktopTrash::homeTrashFolder();

    void SetUp() override {
        DeleteWindow::SetUp();
        // The trash has to sit under the test's own XDG_DATA_HOME; if it does not, the test stops
        // before anything is moved.
        ASSERT_EQ(trashFolder, qEnvironmentVariable("XDG_DATA_HOME") + "/Trash");
        // Leftovers from an earlier run are removed so the listing shows only this test's files.
        removeTrash();
        // Moves still pass through tp.trash, which hands them on here.
        tp.trash.passTo = &desktopTrash;
    }
    void TearDown() override {
        removeTrash();
        DeleteWindow::TearDown();
    }
    void removeTrash() {
        // The trash path may be a plain file, as one test makes it, so both cases are removed.
        if (QFileInfo(trashFolder).isDir())
            QDir(trashFolder).removeRecursively();
        else
            QFile::remove(trashFolder);
    }
};

// What Delete trashed, the desktop's trash clients list under the paths the files came from,
// and take back byte for byte, whatever characters the names hold.
TEST_F(DeleteToDesktopTrash, ItsClientsListEachFileWithItsPathAndRestoreItsBytes) {
    // The names hold percent signs, a percent followed by hex digits, a hash sign and letters
    // outside ASCII, all of which have to survive the trash's record of where each file came from.
    const QStringList names = {"100% mix.txt", "100%41.txt", "Lead #3.SPG", "Prélude Ä.SPG"};
    QMap<QByteArray, QByteArray> bytesOf;
    for (const QString& name : names) {
        // Each file holds its name plus a NUL and a 0xFF byte, so its contents are distinct and
        // are not plain text.
        const QByteArray bytes = name.toUtf8() + QByteArray("\0\xff", 2);
        writeAt(cm->DocumentsFolder, name, bytes);
        // The map is keyed by the encoded local path, the form in which the listing gives origins
        // back.
        bytesOf.insert(QFile::encodeName(cm->DocumentsFolder + "/" + name), bytes);
    }
    // The files were written before the list was filled, so an empty list of extra names is enough
    // to show them.
    fillComputerList({});
    tp.messageBox.answer(MsgAnswerCode::Yes);
    select(w->flbDocs, names);
    fileDelete();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE"}));
    for (const QByteArray& path : bytesOf.keys())
        EXPECT_FALSE(QFile::exists(QFile::decodeName(path)));
    // The listing reads the trash folder directly, as another trash client would.
    const TrashListing listing(trashFolder);
    const QMap<QString, QByteArray> entries = listing.entries();
    QStringList listed;
    for (const QByteArray& path : entries) listed << QFile::decodeName(path);
    listed.sort();
    QStringList deleted;
    for (const QByteArray& path : bytesOf.keys()) deleted << QFile::decodeName(path);
    deleted.sort();
    // Each deleted path appears exactly once among the listed origins.
    EXPECT_EQ(listed, deleted);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // Each entry is restored by its trash key, and the file at its origin must hold its first
        // bytes again.
        ASSERT_TRUE(listing.restore(it.key())) << it.value().toStdString();
        EXPECT_EQ(readFile(QFile::decodeName(it.value())), bytesOf.value(it.value()));
    }
}

// A home trash that cannot be made (a plain file where its folder goes): every file stays
// where it was, and the one notice at the end names them.
TEST_F(DeleteToDesktopTrash, FilesItRefusesStayAndTheNoticeNamesThem) {
    // A plain file takes the place where the trash folder would be made, so the desktop trash
    // cannot create it.
    writeFile(trashFolder, "not a folder");
    fillComputerList({"a.txt", "b.txt"});
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    select(w->flbDocs, {"a.txt", "b.txt"});
    fileDelete();

    EXPECT_EQ(boxTitles(), QStringList({"DELETE FILE", "DELETE FILE"}));
    // The last box is the notice; its reason text comes from the system, so only its start and end
    // are pinned.
    const QString kept = tp.messageBox.shown().back().text;
    EXPECT_TRUE(
        kept.startsWith("2 files were NOT deleted and are still where they were: the Recycle "
                        "Bin on your Computer did not take them ("))
        << kept.toStdString();
    // The reason, said once, ends in a full stop, and the kept names follow after a blank line,
    // one quoted name per line.
    EXPECT_TRUE(kept.endsWith(".\r\r\"a.txt\"\r\"b.txt\"")) << kept.toStdString();
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/a.txt"), "x");
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/b.txt"), "x");
    // The plain file is left as it was, and tp.trash records no move.
    EXPECT_EQ(readFile(trashFolder), "not a folder");
    EXPECT_TRUE(tp.trash.moved.empty());
}

// The computer-side tree is pointed into the stick folder, and a file shown there still goes to
// the stick's own bin.
TEST_F(Delete, AStickFolderShownOnTheComputerSideGoesToTheOwnBinNotATrash) {
    stickFiles({{"A.LPG", "a"}});
    writeAt(usbFolder + "/music", "x.mp3", "tune");
    // Pointing the computer tree at a folder on the stick makes the computer list show its files.
    w->dirDocs->setPath(usbFolder + "/music");
    tp.messageBox.answer(MsgAnswerCode::Yes);
    click(w->flbDocs, "x.mp3");
    fileDelete();
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(inTheBin(), QStringList({"x.mp3"}));
    EXPECT_FALSE(QFileInfo::exists(usbFolder + "/music/x.mp3"));
}

// ---- The folder tree -----------------------------------------------------------------------

class DeleteFolder : public DeleteWindow {
protected:
    // A folder under the documents folder whose name holds a space, used in the question text.
    QString old() const { return cm->DocumentsFolder + "/Old Sets"; }
    void SetUp() override {
        DeleteWindow::SetUp();
        writeAt(old(), "a.txt", "a");
        writeAt(old(), "b.txt", "b");
        // The documents folder also holds top.txt, which is outside the folder that gets deleted.
        fillComputerList({"top.txt"});
    }
};

// A folder with files asks the folder question with its own title and style, trashes each file by
// its path, removes the emptied folder and leaves the tree on the parent.
TEST_F(DeleteFolder, AFolderWithFilesIsAskedAboutAndItsFilesTrashed) {
    tp.messageBox.answer(MsgAnswerCode::Yes);
    clickTreeEntry(old());
    fileDelete();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "DELETE FOLDER");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 276);
    EXPECT_EQ(tp.messageBox.shown()[0].text,
              "The folder \"Old Sets\" is NOT empty.\r\rDelete this folder anyway?");
    EXPECT_EQ(trashed(), QStringList({old() + "/a.txt", old() + "/b.txt"}));
    EXPECT_FALSE(QFileInfo::exists(old()));
    EXPECT_EQ(w->dirDocs->Path(), cm->DocumentsFolder);
}

// The tree is already inside the folder; the delete moves it to the parent before the question,
// and it stays there after a No.
TEST_F(DeleteFolder, AnsweredNoTheTreeHasMovedToTheParentAndNothingIsGone) {
    w->dirDocs->setPath(old());
    tp.messageBox.answer(MsgAnswerCode::No);
    clickTreeEntry(old());
    fileDelete();
    EXPECT_EQ(w->dirDocs->Path(), cm->DocumentsFolder);
    EXPECT_EQ(namesIn(old()), QStringList({"a.txt", "b.txt"}));
    EXPECT_TRUE(trashed().isEmpty());
}

// The folder is made after SetUp, so the tree has to be refreshed before its entry can be clicked.
TEST_F(DeleteFolder, AnEmptyFolderIsAskedAboutByItsName) {
    QDir().mkpath(cm->DocumentsFolder + "/Empty");
    w->dirDocs->Refresh();
    tp.messageBox.answer(MsgAnswerCode::Yes);
    clickTreeEntry(cm->DocumentsFolder + "/Empty");
    fileDelete();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].text,
              "Please confirm you want to delete the folder\r\r\"Empty\"");
    EXPECT_FALSE(QFileInfo::exists(cm->DocumentsFolder + "/Empty"));
}

// Names selected in the computer list were chosen in its own folder: from the tree, the
// highlighted folder is what the question and the delete are about.
TEST_F(DeleteFolder, FromTheTreeASelectionOfAnotherFolderIsNeverDeleted) {
    // This file has the same name as one inside Old Sets, so a delete aimed at the wrong folder
    // would show in its contents.
    writeAt(cm->DocumentsFolder, "a.txt", "top a");
    w->flbDocs->Refresh();
    select(w->flbDocs, {"a.txt"});
    tp.messageBox.answer(MsgAnswerCode::No);
    clickTreeEntry(old());
    fileDelete();
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "DELETE FOLDER");
    EXPECT_EQ(readFile(old() + "/a.txt"), "a");
    EXPECT_EQ(readFile(cm->DocumentsFolder + "/a.txt"), "top a");
    EXPECT_TRUE(trashed().isEmpty());
}

// One refused file keeps the folder, which then holds only that file; the notice names it.
TEST_F(DeleteFolder, AFileTheTrashRefusesKeepsItsFolder) {
    tp.trash.refuse.insert(old() + "/b.txt");
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    clickTreeEntry(old());
    fileDelete();
    EXPECT_EQ(boxTitles(), QStringList({"DELETE FOLDER", "DELETE FOLDER"}));
    EXPECT_TRUE(tp.messageBox.shown()[1].text.contains("\"b.txt\""));
    EXPECT_EQ(namesIn(old()), QStringList({"b.txt"}));
}

// Hundreds of kept files: the notice names the first twenty and counts the others, so its
// box stays within the screen and its OK button in reach.
TEST_F(DeleteFolder, ANoticeOfHundredsOfKeptFilesNamesTwentyAndCountsTheRest) {
    // Both files in the folder are refused too, making 2 + 300 = 302 kept files.
    tp.trash.refuse.insert(old() + "/a.txt");
    tp.trash.refuse.insert(old() + "/b.txt");
    for (int i = 0; i < 300; ++i) {
        // The numbers are padded to three digits, so the names sort kept000 to kept299 after a.txt
        // and b.txt.
        const QString name = QStringLiteral("kept%1.SPG").arg(i, 3, 10, QChar(u'0'));
        writeAt(old(), name, "k");
        tp.trash.refuse.insert(old() + "/" + name);
    }
    w->dirDocs->Refresh();
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    clickTreeEntry(old());
    fileDelete();

    ASSERT_EQ(boxTitles(), QStringList({"DELETE FOLDER", "DELETE FOLDER"}));
    const QStringList lines = tp.messageBox.shown()[1].text.split(u'\r');
    // The heading, a blank line, twenty names and one count line: the twenty are a.txt, b.txt and
    // kept000 through kept017, leaving 302 - 20 = 282 counted.
    ASSERT_EQ(lines.size(), 2 + 20 + 1);
    EXPECT_EQ(lines[0],
              "302 files were NOT deleted and are still where they were: the Recycle Bin on "
              "your Computer did not take them (the trash refused it).");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "\"a.txt\"");
    EXPECT_EQ(lines[21], "\"kept017.SPG\"");
    EXPECT_EQ(lines[22], "... and 282 more files");
    // Every one of the 302 refused files is still in the folder.
    EXPECT_EQ(namesIn(old()).size(), 302);
}

// The folder's plain files are trashed, but the subfolder and the hidden file are not, so removing
// the folder fails with an access error; answering Ignore leaves both of them in place.
TEST_F(DeleteFolder, AFolderStillHoldingASubFolderOrHiddenFileStaysAfterItsError) {
    writeAt(old() + "/Sub", "deep.txt", "deep");
    writeAt(old(), ".hidden", "h");
    w->dirDocs->Refresh();
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ignore});
    clickTreeEntry(old());
    fileDelete();
    ASSERT_EQ(tp.messageBox.shown().size(), 2u);
    EXPECT_TRUE(tp.messageBox.shown()[1].text.contains("Path/File access error"))
        << tp.messageBox.shown()[1].text.toStdString();
    EXPECT_EQ(trashed(), QStringList({old() + "/a.txt", old() + "/b.txt"}));
    EXPECT_EQ(namesIn(old()), QStringList({".hidden", "Sub"}));
    EXPECT_EQ(readFile(old() + "/Sub/deep.txt"), "deep");
}

// ---- Empty Bin and New Folder ------------------------------------------------------------

TEST_F(Delete, EmptyBinHandsEveryBinFileToTheTrash) {
    writeAt(recycleBin(), "A.LPG", "a");
    writeAt(recycleBin(), "B(1).LPG", "b");
    fillComputerList({});
    // The No pass leaves both bin files, then the Yes pass empties the bin, and both passes use
    // the same popup.
    for (int answer : {MsgAnswerCode::No, MsgAnswerCode::Yes}) {
        tp.messageBox.clear();
        tp.messageBox.answer(answer);
        choose = "Empty Bin";
        // The left click highlights the bin in the tree first, then the right click opens the
        // popup on it, which picks the entry named by choose.
        clickTreeEntry(recycleBin());
        clickTreeEntry(recycleBin(), Qt::RightButton);
        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].title, "EMPTY RECYCLE BIN");
        EXPECT_EQ(tp.messageBox.shown()[0].style, 36);
        EXPECT_EQ(tp.messageBox.shown()[0].text,
                  "This will NOT empty the Recycle Bin on your Computer.\r\r"
                  "This will empty the Quorin File Manager's Recycle Bin.\r\r"
                  "Do you want to clear out this Recycle Bin?");
        EXPECT_EQ(inTheBin().size(), answer == MsgAnswerCode::Yes ? 0 : 2);
    }
    // Emptying the bin hands its files to the desktop trash rather than removing them outright.
    EXPECT_EQ(trashed(), QStringList({recycleBin() + "/A.LPG", recycleBin() + "/B(1).LPG"}));
    // The override cursor is popped again after emptying.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Delete, EmptyBinKeepsWhatTheTrashRefusesAndSaysSo) {
    writeAt(recycleBin(), "A.LPG", "a");
    writeAt(recycleBin(), "B.LPG", "b");
    tp.trash.refuse.insert(recycleBin() + "/A.LPG");
    tp.messageBox.answerAll({MsgAnswerCode::Yes, MsgAnswerCode::Ok});
    // The menu entry is switched on by hand, since nothing here has highlighted the bin.
    w->mnuFileEmpty->setEnabled(true);
    w->mnuFileEmpty->trigger();
    EXPECT_EQ(boxTitles(), QStringList({"EMPTY RECYCLE BIN", "EMPTY RECYCLE BIN"}));
    EXPECT_TRUE(tp.messageBox.shown()[1].text.contains("\"A.LPG\""));
    // The refused file stays in the bin and the notice names it.
    EXPECT_EQ(inTheBin(), QStringList({"A.LPG"}));
}

// Recycle takes the destination it is given rather than working it out from the path.
TEST_F(Delete, RecycleTakesTheSideItIsGiven) {
    stickFiles({{"A.LPG", "a"}});
    writeAt(cm->DocumentsFolder, "b.txt", "b");
    EXPECT_TRUE(cm->Recycle(usbFolder + "/A.LPG", 1, recycle::Destination::OwnBin));
    EXPECT_TRUE(cm->Recycle(cm->DocumentsFolder + "/b.txt", 1, recycle::Destination::SystemTrash));
    EXPECT_EQ(inTheBin(), QStringList({"A.LPG"}));
    EXPECT_EQ(trashed(), QStringList({cm->DocumentsFolder + "/b.txt"}));
    QString reason;
    // On failure the reason is written into the given string; for the own bin it names the missing
    // file.
    EXPECT_FALSE(cm->Recycle(usbFolder + "/gone.LPG", 1, recycle::Destination::OwnBin, &reason));
    EXPECT_TRUE(reason.contains("\"gone.LPG\""));
    EXPECT_FALSE(cm->Recycle(cm->DocumentsFolder + "/gone.txt", 1,
                             recycle::Destination::SystemTrash, &reason));
    // For the trash, the reason is the text the trash gave, unchanged.
    EXPECT_EQ(reason, "the trash refused it");
}

// One New Folder case: a label for the trace, the text typed, the folders expected afterwards and
// the start of any notice.
struct NewFolderCase {
    const char* what;
    QString typed;
    QStringList foldersAfter;  // besides the program's own
    QString notice;
};

TEST_F(Delete, NewFolderMakesTheTypedFolderOrSaysWhyNot) {
    const QString docs = cm->DocumentsFolder;
    // An empty typed name makes nothing and gives no notice; names holding a separator, a
    // backslash, a control character, or the parent entry are refused with a notice.
    const NewFolderCase cases[] = {
        {"a name", "Old Sets", {"Old Sets"}, ""},
        {"nothing typed", "", {}, ""},
        {"a separator", "a/b", {}, "The name \"a/b\" cannot be used for a folder."},
        {"a backslash", "a\\b", {}, "The name \"a\\b\" cannot be used for a folder."},
        {"the parent", "..", {}, "The name \"..\" cannot be used for a folder."},
        {"a control character", "a\tb", {}, "The name \"a\tb\" cannot be used for a folder."},
    };
    for (const NewFolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Old Sets is removed before each case so that the first case's folder does not leak into
        // the later ones.
        QDir(docs + "/Old Sets").removeRecursively();
        fillComputerList({});
        tp.messageBox.clear();
        tp.inputBox.prompts.clear();
        tp.inputBox.answer(c.typed);
        // An Ok is scripted only when a notice is expected, so any box that was not expected
        // leaves the script unused or runs past it.
        if (!c.notice.isEmpty()) tp.messageBox.answer(MsgAnswerCode::Ok);
        choose = "New Folder";
        clickTreeEntry(docs, Qt::RightButton);
        ASSERT_EQ(tp.inputBox.prompts.size(), 1u);
        EXPECT_EQ(tp.inputBox.prompts[0],
                  "Please enter the NAME for the new folder that will be appended to... \r\r" +
                      w->dirDocs->Path());
        QStringList folders =
            QDir(docs).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        // Folders whose names start with a no-break space are dropped, since the field comment
        // calls them the program's own.
        folders.removeIf([](const QString& f) { return f.startsWith(QChar(0x00A0)); });
        EXPECT_EQ(folders, c.foldersAfter);
        EXPECT_EQ(boxTitles().size(), c.notice.isEmpty() ? 0u : 1u);
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(boxTitles()[0], "CREATE NEW FOLDER");
            EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith(c.notice));
        }
        // Every scripted answer has been used, so no box that was expected went unshown.
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    }
}

// The name exists in a different letter case, and the check treats it as the same folder; the
// notice echoes the name as typed.
TEST_F(Delete, NewFolderReportsAFolderThatExists) {
    writeAt(cm->DocumentsFolder + "/Old Sets", "a.txt", "a");
    fillComputerList({});
    tp.inputBox.answer("old sets");
    tp.messageBox.answer(MsgAnswerCode::Ok);
    w->mnuFileNewFldr->trigger();
    EXPECT_EQ(boxTitles(), QStringList({"CREATE NEW FOLDER"}));
    EXPECT_EQ(tp.messageBox.shown()[0].text,
              "The folder \"old sets\" already exists in\r\r" + w->dirDocs->Path());
    // The existing folder and its contents are untouched.
    EXPECT_EQ(namesIn(cm->DocumentsFolder + "/Old Sets"), QStringList({"a.txt"}));
}

}  // namespace
}  // namespace qzn::test
