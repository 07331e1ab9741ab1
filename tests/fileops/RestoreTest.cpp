/*
 * Drives the Restore TO Thumbdrive row of the window from end to end on the RestoreWindow fixture.
 * Each test plugs a stick and a backup folder, scripts the message box answers in the order they
 * will be asked, and clicks the restore row. It then checks the boxes shown, the stick's organ
 * folder, the program's bin and the backup folder. Some tests set CopyFileSystem to a
 * FaultyFileSystem or a subclass to fail or record calls. Looped tests unplug the drive and remove
 * the backup, bin and stick folders at the end of each pass, so the next pass starts clean.
 */
#include <sys/stat.h>

#include <cstdio>

#include "fileops/RestoreFixture.h"
#include "support/FaultyFileSystem.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

using Row = std::vector<bool>;

// Expected text of the first confirm box. Only the file count varies; the label and serial in the
// text must match the plugged stick exactly.
QString restoreText(int files) {
    return "This process will restore and sort " + QString::number(files) +
           " files to the THUMBDRIVE to reflect the contents of ORGAN1 - 1A2B3C4D from the "
           "COMPUTER.\r\rAny files on the THUMBDRIVE that are NOT on the COMPUTER, will be "
           "removed!\r\rDo you want to continue?";
}

// The clash question as shown, byte for byte; %1 is filled with the clashing file's name by
// QString::arg.
const QString kExistsText =
    "The file \"%1\" is already on the USB.\r\rToo include it on the USB, it is recommended to "
    "renumber this file. Not renumbering it will REPLACE the existing file on the USB.\r\rDo "
    "you want it renumbered? Or Cancel this copy?";

class Restore : public RestoreWindow {
protected:
    // Nine backup files, one or more of each kind: S, A and E presets, S and A recordings, an mp3,
    // a MIDI and a plain file. QMap keeps its keys sorted, so Alpha comes before Jazz Trio
    // whatever the order written here.
    QMap<QString, QByteArray> workedExample() const {
        return {{"Jazz Trio.SPG", organBytes("S", "Jazz Trio")},
                {"Alpha.SPG", organBytes("S", "Alpha")},
                {"Beta.APG", organBytes("A", "Beta")},
                {"Zeta.EPG", organBytes("E", "Zeta")},
                {"Song.SMR", organBytes("S", "Song")},
                {"Tune.AMR", organBytes("A", "Tune")},
                {"intro.mp3", "ID3 intro"},
                {"dance.MID", "MThd dance"},
                {"notes.txt", "notes"}};
    }
    // Two organ presets and a file that is only on the stick; after a restore all three must be in
    // the bin, not deleted.
    QMap<QString, QByteArray> oldStick() const {
        return {{"SUPSET01.LPG", organBytes("S", "Old One")},
                {"SUPSET02.LPG", organBytes("S", "Old Two")},
                {"recorded.txt", "only on the stick"}};
    }
};

