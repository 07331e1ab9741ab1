/*
 * Drives the main window's backup row through BackupRowWindow: fake sticks whose organ folder
 * lives in the sandbox are plugged, message-box answers are queued in tp.messageBox before a
 * click, and the tests then check the folders on disk, the moves tp.trash recorded, the boxes
 * shown and which of the five buttons are enabled. They cover captions, the automatic backup on
 * plug, Add ALL, Update with its retiring and staging folders, copies to the preset pool and to
 * the recordings, sticks pulled during a question, interrupted updates, progress, failing copies
 * through file-system doubles and names that are no text. Looping tests clean drives and folders
 * at the end of each case so the next starts afresh.
 */
#include <fcntl.h>

#include <QKeySequence>
#include <cstdio>

#include "fileops/BackupRowFixture.h"
#include "platform/desktop/MessageBox.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Row = std::vector<bool>;

// The question Update asks first, compared verbatim with its "\r\r" breaks, so any change to the
// dialog wording has to be mirrored here.
const QString kUpdateText =
    "This process will UPDATE the COMPUTERS's files to reflect the THUMBDRIVE's contents.\r\r"
    "Any files on the COMPUTER that are NOT on the THUMBDRIVE, will be removed!\r\r"
    "Do you want to continue?";

class BackupRow : public BackupRowWindow {
protected:
    // Two organ files carrying stored names and two plain files, the same entries as the plan
    // test's worked example, so the expected names match those of planBackup.
    QMap<QString, QByteArray> workedExample() const {
        return {{"SUPSET05.LPG", organBytes("S", "Jazz Trio")},
                {"ESONG007.EMR", organBytes("E", "Night Song")},
                {"intro.mp3", "ID3 intro"},
                {"notes.txt", "notes"}};
    }
};

TEST_F(BackupRow, CaptionsToolTipsAndAccessKeys) {
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
    } buttons[] = {
        {"&Update FROM Thumbdrive", "Alt+U",
         "This will copy the THUMBDRIVE's contents to the COMPUTER's corresponding folder, "
         "removing any files not on the thumbdrive"},
        {"Restore TO &Thumbdrive", "Alt+T",
         "This will Copy the COMPUTER's files on to the THUMBDRIVE from the corresponding "
         "folder, removing any files not on the computer"},
        {"&Add ALL to Computer", "Alt+A",
         "This will create a new folder in the QZN Documents and copy ALL of the thumbdrive's "
         "contents"},
        {"Add &USB Presets to Pool", "Alt+U",
         "This will copy all PRESET files to the Computer's Preset Pool"},
        {"Add &USB Recordings", "Alt+U",
         "This will copy all RECORDING files to the Computer's MUSIC RECORDINGS"},
    };
    // The ampersand in each caption marks its Alt key, which is why three buttons share Alt+U.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->btnUSB_Docs[i]->text(), buttons[i].caption);
        EXPECT_EQ(w->btnUSB_Docs[i]->shortcut(), QKeySequence(buttons[i].key));
        EXPECT_EQ(w->btnUSB_Docs[i]->toolTip(), buttons[i].tip);
    }
    // Before any stick: the first four off, Add USB Recordings never.
    EXPECT_EQ(row(), (Row{false, false, false, false, true}));
}

TEST_F(BackupRow, ANewStickWithAutoBackupIsBackedUpByTheProgramItself) {
    const struct {
        const char* title;
        bool serialKnown;
        const char* folder;
    } cases[] = {
        {"serial read", true, "ORGAN1 - 1A2B3C4D"},
        {"serial unreadable", false, "ORGAN1 - 0"},
    };
    // With AutoBackup set, plugging the stick runs the first full backup itself, with no box, as
    // the empty shown list afterwards confirms.
    cm->AutoBackup = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString root = makeStick(c.title, {"QUORIN/"});
        const auto files = workedExample();
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(root + "/QUORIN/" + it.key(), it.value());
        FakeDrive d = drive(root);
        // With serialKnown false the serial cannot be read and the folder ends in "0", as
        // backupFolderName gives for a serial "0".
        d.serialKnown = c.serialKnown;
        const QChar l = drives.plug(d);

        EXPECT_EQ(namesIn(backupFolder(c.folder)),
                  (QStringList{"Jazz Trio.SPG", "Night Song.EMR", "intro.mp3", "notes.txt"}));
        EXPECT_EQ(readFile(backupFolder(c.folder) + "/Jazz Trio.SPG"), files["SUPSET05.LPG"]);
        // With a backup in place, Update and Restore are on and Add ALL is off.
        EXPECT_EQ(row(), (Row{true, true, false, true, true}));
        EXPECT_TRUE(tp.messageBox.shown().empty());

        // The same stick again finds its backup under the same name: no second backup.
        drives.unplug(l);
        // Plugging the same drive again must find the backup under the same name, so no second
        // copy and no box appear; the four files are all that is there.
        drives.plug(d);
        EXPECT_EQ(namesIn(backupFolder(c.folder)).size(), 4);
        EXPECT_EQ(row(), (Row{true, true, false, true, true}));
        EXPECT_TRUE(tp.messageBox.shown().empty());
        // Unplugged so the next case starts with no stick present.
        drives.unplug(l);
    }
}

TEST_F(BackupRow, AddAllGivesComputerNamesAndCountsDuplicates) {
    plugStick({{"SUPSET01.LPG", organBytes("S", "Strings")},
               {"SUPSET02.LPG", organBytes("S", "Strings")},
               {"SUPSET03.LPG", organBytes("S", "Strings")},
               {"APSET001.LPG", organBytes("A", "Who: Me?")}});
    // No backup exists yet, so of the first three buttons only Add ALL is on.
    EXPECT_EQ(row(), (Row{false, false, true, true, true}));
    tp.messageBox.answer(Ok);
    clickRow(2);

    // namesIn sorts by name, so "Strings (1).SPG" comes before "Strings.SPG"; the three Strings
    // presets and the mapped "Who: Me?" follow the plan test's naming.
    EXPECT_EQ(namesIn(backupFolder()), (QStringList{"Strings (1).SPG", "Strings (2).SPG",
                                                    "Strings.SPG", "Who\u00A8 Me\u00BF.APG"}));
    EXPECT_EQ(boxTitles(), QStringList{"DUPLICATE FILES"});
    EXPECT_EQ(boxTexts(), QStringList{"There are 3 duplicate files marked with (#)"});
    EXPECT_EQ(tp.messageBox.shown()[0].style, 64);
    // The answer given to the duplicates notice is kept in cm->MsgAnswer.
    EXPECT_EQ(cm->MsgAnswer, Ok);
    // After the copy the backup exists, so the row switches to Update and Restore.
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
    EXPECT_FALSE(w->pbarMain->isVisible());
    // The closing count of the stick empties the status panels.
    EXPECT_TRUE(panel(1).isEmpty());
}

TEST_F(BackupRow, AddAllNeverMergesIntoAnExistingBackup) {
    plugStick(workedExample());
    // Another program made the folder after the scan.
    writeFile(backupFolder() + "/Jazz Trio.SPG", "older");
    // The snapshot is taken before the click; Add ALL must leave every byte of the folder as it
    // was.
    const auto before = stateOf(backupFolder());
    tp.messageBox.answer(Ok);
    clickRow(2);

    EXPECT_EQ(boxTitles(), QStringList{"BACKUP EXISTS"});
    EXPECT_EQ(stateOf(backupFolder()), before);
    // The refusal leaves the row as the scan set it, with Add ALL still on.
    EXPECT_EQ(row(), (Row{false, false, true, true, true}));
}

// Besides plain files, the old backup holds a hidden file and a sub-folder; the expected names
// show these two in the rebuilt backup unchanged, while the old plain files go to the trash.
TEST_F(BackupRow, UpdateRebuildsTheBackupAndSendsTheOldFilesToTheTrash) {
    writeFile(backupFolder() + "/old.txt", "gone from the stick");
    writeFile(backupFolder() + "/Jazz Trio_#05.SPG", "last week's");
    writeFile(backupFolder() + "/.hidden", "kept");
    writeFile(backupFolder() + "/sub/inner.txt", "kept");
    plugStick(workedExample());
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
    tp.messageBox.answer(Yes);
    clickRow(0);

    ASSERT_EQ(boxTitles(), QStringList{"UPDATE COMPUTER"});
    EXPECT_EQ(boxTexts(), QStringList{kUpdateText});
    EXPECT_EQ(tp.messageBox.shown()[0].style, 68);
    EXPECT_EQ(namesIn(backupFolder()),
              (QStringList{".hidden", "Jazz Trio_#05.SPG", "Night Song_#007.EMR", "intro.mp3",
                           "notes.txt", "sub"}));
    EXPECT_EQ(readFile(backupFolder() + "/Jazz Trio_#05.SPG"), workedExample()["SUPSET05.LPG"]);
    EXPECT_EQ(readFile(backupFolder() + "/sub/inner.txt"), "kept");
    // The old plain files are in the trash, not deleted.
    QStringList trashed;
    // Only file names are compared, after sorting, so the order of the trash moves does not
    // matter.
    for (const auto& [from, to] : tp.trash.moved) trashed << QFileInfo(from).fileName();
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{"Jazz Trio_#05.SPG", "old.txt"}));
    // The moved file keeps its contents under files/ in the trash folder, so it was moved, not
    // rewritten.
    EXPECT_EQ(readFile(tp.trash.folder + "/files/old.txt"), "gone from the stick");
    // From the trash they come back into a folder the lists show, not a hidden one.
    for (const auto& [from, to] : tp.trash.moved)
        EXPECT_EQ(QFileInfo(from).path(), documents() + "/ORGAN1 - 1A2B3C4D.old");
    // After the swap no retiring or staging folder is left under the ORGAN1 name.
    EXPECT_EQ(namesIn(documents()).filter("ORGAN1"), QStringList{"ORGAN1 - 1A2B3C4D"});
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
    EXPECT_FALSE(w->pbarMain->isVisible());
    // The closing count of the stick empties the status panels.
    EXPECT_TRUE(panel(1).isEmpty());
}

TEST_F(BackupRow, DeclinedUpdateChangesNothingButTheEpilogueRuns) {
    writeFile(backupFolder() + "/old.txt", "old");
    plugStick(workedExample());
    // Series SU in force, the presets filter bold.
    w->mnuALL->trigger();
    QTest::mouseClick(w->btnButtonBar[1], Qt::LeftButton);
    ASSERT_TRUE(w->mnuSU->isVisible());
    // Leftovers of earlier clicks that the epilogue has to empty even when the user answers No.
    w->SelectedFiles[5] = "left from a click";
    w->PresetFileList = QStringList{"a", "b"};
    const auto before = stateOf(backupFolder());
    tp.messageBox.answer(No);
    clickRow(0);

    EXPECT_EQ(stateOf(backupFolder()), before);
    EXPECT_TRUE(tp.trash.moved.empty());
    // The series chosen before stays, while the filter returns to "A&ll Files" and both work lists
    // are empty.
    EXPECT_TRUE(w->mnuSU->isVisible());
    EXPECT_FALSE(w->mnuALL->isVisible());
    EXPECT_EQ(w->OrganSeries, 1);
    EXPECT_EQ(boldFilter(), "A&ll Files");
    EXPECT_TRUE(w->SelectedFiles[5].isEmpty());
    EXPECT_TRUE(w->PresetFileList.isEmpty());
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
}