TEST_F(Restore, TheWorkedExampleNumbersEachSeriesFromOneAndKeepsTheOldFilesInTheBin) {
    plugWithBackup(workedExample(), oldStick());
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
    EXPECT_EQ(w->flbDocs->Path(), backupFolder());
    // Cleared first, so the check after the run proves the Yes to the confirm box was not stored
    // in cm->MsgAnswer.
    cm->MsgAnswer = 0;
    tp.messageBox.answer(Yes);
    clickRow(kRestoreButton);

    ASSERT_EQ(boxTitles(), QStringList{"RESTORE THUMBDRIVE"});
    EXPECT_EQ(boxTexts(), QStringList{restoreText(9)});
    EXPECT_EQ(tp.messageBox.shown()[0].style, 68);
    // The command keeps that answer to itself.
    EXPECT_EQ(cm->MsgAnswer, 0);
    const auto b = workedExample();
    // Name order puts Alpha before Jazz Trio, so Alpha gets SUPSET01. The A and E presets and the
    // recordings each start their own series at 1.
    EXPECT_EQ(stateOf(organFolder), (QMap<QString, QByteArray>{{"SUPSET01.LPG", b["Alpha.SPG"]},
                                                               {"SUPSET02.LPG", b["Jazz Trio.SPG"]},
                                                               {"APSET001.LPG", b["Beta.APG"]},
                                                               {"EPSET001.EPG", b["Zeta.EPG"]},
                                                               {"SUSONG01.LMR", b["Song.SMR"]},
                                                               {"ASONG001.LMR", b["Tune.AMR"]},
                                                               {"intro.mp3", b["intro.mp3"]},
                                                               {"dance.MID", b["dance.MID"]},
                                                               {"notes.txt", b["notes.txt"]}}));
    // Nothing of the stick was deleted: it is all in the program's own bin.
    EXPECT_EQ(stateOf(bin()), oldStick());
    EXPECT_EQ(stateOf(backupFolder()), b);
    // Restore changes no button; the epilogue counts the stick again and empties the lists.
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
    // The counts come from counting the stick again: 9 files; 4 presets (SUPSET01, SUPSET02,
    // APSET001, EPSET001); 2 recordings (SUSONG01, ASONG001).
    EXPECT_EQ(w->TotalFileCount, 9);
    EXPECT_EQ(w->PresetCount, 4);
    EXPECT_EQ(w->RecordingCount, 2);
    EXPECT_TRUE(w->PresetFileList.isEmpty());
    EXPECT_FALSE(w->pbarMain->isVisible());
    EXPECT_TRUE(panel(1).isEmpty());
    EXPECT_EQ(entries(w->flbUSB).size(), 9);
    EXPECT_FALSE(cm->busy());
}