TEST_F(BackupRow, EverySeriesIsGivenBackAfterTheCommand) {
    plugStick({{"SUPSET01.LPG", organBytes("S", "One")}});
    QAction* const items[] = {w->mnuALL, w->mnuSU, w->mnuA, w->mnuE};
    for (int series = 0; series < 4; ++series) {
        SCOPED_TRACE(series);
        // Triggers whichever series item is visible until the wanted one shows, so each case
        // starts the command in its own series.
        while (!items[series]->isVisible()) {
            for (QAction* item : items)
                if (item->isVisible()) {
                    item->trigger();
                    break;
                }
        }
        // Cancel at the presets question ends the command before any copy, so only the epilogue
        // acts.
        tp.messageBox.answer(MsgAnswerCode::Cancel);
        clickRow(3);
        EXPECT_TRUE(items[series]->isVisible());
        EXPECT_EQ(w->OrganSeries, series);
        EXPECT_EQ(boldFilter(), "A&ll Files");
        // Declined: the patterns are those of "A&ll Files" for the series given back.
        EXPECT_EQ(w->flbUSB->Pattern(), w->FilePattern);
        tp.messageBox.clear();
    }
}

TEST_F(BackupRow, PresetsToThePoolTwiceRunOneClashNumber) {
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz Trio")},
               {"APSET002.LPG", organBytes("A", "Strings")},
               {"EPSET003.EPG", organBytes("E", "Organ Solo")},
               {"photo.jpg", "a picture"},
               {"intro.mp3", "music"}});
    // Two answers: the pool question and the notice about what stayed behind.
    tp.messageBox.answerAll({Ok, Ok});
    clickRow(3);
    EXPECT_EQ(boxTitles(), (QStringList{"COPY PRESETS TO POOL", "COPY PRESETS TO POOL"}));
    EXPECT_EQ(boxTexts()[0], "This will copy 3 PRESET files to the \"Preset Pool\"");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 65);
    // Five files, three presets: the list pattern "*.?pg" also matches photo.jpg, so that one is
    // counted as left behind, while intro.mp3 is not in the list.
    EXPECT_EQ(boxTexts()[1], "1 files were left on the thumbdrive: they are no organ presets.");
    EXPECT_EQ(namesIn(presetPool()),
              (QStringList{"Jazz Trio.SPG", "Organ Solo.EPG", "Strings.APG"}));
    EXPECT_EQ(w->flbUSB->Pattern(), "*.?pg");
    EXPECT_EQ(boldFilter(), "A&ll Files");
    // After the pool copy only the presets and recordings buttons are on.
    EXPECT_EQ(row(), (Row{false, false, false, true, true}));

    tp.messageBox.clear();
    tp.messageBox.answerAll({Ok, Ok});
    // Second run: each preset meets its own first copy and gets "_#n" from one counter for the
    // whole run, in the list's order A, E, S, so Strings_#1, Organ Solo_#2, Jazz Trio_#3.
    clickRow(3);
    // The clash number runs on in the thumbdrive list's order: A, E, then S.
    EXPECT_EQ(namesIn(presetPool()),
              (QStringList{"Jazz Trio.SPG", "Jazz Trio_#3.SPG", "Organ Solo.EPG",
                           "Organ Solo_#2.EPG", "Strings.APG", "Strings_#1.APG"}));
    // The pool copy holds the stick file's bytes, header and stored name included.
    EXPECT_EQ(readFile(presetPool() + "/Strings_#1.APG"), organBytes("A", "Strings"));
    // Files that are no presets stay on the stick; the pool copy never moves them.
    EXPECT_TRUE(QFileInfo::exists(organFolder + "/photo.jpg"));
}

TEST_F(BackupRow, RecordingsToThePoolAppendSuffixesAndSumUpDuplicates) {
    plugStick({{"SUSONG01.LMR", organBytes("S", "Song")},
               {"SUSONG02.LMR", organBytes("S", "Song")},
               {"SUSONG03.LMR", organBytes("S", "Song")},
               {"ESONG005.EMR", organBytes("E", "Finale")}});
    tp.messageBox.answerAll({Ok, Ok});
    clickRow(4);
    EXPECT_EQ(boxTitles(), (QStringList{"COPY RECORDINGS TO POOL", "DUPLICATE FILES"}));
    EXPECT_EQ(boxTexts(), (QStringList{"This will copy 4 RECORDING files to \"Music Recordings\"",
                                       "There are 3 duplicate files marked with (#)"}));
    // A clash appends its suffix to the name already taken, so the third Song becomes "Song (1)
    // (2).SMR" rather than "Song (2).SMR"; the notice counts 3 for the three files stored as Song.
    EXPECT_EQ(namesIn(musicRecordings()),
              (QStringList{"Finale.EMR", "Song (1) (2).SMR", "Song (1).SMR", "Song.SMR"}));
    // The stick's list ends with the recordings pattern in force.
    EXPECT_EQ(w->flbUSB->Pattern(), "*.?mr");
}

TEST_F(BackupRow, CancelAtThePoolQuestionCopiesNothing) {
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz Trio")}});
    tp.messageBox.answer(MsgAnswerCode::Cancel);
    clickRow(3);
    EXPECT_TRUE(namesIn(presetPool()).isEmpty());
    EXPECT_FALSE(w->pbarMain->isVisible());
    // With Cancel nothing is copied, the bar is hidden and the row is as before, Add ALL still on.
    EXPECT_EQ(cm->MsgAnswer, MsgAnswerCode::Cancel);
    EXPECT_EQ(row(), (Row{false, false, true, true, true}));
}

TEST_F(BackupRow, RecordingsNeedAPresentStick) {
    const QChar l = plugStick({{"SUSONG01.LMR", organBytes("S", "Song")}});
    drives.unplug(l);
    // Button 4 stays enabled without a stick, so the command itself has to check and report NO
    // THUMBDRIVE.
    ASSERT_TRUE(w->btnUSB_Docs[4]->isEnabled());
    tp.messageBox.answer(Ok);
    clickRow(4);
    EXPECT_EQ(boxTitles(), QStringList{"NO THUMBDRIVE"});
    EXPECT_TRUE(namesIn(musicRecordings()).isEmpty());
}

// A stick pulled or swapped while the question is open stops the command with one notice;
// nothing is written to the other stick's backup, the old backup stays.
TEST_F(BackupRow, AStickPulledOrSwappedDuringTheQuestionStopsTheCommand) {
    enum class Change { Pulled, Swapped };
    const struct {
        const char* title;
        int button;
        int yes;
        Change change;
    } cases[] = {
        {"update, pulled", 0, Yes, Change::Pulled},
        {"update, swapped", 0, Yes, Change::Swapped},
        {"presets, pulled", 3, Ok, Change::Pulled},
        {"recordings, swapped", 4, Ok, Change::Swapped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        writeFile(backupFolder() + "/old.txt", "old");
        const QChar l = plugStick(
            {{"SUPSET01.LPG", organBytes("S", "Jazz")}, {"SUSONG01.LMR", organBytes("S", "Tune")}});
        const auto before = stateOf(backupFolder());
        tp.messageBox.clear();
        // This answer runs while the question is open: it pulls the stick and, for a swap, plugs
        // another stick with the same label but serial 0x99, then answers yes.
        tp.messageBox.answer([&] {
            drives.unplug(l);
            if (c.change == Change::Swapped)
                drives.plug(drive(makeStick("other", {"QUORIN/SUPSET09.LPG"}), "ORGAN1", 0x99));
            return c.yes;
        });
        // The second answer is for the THUMBDRIVE REMOVED notice; exactly two boxes must appear.
        tp.messageBox.answer(Ok);
        clickRow(c.button);
        EXPECT_EQ(boxTitles().size(), 2u);
        EXPECT_EQ(boxTitles().value(1), "THUMBDRIVE REMOVED");
        EXPECT_EQ(stateOf(backupFolder()), before);
        EXPECT_TRUE(namesIn(presetPool()).isEmpty());
        EXPECT_TRUE(namesIn(musicRecordings()).isEmpty());
        // Only the first stick's folder carries the ORGAN1 name, so the swapped-in stick got no
        // backup of its own.
        EXPECT_EQ(namesIn(documents()).filter("ORGAN1"), QStringList{"ORGAN1 - 1A2B3C4D"});
        // busy() being false shows the command left its busy state on the way out.
        EXPECT_FALSE(cm->busy());
        // Every drive but C is unplugged and both stick folders are removed, so the next case
        // plugs into a fresh state; plugStick reuses the name "stick".
        for (const DriveEntry& e : drives.drives())
            if (e.letter != 'C') drives.unplug(e.letter);
        QDir(tp.home() + "/other").removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

}  // namespace
}  // namespace qzn::test

namespace qzn::test {
namespace {

TEST_F(BackupRow, AnOldFileTheTrashRefusesIsKeptBesideTheNewBackup) {
    writeFile(backupFolder() + "/old.txt", "refused by the trash");
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}});
    const QString retired = documents() + "/ORGAN1 - 1A2B3C4D.old";
    // The trash refuses this path, which lies in the retiring folder the Update moves the old
    // backup into.
    tp.trash.refuse.insert(retired + "/old.txt");
    // Yes for the Update question, Ok for the notice about what the trash refused.
    tp.messageBox.answerAll({Yes, Ok});
    clickRow(0);

    EXPECT_EQ(boxTitles(), (QStringList{"UPDATE COMPUTER", "UPDATE COMPUTER"}));
    // The notice gives the count and the full path of the retiring folder, where the refused file
    // stays with its contents.
    EXPECT_EQ(boxTexts().value(1),
              "1 files of the old backup could not be moved to the trash; they are kept in the "
              "folder \"" +
                  retired + "\"");
    EXPECT_EQ(namesIn(backupFolder()), QStringList{"Jazz_#01.SPG"});
    EXPECT_EQ(readFile(retired + "/old.txt"), "refused by the trash");
}