// Three ways for restore to find nothing. Each pass plugs first and then arranges, so the scan has
// already seen the backup and the restore meets the change. Unlike the confirm answer, the NO
// FILES FOUND answer is expected in cm->MsgAnswer.
TEST_F(Restore, NoFilesFoundWhereverTheFilesAreMissing) {
    const struct {
        const char* title;
        std::function<void()> arrange;
    } cases[] = {
        {"the computer list shows an empty folder",
         [this] {
             QDir().mkpath(documents() + "/empty");
             w->flbDocs->setPath(documents() + "/empty");
         }},
        {"the backup folder was removed after the scan",
         [this] {
             QDir(backupFolder()).removeRecursively();
             writeFile(documents() + "/other.txt", "x");
             w->flbDocs->setPath(documents());
         }},
        {"the backup folder holds only a folder and a hidden file",
         [this] {
             for (const QString& n : namesIn(backupFolder()))
                 QFile::remove(backupFolder() + "/" + n);
             QDir().mkpath(backupFolder() + "/sub");
             writeFile(backupFolder() + "/.hidden", "x");
             // The computer list shows a folder with files.
             writeFile(documents() + "/other.txt", "x");
             w->flbDocs->setPath(documents());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QChar l = plugWithBackup({{"Pad.SPG", organBytes("S", "Pad")}}, oldStick());
        c.arrange();
        const auto bk = stateOf(backupFolder());
        // Drops the previous pass's script and shown boxes, so boxTitles holds only this pass's
        // boxes.
        tp.messageBox.clear();
        cm->MsgAnswer = 0;
        tp.messageBox.answer(Ok);
        clickRow(kRestoreButton);

        ASSERT_EQ(boxTitles(), QStringList{"NO FILES FOUND"});
        EXPECT_EQ(boxTexts(), QStringList{"There are no files to restore."});
        EXPECT_EQ(tp.messageBox.shown()[0].style, 64);
        EXPECT_EQ(cm->MsgAnswer, Ok);
        EXPECT_EQ(stateOf(organFolder), oldStick());
        EXPECT_TRUE(stateOf(bin()).isEmpty());
        EXPECT_EQ(stateOf(backupFolder()), bk);
        // Undoes this pass's drive, backup and stick, so the next pass plugs and scans afresh.
        drives.unplug(l);
        QDir(backupFolder()).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

TEST_F(Restore, DeclinedChangesNothing) {
    plugWithBackup(workedExample(), oldStick());
    tp.messageBox.answer(No);
    clickRow(kRestoreButton);

    EXPECT_EQ(boxTitles(), QStringList{"RESTORE THUMBDRIVE"});
    EXPECT_EQ(stateOf(organFolder), oldStick());
    EXPECT_TRUE(stateOf(bin()).isEmpty());
    // The epilogue gives the stick's own counts back.
    EXPECT_EQ(w->TotalFileCount, 3);
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
}

// Alpha, Beta and Tune take SUPSET01, SUPSET02 and ASONG001, then the backup's own file of the
// same organ name meets one of them. Yes moves it to the first free number above its own. No puts
// its bytes under the name and sends the restored file to the bin. Cancel leaves it out.
TEST_F(Restore, AnOtherFileOnTheStickAlreadyIsAskedAbout) {
    const struct {
        const char* title;
        const char* clashing;
        int answer;
        QStringList expected;     // the stick's organ names afterwards
        const char* clashTarget;  // where the clashing file's bytes are; empty: nowhere
    } cases[] = {
        {"Yes renumbers an S preset above its own",
         "SUPSET02.LPG",
         Yes,
         {"ASONG001.LMR", "SUPSET01.LPG", "SUPSET02.LPG", "SUPSET03.LPG"},
         "SUPSET03.LPG"},
        {"No replaces the restored file, which goes to the bin",
         "SUPSET02.LPG",
         No,
         {"ASONG001.LMR", "SUPSET01.LPG", "SUPSET02.LPG"},
         "SUPSET02.LPG"},
        {"Cancel leaves it out",
         "SUPSET02.LPG",
         MsgAnswerCode::Cancel,
         {"ASONG001.LMR", "SUPSET01.LPG", "SUPSET02.LPG"},
         ""},
        {"Yes gives an A recording the first free number above 001",
         "ASONG001.LMR",
         Yes,
         {"ASONG001.LMR", "ASONG002.LMR", "SUPSET01.LPG", "SUPSET02.LPG"},
         "ASONG002.LMR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray clashBytes = organBytes("S", "Stray");
        const QMap<QString, QByteArray> bk = {{"Alpha.SPG", organBytes("S", "Alpha")},
                                              {"Beta.SPG", organBytes("S", "Beta")},
                                              {"Tune.AMR", organBytes("A", "Tune")},
                                              {c.clashing, clashBytes}};
        const QChar l = plugWithBackup(bk, {{"old.txt", "old"}});
        tp.messageBox.clear();
        tp.messageBox.answer(Yes);
        QString panelAtQuestion;
        bool barAtQuestion = false;
        // Runs when the clash question is asked and records the status panel and bar at that
        // moment. This proves the progress line already names the clashing file at 100%.
        tp.messageBox.answer([&] {
            panelAtQuestion = panel(1);
            barAtQuestion = w->pbarMain->isVisible();
            return c.answer;
        });
        clickRow(kRestoreButton);

        ASSERT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "FILE ALREADY EXISTS"}));
        EXPECT_EQ(boxTexts()[1], kExistsText.arg(c.clashing));
        EXPECT_EQ(tp.messageBox.shown()[1].style, 35);
        EXPECT_EQ(cm->MsgAnswer, c.answer);
        EXPECT_EQ(panelAtQuestion, QString("Restoring ") + c.clashing + " - 100%");
        EXPECT_TRUE(barAtQuestion);
        // filter(".L") keeps names containing ".L", which are the .LPG and .LMR organ names, so
        // old.txt and other names drop out of the comparison.
        QStringList organ = namesIn(organFolder).filter(".L");
        EXPECT_EQ(organ, c.expected);
        if (QString(c.clashTarget).isEmpty()) {
            EXPECT_FALSE(stateOf(organFolder).values().contains(clashBytes));
        } else {
            EXPECT_EQ(readFile(organFolder + "/" + c.clashTarget), clashBytes);
        }
        expectNothingLost();
        drives.unplug(l);
        QDir(backupFolder()).removeRecursively();
        // The bin is removed too, because the No pass leaves a file in it that would disturb the
        // next pass's checks.
        QDir(bin()).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// A backup of only a plain file would empty the stick of its two presets, so a second question
// asks first. Both answers are run: No leaves the stick as it was; Yes leaves only notes.txt and
// moves the old files to the bin.
TEST_F(Restore, ABackupWithoutPresetsOrRecordingsAsksAgainWithNoTheDefault) {
    const QMap<QString, QByteArray> bk = {{"notes.txt", "notes"}};
    for (int second : {No, Yes}) {
        SCOPED_TRACE(second);
        const QChar l = plugWithBackup(bk, oldStick());
        tp.messageBox.clear();
        tp.messageBox.answer(Yes);
        tp.messageBox.answer(second);
        clickRow(kRestoreButton);

        ASSERT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "RESTORE THUMBDRIVE"}));
        EXPECT_EQ(boxTexts()[1],
                  "The backup folder holds no presets or recordings, while the THUMBDRIVE holds "
                  "2.\r\rRestoring takes them off the THUMBDRIVE into the program's recycle "
                  "bin.\r\rDo you still want to continue?");
        EXPECT_EQ(tp.messageBox.shown()[1].style, 4 + 48 + 256);
        if (second == No) {
            EXPECT_EQ(stateOf(organFolder), oldStick());
        } else {
            EXPECT_EQ(stateOf(organFolder), bk);
            EXPECT_EQ(stateOf(bin()), oldStick());
        }
        drives.unplug(l);
        QDir(bin()).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

TEST_F(Restore, AStickSwappedDuringTheQuestionStopsWithOneNotice) {
    plugWithBackup(workedExample(), oldStick());
    const QString otherRoot = makeStick("other", {"QUORIN/"});
    writeFile(otherRoot + "/QUORIN/SUPSET01.LPG", "the other stick's");
    // The program's folder, less the debug trace that every run writes to.
    const auto programFiles = [this] {
        QMap<QString, QByteArray> files = stateOf(programFolder());
        for (const QString& name : files.keys())
            if (files[name].startsWith("Quorin File Manager - Debugging Log")) files.remove(name);
        return files;
    };
    const auto programBefore = programFiles();
    // During the first question the stick is swapped for another drive with the same label and a
    // serial one higher. The restore must stop with one notice and touch neither stick, the bin
    // nor the program folder.
    tp.messageBox.answer([&] {
        drives.unplug(letter);
        drives.plug(drive(otherRoot, "ORGAN1", 0x1A2B3C4D + 1));
        return Yes;
    });
    tp.messageBox.answer(Ok);
    clickRow(kRestoreButton);

    EXPECT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "THUMBDRIVE REMOVED"}));
    EXPECT_EQ(stateOf(organFolder), oldStick());
    EXPECT_EQ(stateOf(otherRoot + "/QUORIN"),
              (QMap<QString, QByteArray>{{"SUPSET01.LPG", "the other stick's"}}));
    EXPECT_EQ(programFiles(), programBefore);
    EXPECT_TRUE(stateOf(bin()).isEmpty());
    EXPECT_FALSE(cm->busy());
}