TEST_F(BackupRow, AnOldBackupAnInterruptedUpdateLeftIsFinishedWith) {
    const struct {
        const char* title;
        const char* retired;
        bool backupThere;  // killed after the swap, while the old files went to the trash
    } cases[] = {
        {"left by an older version, backup in place", ".ORGAN1 - 1A2B3C4D.old", true},
        {"left by this version, backup in place", "ORGAN1 - 1A2B3C4D.old", true},
        {"left by an older version between the renames", ".ORGAN1 - 1A2B3C4D.old", false},
        {"left by this version between the renames", "ORGAN1 - 1A2B3C4D.old", false},
    };
    const QMap<QString, QByteArray> oldBackup = {{"Jazz_#01.SPG", "last month's"},
                                                 {"left.txt", "left behind"}};
    const QString staging = documents() + "/.ORGAN1 - 1A2B3C4D.new";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString retired = documents() + "/" + c.retired;
        for (auto it = oldBackup.begin(); it != oldBackup.end(); ++it)
            writeFile(retired + "/" + it.key(), it.value());
        // With the backup in place an older backup lies beside it; otherwise the new files already
        // wait in the staging folder.
        if (c.backupThere) writeFile(backupFolder() + "/Jazz_#01.SPG", "last week's");
        // Cut between the renames, the new backup still waits in its staging folder.
        else
            writeFile(staging + "/Jazz_#01.SPG", "this week's");
        tp.trash.moved.clear();
        // The scan shows its notice on the plug itself, so its Ok is queued before plugStick.
        if (!c.backupThere) tp.messageBox.answer(Ok);
        const QChar l = plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}});

        if (c.backupThere) {
            // The next Update finishes the retirement: the files go to the trash from a
            // folder the lists show.
            tp.messageBox.answer(Yes);
            clickRow(0);
            EXPECT_EQ(boxTitles(), QStringList{"UPDATE COMPUTER"});
            EXPECT_EQ(namesIn(backupFolder()), QStringList{"Jazz_#01.SPG"});
            QList<QByteArray> trashed;
            // Every trashed file leaves from the visible retiring name, even when the leftover had
            // the hidden name of older versions; the three contents show both old files and the
            // replaced backup file went.
            for (const auto& [from, to] : tp.trash.moved) {
                EXPECT_EQ(QFileInfo(from).path(), documents() + "/ORGAN1 - 1A2B3C4D.old");
                trashed << readFile(to);
            }
            std::sort(trashed.begin(), trashed.end());
            EXPECT_EQ(trashed, (QList<QByteArray>{"last month's", "last week's", "left behind"}));
        } else {
            // The staging folder was not marked whole: the scan gives the old backup its name
            // back, and finds it as a backup.
            EXPECT_EQ(boxTitles(), QStringList{"UPDATE COMPUTER"});
            EXPECT_EQ(boxTexts().value(0),
                      "An interrupted Update FROM Thumbdrive had left the backup folder \"" +
                          backupFolder() +
                          "\" aside; it has its name again.\r\rUse \"Update FROM Thumbdrive\" "
                          "to bring it up to date.");
            // The old backup is back under its name, byte for byte, and the documents list shows
            // its files.
            EXPECT_EQ(stateOf(backupFolder()), oldBackup);
            EXPECT_EQ(row(), (Row{true, true, false, true, true}));
            EXPECT_EQ(entries(w->flbDocs), (QStringList{"Jazz_#01.SPG", "left.txt"}));
            EXPECT_TRUE(tp.trash.moved.empty());
            // The staging folder holds only copies; the next Update clears it.
            EXPECT_EQ(readFile(staging + "/Jazz_#01.SPG"), "this week's");
        }
        // The staging folder stays hidden beside the backup until the next Update clears it.
        EXPECT_EQ(namesIn(documents()).filter("ORGAN1"),
                  (c.backupThere ? QStringList{"ORGAN1 - 1A2B3C4D"}
                                 : QStringList{".ORGAN1 - 1A2B3C4D.new", "ORGAN1 - 1A2B3C4D"}));
        tp.messageBox.clear();
        drives.unplug(l);
        // The backup, the staging folder and the stick are removed so the next case starts without
        // them.
        QDir(backupFolder()).removeRecursively();
        QDir(staging).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// What the trash refused of an old backup stays in a folder under the retiring name. Once the
// backup folder itself is gone, those few stale files are no backup: the next Update or Add
// ALL makes a fresh one from the stick and leaves them where they are.
TEST_F(BackupRow, WhatTheTrashRefusedIsNeverTakenForAMissingBackup) {
    const QString retired = documents() + "/ORGAN1 - 1A2B3C4D.old";
    const QMap<QString, QByteArray> refused = {{"old.txt", "refused by the trash"}};
    const struct {
        const char* title;
        int button;
        QStringList backup;  // the fresh backup
    } cases[] = {
        {"Add ALL", 2, {"Jazz.SPG", "new.txt"}},
        {"Update", 0, {"Jazz_#01.SPG", "new.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        writeFile(backupFolder() + "/old.txt", "refused by the trash");
        QChar l = plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}});
        tp.trash.refuse.insert(retired + "/old.txt");
        tp.messageBox.answerAll({Yes, Ok});
        clickRow(0);
        // After the Update the retiring folder holds exactly the refused file.
        ASSERT_EQ(stateOf(retired), refused);

        // The user removes the backup folder, from the documents folder in the lists, and adds
        // a file to the stick.
        w->dirDocs->setPath(documents());
        w->flbDocs->setPath(documents());
        QDir(backupFolder()).removeRecursively();
        writeFile(organFolder + "/new.txt", "new on the stick");
        // Only a fresh plug lets the scan see that no backup exists, and Add ALL is enabled only
        // then.
        if (c.button == 2) {
            // Plugged in again, the stick has no backup: Add ALL is offered.
            drives.unplug(l);
            l = drives.plug(drive(tp.home() + "/stick"));
        }
        tp.messageBox.clear();
        tp.trash.moved.clear();
        // Update asks its question first (Yes); both commands then show the notice about the kept
        // folder (Ok).
        if (c.button == 0) tp.messageBox.answer(Yes);
        tp.messageBox.answer(Ok);
        clickRow(c.button);

        const QString kept = "The backup folder \"" + backupFolder() +
                             "\" is missing. The folder \"" + retired +
                             "\", which an earlier Update FROM Thumbdrive left, is kept as it is "
                             "and is not put back as the backup.\r\rA new backup is made from "
                             "the THUMBDRIVE.";
        // Update shows its question before the notice; Add ALL shows only the notice.
        EXPECT_EQ(boxTexts(), (c.button == 0 ? QStringList{kUpdateText, kept} : QStringList{kept}));
        EXPECT_EQ(namesIn(backupFolder()), c.backup);
        EXPECT_EQ(readFile(backupFolder() + "/new.txt"), "new on the stick");
        // The refused file is left as it was and nothing goes to the trash.
        EXPECT_EQ(stateOf(retired), refused);
        EXPECT_TRUE(tp.trash.moved.empty());
        EXPECT_EQ(row(), (Row{true, true, false, true, true}));

        tp.messageBox.clear();
        tp.trash.refuse.clear();
        drives.unplug(l);
        QDir(backupFolder()).removeRecursively();
        QDir(retired).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// A swap cut between its two renames leaves the new backup in its staging folder and the old
// one, whole, under the retiring name: that one is put back. With more than one beside it,
// none is certain to be the backup: they stay as they are, and a fresh backup is made.
TEST_F(BackupRow, AnOldBackupIsPutBackOnlyWhenItsSwapWasCutBetweenTheRenames) {
    const QString staging = documents() + "/.ORGAN1 - 1A2B3C4D.new";
    const QByteArray jazz = organBytes("S", "Jazz");
    const struct {
        const char* title;
        int button;
        QStringList retired;  // in the order the notice names them
        bool putBack;
        QStringList backup;  // the backup's files afterwards
    } cases[] = {
        {"one, Update", 0, {"ORGAN1 - 1A2B3C4D.old"}, true, {"Jazz_#01.SPG"}},
        {"one of an older version, Update", 0, {".ORGAN1 - 1A2B3C4D.old"}, true, {"Jazz_#01.SPG"}},
        {"two, Update",
         0,
         {"ORGAN1 - 1A2B3C4D.old2", "ORGAN1 - 1A2B3C4D.old10"},
         false,
         {"Jazz_#01.SPG"}},
        {"two, Add ALL",
         2,
         {"ORGAN1 - 1A2B3C4D.old2", "ORGAN1 - 1A2B3C4D.old10"},
         false,
         {"Jazz.SPG"}},
        {"this version's and an older one's, Add ALL",
         2,
         {"ORGAN1 - 1A2B3C4D.old", ".ORGAN1 - 1A2B3C4D.old"},
         false,
         {"Jazz.SPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Update is offered for a backup the scan found; it is gone when the button is clicked.
        if (c.button == 0) writeFile(backupFolder() + "/Jazz_#01.SPG", "last week's");
        const QChar l = plugStick({{"SUPSET01.LPG", jazz}});
        w->dirDocs->setPath(documents());
        w->flbDocs->setPath(documents());
        // The backup folder is removed after the scan, so the click finds only the retiring
        // folders and the staging folder.
        QDir(backupFolder()).removeRecursively();
        QMap<QString, QMap<QString, QByteArray>> before;
        for (const QString& name : c.retired) {
            // Each retiring folder gets contents naming it, so the trash check can tell which one
            // was put back.
            writeFile(documents() + "/" + name + "/Jazz_#01.SPG", "kept in " + name.toUtf8());
            before.insert(name, stateOf(documents() + "/" + name));
        }
        // The staging folder holds a whole new copy of the stick's preset.
        writeFile(staging + "/Jazz_#01.SPG", jazz);
        tp.trash.moved.clear();
        if (c.button == 0) tp.messageBox.answer(Yes);
        // A notice follows only when nothing is put back.
        if (!c.putBack) tp.messageBox.answer(Ok);
        clickRow(c.button);

        EXPECT_EQ(namesIn(backupFolder()), c.backup);
        if (c.putBack) {
            // Put back, then replaced as any old backup: its files are in the trash.
            EXPECT_EQ(boxTexts(), QStringList{kUpdateText});
            ASSERT_EQ(tp.trash.moved.size(), 1u);
            EXPECT_EQ(QFileInfo(tp.trash.moved[0].first).path(),
                      documents() + "/ORGAN1 - 1A2B3C4D.old");
            EXPECT_EQ(readFile(tp.trash.moved[0].second), "kept in " + c.retired[0].toUtf8());
            EXPECT_EQ(namesIn(documents()).filter("ORGAN1"), QStringList{"ORGAN1 - 1A2B3C4D"});
        } else {
            // The notice names the folders in number order, old2 before old10, and the visible
            // name before the hidden one of older versions.
            const QString kept = "The backup folder \"" + backupFolder() +
                                 "\" is missing. The folders \"" + documents() + "/" +
                                 c.retired[0] + "\" and \"" + documents() + "/" + c.retired[1] +
                                 "\", which earlier runs of Update FROM Thumbdrive left, are kept "
                                 "as they are and are not put back as the backup.\r\rA new "
                                 "backup is made from the THUMBDRIVE.";
            EXPECT_EQ(boxTexts(),
                      (c.button == 0 ? QStringList{kUpdateText, kept} : QStringList{kept}));
            for (const QString& name : c.retired)
                EXPECT_EQ(stateOf(documents() + "/" + name), before[name]) << name.toStdString();
            EXPECT_TRUE(tp.trash.moved.empty());
        }
        EXPECT_EQ(row(), (Row{true, true, false, true, true}));
        // Every queued answer was used, so each box the script expected did appear.
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());

        tp.messageBox.clear();
        drives.unplug(l);
        // Removes every ORGAN1 folder, backup, staging and retiring alike, before the next case.
        for (const QString& name : namesIn(documents()).filter("ORGAN1"))
            QDir(documents() + "/" + name).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// Add ALL never copies into an existing backup; it says so before it does anything else, so
// an old backup beside it keeps its files out of the trash.
TEST_F(BackupRow, AddAllTouchesNoOldBackupBesideAnExistingOne) {
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}});
    // Another program made the folder after the scan.
    writeFile(backupFolder() + "/Jazz.SPG", "older");
    const QString retired = documents() + "/ORGAN1 - 1A2B3C4D.old";
    writeFile(retired + "/Jazz_#01.SPG", "last month's");
    tp.messageBox.answer(Ok);
    clickRow(2);

    // The refusal comes before any retirement, so the old backup beside it keeps its file and
    // nothing goes to the trash.
    EXPECT_EQ(boxTitles(), QStringList{"BACKUP EXISTS"});
    EXPECT_EQ(boxTexts().value(0).left(18), "The backup folder ");
    EXPECT_EQ(stateOf(retired), (QMap<QString, QByteArray>{{"Jazz_#01.SPG", "last month's"}}));
    EXPECT_TRUE(tp.trash.moved.empty());
}

// Beside an existing backup, Update finishes with the old ones in the order of their numbers.
TEST_F(BackupRow, OldBackupsAreFinishedWithInTheOrderOfTheirNumbers) {
    writeFile(backupFolder() + "/Jazz_#01.SPG", "last week's");
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}});
    for (const char* name : {"ORGAN1 - 1A2B3C4D.old10", "ORGAN1 - 1A2B3C4D.old2"}) {
        const QString retired = documents() + "/" + name;
        writeFile(retired + "/old.txt", "refused by the trash");
        tp.trash.refuse.insert(retired + "/old.txt");
    }
    tp.messageBox.answerAll({Yes, Ok});
    clickRow(0);

    // Both refused files are counted in one notice that names old2, the lower number, even though
    // "old10" sorts first as text.
    EXPECT_EQ(boxTexts().value(1),
              "2 files of the old backup could not be moved to the trash; they are kept in the "
              "folder \"" +
                  documents() + "/ORGAN1 - 1A2B3C4D.old2\"");
}