// Both failures are found before anything moves, so the stick keeps its files and the bin stays
// empty. With 4096 * 5 free and 4096-byte clusters: nine new files need 9 clusters, and the three
// old ones free 3, giving 5 + 3 = 8 < 9.
TEST_F(Restore, TheCheckBeforeWritingLeavesTheStickAlone) {
    const struct {
        const char* title;
        bool unreadable;
        qint64 freeBytes;
        const char* text;
    } cases[] = {
        {"a backup file cannot be read", true, 1LL << 40,
         "1 files of the backup folder cannot be read, the first \"Beta.APG\".\r\rNothing was "
         "changed on the THUMBDRIVE."},
        {"the stick is too small", false, 4096 * 5,
         "The THUMBDRIVE has too little free space for the files of the backup folder.\r\r"
         "Nothing was changed on the THUMBDRIVE."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        FaultyFileSystem fs;
        w->CopyFileSystem = &fs;
        const QChar l = plugWithBackup(workedExample(), oldStick());
        // Nine files of one cluster each come in; three leave.
        w->StickSpace = [&](const QString&) {
            return std::pair<qint64, qint64>{c.freeBytes, 4096};
        };
        if (c.unreadable) {
            // The sorted presets open in name order: Alpha, Beta.
            fs.failNth(FaultyFileSystem::Op::Open, 2, EACCES);
        }
        tp.messageBox.clear();
        tp.messageBox.answer(Yes);
        tp.messageBox.answer(Ok);
        clickRow(kRestoreButton);

        EXPECT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "RESTORE THUMBDRIVE"}));
        EXPECT_EQ(boxTexts().value(1), c.text);
        EXPECT_EQ(stateOf(organFolder), oldStick());
        EXPECT_TRUE(stateOf(bin()).isEmpty());
        drives.unplug(l);
        // Sets the copy file system back before fs, a local of this pass, is destroyed, so w keeps
        // no pointer to it.
        w->CopyFileSystem = tp.platform.files;
        QDir(backupFolder()).removeRecursively();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// Records the placing of names and the writing out of volumes, in their order, with what
// the status panel and the progress bar showed at each.
class OrderedFileSystem : public FaultyFileSystem {
public:
    QStringList events;
    std::function<QString()> display;
    // Logs the target name with the display before delegating, so an attempted placement is
    // recorded whatever the rename returns.
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        events << QString("place ") + to + " | " + display();
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        const QString p = QString::fromUtf8(path);
        // Only opens whose path contains the backup folder's name are logged, so these entries are
        // the reads of backup files.
        if (p.contains("ORGAN1 - 1A2B3C4D/"))
            events << "read " + p.mid(p.lastIndexOf('/') + 1) + " | " + display();
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
    int syncFileSystem(int fd) override {
        events << "sync | " + display();
        return FaultyFileSystem::syncFileSystem(fd);
    }
};

TEST_F(Restore, ProgressShowsEachFileAndTheStickIsWrittenOutAfterTheLast) {
    OrderedFileSystem fs;
    // Shows the status panel's text, plus " [bar]" while the progress bar is visible.
    fs.display = [this] { return panel(1) + (w->pbarMain->isVisible() ? " [bar]" : ""); };
    w->CopyFileSystem = &fs;
    plugWithBackup(workedExample(), oldStick());
    tp.messageBox.answer(Yes);
    clickRow(kRestoreButton);

    ASSERT_EQ(namesIn(organFolder).size(), 9);
    // The stick's files go to the bin while "Preparing..." shows, without the bar.
    ASSERT_FALSE(fs.events.isEmpty());
    EXPECT_TRUE(fs.events.contains("place SUPSET01.LPG | Preparing..."));
    // Each file read for the stick shows the name it gets and the share of the backup's
    // files done.
    EXPECT_EQ(fs.events.filter("[bar]").filter("read "),
              (QStringList{"read Alpha.SPG | Restoring SUPSET01.LPG - 11% [bar]",
                           "read Beta.APG | Restoring APSET001.LPG - 22% [bar]",
                           "read Jazz Trio.SPG | Restoring SUPSET02.LPG - 33% [bar]",
                           "read Zeta.EPG | Restoring EPSET001.EPG - 44% [bar]",
                           "read Song.SMR | Restoring SUSONG01.LMR - 56% [bar]",
                           "read Tune.AMR | Restoring ASONG001.LMR - 67% [bar]",
                           "read intro.mp3 | Restoring intro.mp3 - 78% [bar]",
                           "read dance.MID | Restoring dance.MID - 89% [bar]",
                           "read notes.txt | Restoring notes.txt - 100% [bar]"}));
    EXPECT_EQ(fs.events.filter("place ").back(),
              "place notes.txt | Restoring notes.txt - 100% [bar]");
    // The last event is the sync, so the stick is written out after the final placement and not
    // between files.
    EXPECT_TRUE(fs.events.back().startsWith("sync | "));
}