// The volume label comes from the stick: it names one folder directly below the documents
// folder, for the scan's test of a backup as for the backup itself.
TEST_F(BackupRow, ALabelNamesNoFolderOutsideTheDocumentsFolder) {
    // The folder the raw label would reach lies beside the documents folder; it must stay empty.
    const QString outside = QDir::cleanPath(documents() + "/../x - 1A2B3C4D");
    QDir().mkpath(outside);
    cm->AutoBackup = true;
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}}, "../x");

    EXPECT_TRUE(QDir(outside).isEmpty());
    // The backup is made under the mapped label instead, directly in the documents folder.
    EXPECT_EQ(namesIn(documents() + "/..\u00D8x - 1A2B3C4D"), QStringList{"Jazz.SPG"});
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
}

TEST_F(BackupRow, ALabelOfPointsGetsNoBackupFolder) {
    // A label of points gives no folder name, so Add ALL reports BACKUP FOLDER and creates
    // nothing.
    plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}}, "..");
    const QStringList before = namesIn(documents());
    tp.messageBox.answer(Ok);
    clickRow(2);
    EXPECT_EQ(boxTitles(), QStringList{"BACKUP FOLDER"});
    EXPECT_EQ(namesIn(documents()), before);
}

}  // namespace
}  // namespace qzn::test