// The whole look at the drive table takes a while on a real system: between files the stick
// is looked at by its organ folder alone, and the table is read a few times a run.
TEST_F(Restore, TheDriveTableIsNotReadForEveryFile) {
    constexpr int kFiles = 40;
    QMap<QString, QByteArray> backupFiles;
    QMap<QString, QByteArray> stickFiles;
    for (int i = 0; i < kFiles; ++i) {
        backupFiles.insert(QStringLiteral("Preset %1.SPG").arg(i), organBytes("S", "Preset"));
        stickFiles.insert(QStringLiteral("old%1.txt").arg(i), "old");
    }
    plugWithBackup(backupFiles, stickFiles);
    tp.messageBox.answer(Yes);
    // Reset after plugging, so only reads made during the run are counted. Forty files must cause
    // fewer than forty reads.
    drives.tableReads = 0;
    clickRow(kRestoreButton);

    EXPECT_EQ(namesIn(organFolder).size(), kFiles);
    EXPECT_LT(drives.tableReads, kFiles);
}

TEST_F(Restore, ListsHaveNoCap) {
    QMap<QString, QByteArray> bk;
    // Zero-padded names keep name order equal to number order, so P0800 is the 800th preset and
    // must become SUPSET800.LPG.
    for (int i = 1; i <= 800; ++i)
        bk.insert(QString("P%1.SPG").arg(i, 4, 10, QChar('0')), organBytes("S", "P"));
    plugWithBackup(bk, {});
    tp.messageBox.answer(Yes);
    clickRow(kRestoreButton);

    EXPECT_EQ(namesIn(organFolder).size(), 800);
    EXPECT_EQ(readFile(organFolder + "/SUPSET800.LPG"), bk["P0800.SPG"]);
}

// Runs `restore` with the organ folder write-protected. Root writes into any folder: the run
// is made by an unprivileged user then.
void onWriteProtectedStick(const QString& home, const QString& organFolder,
                           const std::function<void()>& restore) {
    handToUnprivileged(home);
    // Mode 0555 takes away write permission for everyone. It is set back to 0755 afterwards so the
    // folder can be cleaned up later; if this assert fails the function returns before that.
    ASSERT_EQ(::chmod(QFile::encodeName(organFolder).constData(), 0555), 0);
    runUnprivileged(restore);
    ::chmod(QFile::encodeName(organFolder).constData(), 0755);
}

TEST_F(Restore, AStickThatCannotBeWrittenStopsBeforeAnythingMoves) {
    plugWithBackup(workedExample(), oldStick());
    onWriteProtectedStick(tp.home(), organFolder, [&] {
        // answerAll scripts Yes to the confirm box and Ok to the notice. scriptUsedUp then proves
        // the notice was shown and nothing more was asked.
        tp.messageBox.answerAll({Yes, Ok});
        clickRow(kRestoreButton);
        EXPECT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "RESTORE THUMBDRIVE"}));
        EXPECT_EQ(boxTexts().value(1),
                  "The THUMBDRIVE cannot be written to: it may be write-protected or mounted "
                  "read-only.\r\rNothing was changed on the THUMBDRIVE.");
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());
        EXPECT_EQ(stateOf(organFolder), oldStick());
        EXPECT_TRUE(stateOf(bin()).isEmpty());
        EXPECT_FALSE(cm->busy());
    });
}

TEST_F(Restore, FilesWhoseNamesAreNoTextAreNotAnnouncedWhenNothingIsRestored) {
    plugWithBackup(workedExample(), oldStick());
    // Made with fopen from raw bytes: a lone 0xFF byte is not valid UTF-8, so this file's name is
    // not text. The write-protected stick must stop the run before such a file is reported.
    const QByteArray inBackup = QFile::encodeName(backupFolder()) + "/bak\xFF.txt";
    FILE* f = std::fopen(inBackup.constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    onWriteProtectedStick(tp.home(), organFolder, [&] {
        tp.messageBox.answerAll({Yes, Ok});
        clickRow(kRestoreButton);
        // No "every other file is restored" before the notice that nothing was.
        EXPECT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "RESTORE THUMBDRIVE"}));
        EXPECT_TRUE(boxTexts().value(1).startsWith("The THUMBDRIVE cannot be written to"));
        EXPECT_EQ(stateOf(organFolder), oldStick());
    });
}

TEST_F(Restore, FilesWhoseNamesAreNoTextAreNamedOnceStayWhereTheyAreAndTheRestIsRestored) {
    plugWithBackup({{"Alpha.SPG", organBytes("S", "Alpha")}, {"notes.txt", "notes"}}, oldStick());
    // One badly named file on the stick and one in the backup, each holding the same 9 bytes. The
    // count in the first box is 2, since neither of them is counted.
    const QByteArray onStick = QFile::encodeName(organFolder) + "/rec\xFF.txt";
    const QByteArray inBackup = QFile::encodeName(backupFolder()) + "/bak\xFF.txt";
    for (const QByteArray& path : {onStick, inBackup}) {
        FILE* f = std::fopen(path.constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("only copy", f);
        std::fclose(f);
    }
    tp.messageBox.answerAll({Yes, Ok});
    clickRow(kRestoreButton);

    EXPECT_EQ(boxTitles(), (QStringList{"RESTORE THUMBDRIVE", "RESTORE THUMBDRIVE"}));
    EXPECT_EQ(boxTexts().value(0), restoreText(2));
    // In the notice each bad name shows its undecodable byte as U+FFFD, and each side is named
    // once.
    EXPECT_EQ(boxTexts().value(1),
              "1 files on the THUMBDRIVE have names that are not valid text, so this program "
              "cannot move them: \"rec\uFFFD.txt\". They stay on the THUMBDRIVE as they "
              "are.\r\r1 files of the backup folder have names that are not valid text, so this "
              "program cannot restore them: \"bak\uFFFD.txt\". They stay in the backup "
              "folder.\r\rEvery other file is restored.");
    EXPECT_TRUE(tp.messageBox.scriptUsedUp());
    // Qt's own listing leaves the name out; the file is looked at by its bytes below.
    EXPECT_EQ(namesIn(organFolder), (QStringList{"SUPSET01.LPG", "notes.txt"}));
    EXPECT_EQ(readFile(organFolder + "/SUPSET01.LPG"), backup["Alpha.SPG"]);
    EXPECT_EQ(stateOf(bin()), oldStick());
    // Reads both files back by their raw byte paths, because Qt's listing omits them: each must
    // still hold its 9 bytes where it was.
    for (const QByteArray& path : {onStick, inBackup}) {
        FILE* f = std::fopen(path.constData(), "r");
        ASSERT_NE(f, nullptr);
        char text[16] = {};
        EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 9u);
        std::fclose(f);
        EXPECT_STREQ(text, "only copy");
    }
}

TEST_F(Restore, APresetWhoseStoredNameStartsWithAPointIsShownCountedAndRestored) {
    const QMap<QString, QByteArray> onStick = {{"APSET001.LPG", organBytes("A", ".hidden")},
                                               {"SUPSET01.LPG", organBytes("S", "Alpha")}};
    const QChar l = plugStick(onStick);
    clickRow(2);
    // The stored name's leading point is shown as a middle dot (U+00B7) in the backup's file name,
    // so the file is not hidden.
    EXPECT_EQ(namesIn(backupFolder()), (QStringList{"Alpha.SPG", "\u00B7hidden.APG"}));
    tp.messageBox.answer(Yes);
    clickRow(0);
    EXPECT_EQ(namesIn(backupFolder()), (QStringList{"Alpha_#01.SPG", "\u00B7hidden_#001.APG"}));
    tp.messageBox.answer(Ok);
    clickRow(3);
    EXPECT_EQ(namesIn(presetPool()), (QStringList{"Alpha.SPG", "\u00B7hidden.APG"}));

    // The stick again: the scan shows its backup, and Restore brings back both presets.
    drives.unplug(l);
    // Plugs the same stick root again, so the scan finds the backup just made. Restoring Alpha_#01
    // and ·hidden_#001 gives back SUPSET01.LPG and APSET001.LPG with their original bytes.
    drives.plug(drive(QFileInfo(organFolder).path()));
    EXPECT_EQ(entries(w->flbDocs), (QStringList{"Alpha_#01.SPG", "\u00B7hidden_#001.APG"}));
    tp.messageBox.clear();
    tp.messageBox.answer(Yes);
    clickRow(kRestoreButton);
    EXPECT_EQ(boxTexts(), QStringList{restoreText(2)});
    EXPECT_EQ(stateOf(organFolder), onStick);
}

}  // namespace
}  // namespace qzn::test