namespace qzn::test {
namespace {

// Notes the progress shown when each file of the stick is opened for its copy.
class ProgressWatch : public FaultyFileSystem {
public:
    // Called as each source file is opened, before the real open.
    std::function<void()> atSourceOpen;
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        // A source open is one without O_CREAT under the stick's QUORIN folder, so the creation of
        // each copy is not counted.
        if (!(flags & O_CREAT) && QByteArray(path).contains("/QUORIN/") && atSourceOpen)
            atSourceOpen();
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
};

TEST_F(BackupRow, ProgressCountsTheFilesListedAtTheRun) {
    const struct {
        const char* title;
        int button;
        QStringList answers;
        QStringList shown;
    } cases[] = {
        {"add all",
         2,
         {},
         {"Copying APSET001.LPG - 33%", "Copying notes.txt - 67%", "Copying SUSONG01.LMR - 100%"}},
        {"presets", 3, {"ok"}, {"Copying APSET001.LPG - 100%"}},
        {"recordings", 4, {"ok"}, {"Copying SUSONG01.LMR - 100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QChar l = plugStick({{"APSET001.LPG", organBytes("A", "Bass")},
                                   {"notes.txt", "notes"},
                                   {"SUSONG01.LMR", organBytes("S", "Song")}});
        // Counts a deletion on the stick left stale: the run counts what it lists itself.
        w->PresetCount = 0;
        w->RecordingCount = 0;
        w->TotalFileCount = 0;
        ProgressWatch fs;
        QStringList shown;
        // At each source open the status panel and the bar are read: the bar's value must equal
        // the number of files opened so far, and the percentage is that number over the files
        // listed at the run, 1 of 3 giving 33% and 2 of 3 giving 67%.
        fs.atSourceOpen = [&] {
            shown << panel(1);
            EXPECT_TRUE(w->pbarMain->isVisible());
            EXPECT_EQ(w->pbarMain->value(), shown.size());
        };
        // The copy goes through fs for this case only.
        w->CopyFileSystem = &fs;
        // Presets and recordings ask one question each; Add ALL with no backup asks none.
        for (qsizetype i = 0; i < c.answers.size(); ++i) tp.messageBox.answer(Ok);
        clickRow(c.button);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(boxTitles().size(), c.answers.size());
        EXPECT_FALSE(w->pbarMain->isVisible());
        // fs is local to the loop body, so the pointer is set back to the platform's file system
        // before it goes out of scope.
        w->CopyFileSystem = tp.platform.files;
        tp.messageBox.clear();
        drives.unplug(l);
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// Fails once the open of one file of the stick for its copy, or the naming of one copy.
class FailingOnce : public FaultyFileSystem {
public:
    // Name of the file whose first source open fails; cleared after that one failure.
    QByteArray openOf;
    // Target name whose first rename fails; cleared after that one failure.
    QByteArray namingAs;
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        // Only a read open, without O_CREAT, whose path ends in "/" plus the name fails, with EIO;
        // the trigger is then cleared so later opens go through.
        if (!openOf.isEmpty() && !(flags & O_CREAT) && QByteArray(path).endsWith("/" + openOf)) {
            openOf.clear();
            errno = EIO;
            return -1;
        }
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        // The target argument is compared whole with namingAs, and the failure sets EIO like the
        // failing open.
        if (!namingAs.isEmpty() && QByteArray(to) == namingAs) {
            namingAs.clear();
            errno = EIO;
            return -1;
        }
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
};

TEST_F(BackupRow, AddAllsErrorBoxesNameTheLastPresetRenamed) {
    const struct {
        const char* title;
        QByteArray openOf;
        QByteArray namingAs;
        QString task;
    } cases[] = {
        {"the copy of the first file, before any rename", "APSET001.LPG", "", ""},
        {"the naming of a preset", "", "Bass.APG", "Rename Bass"},
        {"the copy of the next file", "intro.mp3", "", "Rename Bass"},
        {"the naming of a file that keeps its name", "", "intro.mp3", "Rename Bass"},
        {"the naming of the next preset", "", "Who\u00A8 Me.SPG", "Rename Who\u00A8 Me"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QChar l = plugStick({{"APSET001.LPG", organBytes("A", "Bass")},
                                   {"intro.mp3", "ID3"},
                                   {"SUPSET01.LPG", organBytes("S", "Who: Me")}});
        FailingOnce fs;
        fs.openOf = c.openOf;
        fs.namingAs = c.namingAs;
        w->CopyFileSystem = &fs;
        // Ignore at the error box lets the run go on; Ok closes the summary of failed copies.
        tp.messageBox.answerAll({MsgAnswerCode::Ignore, Ok});
        clickRow(2);

        ASSERT_EQ(boxTitles().size(), 2);
        // The Task line names the last preset renamed before the failure: empty before any rename,
        // still "Rename Bass" when intro.mp3 fails after Bass, and the mapped name of "Who: Me"
        // once that preset is being named.
        EXPECT_TRUE(boxTexts()[0].startsWith("Encountered Err#57")) << boxTexts()[0].toStdString();
        EXPECT_TRUE(boxTexts()[0].contains("\r    Task: " + c.task + "\r\r"))
            << boxTexts()[0].toStdString();
        EXPECT_EQ(boxTexts()[1], "1 files were not copied because their copy failed.");
        // Three files less the one that failed leave two in the backup.
        EXPECT_EQ(namesIn(backupFolder()).size(), 2);
        w->CopyFileSystem = tp.platform.files;
        tp.messageBox.clear();
        drives.unplug(l);
        QDir(backupFolder()).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

TEST_F(BackupRow, AddAllReportsAListingLongerThanTheWorkListAndCopiesItAll) {
    QMap<QString, QByteArray> onStick;
    // The four-digit zero padding keeps the names in number order, so f1500.txt is the 1500th
    // entry.
    for (int i = 1; i <= 1501; ++i)
        onStick.insert(QString("f%1.txt").arg(i, 4, 10, QChar('0')), "x");
    plugStick(onStick);
    // Ignore at the box lets the copy run on past the end of the work list.
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    clickRow(2);

    ASSERT_EQ(boxTitles().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Encountered Err#9\rSubscript out of range"))
        << boxTexts()[0].toStdString();
    // The work list holds the first 1500 (the epilogue empties only entries 1 to 1000), and
    // every file is copied, the 1501st too.
    EXPECT_EQ(w->SelectedFiles[1500], "f1500.txt");
    EXPECT_EQ(namesIn(backupFolder()).size(), 1501);
}

// A file whose name is no UTF-8: written and looked at by its bytes.
void writeByBytes(const QByteArray& path, const QByteArray& bytes) {
    // Plain fopen uses the path's bytes as they are, so a name that is no valid text can be
    // written and read.
    FILE* out = std::fopen(path.constData(), "w");
    // ASSERT in a void helper returns from the helper only; the calling test goes on.
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
    std::fclose(out);
}
QByteArray readByBytes(const QByteArray& path) {
    QByteArray bytes;
    // A path that cannot be opened gives an empty array.
    if (FILE* in = std::fopen(path.constData(), "r")) {
        char buffer[256];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, in))
            bytes.append(buffer, static_cast<qsizetype>(n));
        std::fclose(in);
    }
    return bytes;
}

TEST_F(BackupRow, AFileWhoseNameIsNoTextIsNamedOnceAndEveryOtherFileIsCopied) {
    // The notice shows the undecodable byte as the replacement character.
    const QString notice =
        "1 files on the THUMBDRIVE have names that are not valid text, so this program cannot "
        "copy them: \"bad\uFFFD.txt\".\r\rThey stay on the THUMBDRIVE as they are; every other "
        "file is copied.";
    const struct {
        const char* title;
        int button;
        QStringList titles;
        QStringList backup;
    } cases[] = {
        {"update", 0, {"UPDATE COMPUTER", "UPDATE COMPUTER"}, {"Jazz_#01.SPG", "notes.txt"}},
        {"add all", 2, {"ADD ALL TO COMPUTER"}, {"Jazz.SPG", "notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.button == 0) writeFile(backupFolder() + "/old.txt", "older");
        const QChar l =
            plugStick({{"SUPSET01.LPG", organBytes("S", "Jazz")}, {"notes.txt", "notes"}});
        // encodeName gives the folder's bytes, and the 0xFF byte appended makes the name no valid
        // UTF-8.
        const QByteArray bad = QFile::encodeName(organFolder) + "/bad\xFF.txt";
        writeByBytes(bad, "only here");
        if (c.button == 0) tp.messageBox.answer(Yes);
        tp.messageBox.answer(Ok);
        clickRow(c.button);

        EXPECT_EQ(boxTitles(), c.titles);
        EXPECT_EQ(boxTexts().back(), notice);
        EXPECT_EQ(namesIn(backupFolder()), c.backup);
        // The file stays on the stick with its contents.
        EXPECT_EQ(readByBytes(bad), "only here");
        tp.messageBox.clear();
        drives.unplug(l);
        QDir(backupFolder()).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// Restore TO Thumbdrive runs inside the row's frame: the series comes back, nothing changes.
TEST_F(BackupRow, RestoreRunsInsideTheFrame) {
    writeFile(backupFolder() + "/Jazz.SPG", organBytes("S", "Jazz"));
    plugStick({{"SUPSET01.LPG", organBytes("S", "Old")}});
    const auto stick = stateOf(organFolder);
    // Two triggers move the series from ALL past SU to A.
    w->mnuALL->trigger();
    w->mnuSU->trigger();
    ASSERT_TRUE(w->mnuA->isVisible());
    // No declines the restore question, so the series A, the filter and the stick's files must all
    // come back unchanged.
    tp.messageBox.answer(No);
    clickRow(1);
    EXPECT_TRUE(w->mnuA->isVisible());
    EXPECT_EQ(w->OrganSeries, 2);
    EXPECT_EQ(boldFilter(), "A&ll Files");
    EXPECT_EQ(stateOf(organFolder), stick);
    EXPECT_EQ(boxTitles(), QStringList{"RESTORE THUMBDRIVE"});
}

}  // namespace
}  // namespace qzn::test
