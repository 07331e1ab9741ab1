/*
 * Drives the main window's thumbdrive scan through the fake drive table: plugging a drive starts a
 * scan, and each test checks whether the drive is taken, refused, offered a format or offered an
 * organ folder. It then checks what follows: the enabled buttons, the thumbdrive and computer
 * lists, the status panels, the message boxes and the backup runs. Message-box answers are
 * scripted in order before the plug. The fixture's TearDown then checks that every scripted answer
 * was used and that the override cursor was given back. Rescans called directly through
 * ScanForUSBs(0, 0) stand for the ones that rename and format run.
 */
#include <QCursor>
#include <QFileInfo>

#include "thumbdrive/ScanFixture.h"

namespace qzn::test {
namespace {

using Buttons = std::vector<bool>;
// The notice for a drive whose file system is refused.
const QString kNotFormatted =
    "This Thumbdrive is NOT formatted correctly for use in a Quorin Organ.";
// The notice for a drive of a kind the scan refuses.
const QString kNotUsb = "The storage device attached is not USB or CD-ROM";

class Scan : public ThumbdriveWindow {};

// A full organ stick plugged first, so every field of the taken state can be checked against one
// known drive.
TEST_F(Scan, AnOrganStickPluggedInIsTakenAndShown) {
    const QString stick = makeStick("stick", {"QUORIN/SUPSET01.LPG", "QUORIN/ESONG001.EMR",
                                              "QUORIN/tune.mp3", "QUORIN/Sub/", "notes.txt"});
    ASSERT_EQ(drives.plug(drive(stick)), u'D');

    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(w->UsbDriveLetter.text(), "D");
    EXPECT_EQ(w->UsbSerialNumber, "1A2B3C4D");
    EXPECT_EQ(w->UsbVolumeName, "ORGAN1");
    EXPECT_EQ(w->UsbFileSystem, "FAT32");
    EXPECT_EQ(w->UsbDeviceId, drives.drive(u'D')->deviceId);
    EXPECT_TRUE(cm->UsbPresent);
    // No backup folder yet: only Add ALL to Computer can start one.
    EXPECT_EQ(thumbdriveButtons(), (Buttons{false, false, true, true, true, true}));
    EXPECT_EQ(panel(3), "Volume Name: ORGAN1  Serial Number:1A2B3C4D  DevID:8");
    EXPECT_EQ(panel(1), QString::number(w->flbDocs->ListCount()) + " items");
    EXPECT_EQ(panel(2), "");
    EXPECT_EQ(w->flbUSB->Path(), stick + "/QUORIN");
    EXPECT_EQ(w->txtUSBPath->text(), stick + "/QUORIN");
    EXPECT_EQ(w->flbUSB->Pattern(), "*.*");
    // Only files directly in the organ folder are listed, sorted by name. The subfolder Sub and
    // notes.txt at the stick root are left out.
    EXPECT_EQ(entries(w->flbUSB), (QStringList{"ESONG001.EMR", "SUPSET01.LPG", "tune.mp3"}));
    // Each file counted in the info: SUPSET01.LPG as one preset, ESONG001.EMR as one music file
    // and tune.mp3 as one MP3. No MIDI or other files are present.
    EXPECT_EQ(w->lblDriveInfoDisplay->text(),
              "FILESYS: FAT32\r\nPRESET FILES: 1\r\nMUSIC FILES: 1\r\nMP3 FILES: 1\r\n"
              "MIDI FILES: 0\r\nOTHER FILES: 0");
    EXPECT_EQ(w->dirDocs->Path(), documents());
    EXPECT_TRUE(backupRuns.empty());
}

// The organ folder is matched without regard to letter case, and its name is kept as spelled on
// the stick.
TEST_F(Scan, TheOrganFolderIsFoundWhateverItsLetterCase) {
    const QString stick = makeStick("stick", {"Quorin/APSET001.LPG"});
    drives.plug(drive(stick));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(w->flbUSB->Path(), stick + "/Quorin");
    EXPECT_EQ(entries(w->flbUSB), QStringList{"APSET001.LPG"});
}

// Only names of the form .qzn-copy-*.tmp are removed. .qzn-3fa9.tmp lacks the "copy" part and
// .qzn-copy-3fa9.txt has the wrong ending, so both stay, as does the preset.
TEST_F(Scan, WhatACopyCutShortLeftOnTheStickGoesWhenItIsFoundAgain) {
    const QString stick = makeStick("stick", {"QUORIN/SUPSET01.LPG", "QUORIN/.qzn-copy-3fa9.tmp",
                                              "QUORIN/.qzn-3fa9.tmp", "QUORIN/.qzn-copy-3fa9.txt"});
    drives.plug(drive(stick));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(stick + "/QUORIN/.qzn-copy-3fa9.tmp"));
    // Only the copy's own temporaries: anything else may be the only home of a user's file.
    EXPECT_TRUE(QFileInfo::exists(stick + "/QUORIN/.qzn-3fa9.tmp"));
    EXPECT_TRUE(QFileInfo::exists(stick + "/QUORIN/.qzn-copy-3fa9.txt"));
    EXPECT_TRUE(QFileInfo::exists(stick + "/QUORIN/SUPSET01.LPG"));
}

// A CD drive can hold the organ's files too when its arrival names it.
TEST_F(Scan, EveryKindOfDriveTheOrganReadsIsTaken) {
    struct Case {
        DriveKind kind;
        const char* fileSystem;
    };
    // Removable drives with FAT or FAT32, and a CD drive with FAT32, are all taken without a
    // notice.
    const Case cases[] = {{DriveKind::Removable, "FAT"},
                          {DriveKind::Removable, "FAT32"},
                          {DriveKind::CdRom, "FAT32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSystem);
        const QChar letter = drives.plug(
            drive(makeStick("stick", {"QUORIN/SUPSET01.LPG"}), "ORGAN1", 1, c.fileSystem, c.kind));
        EXPECT_TRUE(tp.messageBox.shown().empty());
        EXPECT_TRUE(cm->UsbPresent);
        EXPECT_EQ(w->UsbFileSystem, c.fileSystem);
        drives.unplug(letter);
    }
}

// A folder named "ORGAN1 - 1A2B3C4D" already in documents means a backup exists. Update and
// Restore turn on, Add ALL turns off, and both computer panes open it, counting its 2 files.
TEST_F(Scan, AnExistingBackupFolderOpensInTheComputerPanes) {
    const QString backup = documents() + "/ORGAN1 - 1A2B3C4D";
    writeFile(backup + "/Bach.APG", "x");
    writeFile(backup + "/Elgar.EMR", "x");
    plugOrganStick();

    EXPECT_EQ(thumbdriveButtons(), (Buttons{true, true, false, true, true, true}));
    EXPECT_EQ(w->dirDocs->Path(), backup);
    EXPECT_EQ(w->flbDocs->Path(), backup);
    EXPECT_EQ(panel(1), "2 items");
}

// The backup folder has one name for every serial number, so a stick whose serial reads 0
// finds the folder its first backup made and is not backed up again.
TEST_F(Scan, TheFirstFullBackupRunsOnceForEachStickWithAVolumeName) {
    struct Case {
        const char* name;
        QString label;
        std::uint32_t serial;
        bool serialKnown;
        bool autoBackup;
        QString existingFolder;  // in the documents folder
        QString serialShown;
        std::vector<std::int16_t> backups;
    };
    // An unreadable serial is shown as "0", so it finds the "ORGAN1 - 0" folder and no backup
    // runs. A folder named only "ORGAN1" is not a backup folder, so the backup still runs. Turning
    // auto backup off stops the run even for a new stick.
    const Case cases[] = {
        {"new stick", "ORGAN1", 0x1A2B3C4D, true, true, "", "1A2B3C4D", {2}},
        {"backed up before", "ORGAN1", 0x1A2B3C4D, true, true, "ORGAN1 - 1A2B3C4D", "1A2B3C4D", {}},
        {"auto backup off", "ORGAN1", 0x1A2B3C4D, true, false, "", "1A2B3C4D", {}},
        {"serial 0, new", "ORGAN1", 0, true, true, "", "0", {2}},
        {"serial 0, backed up before", "ORGAN1", 0, true, true, "ORGAN1 - 0", "0", {}},
        {"serial unreadable, backed up before", "ORGAN1", 0x77, false, true, "ORGAN1 - 0", "0", {}},
        {"serial unreadable, only a folder named by the label",
         "ORGAN1",
         0x77,
         false,
         true,
         "ORGAN1",
         "0",
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder =
            c.existingFolder.isEmpty() ? "" : documents() + "/" + c.existingFolder;
        if (!folder.isEmpty()) QDir().mkpath(folder);
        // Set for each case, since the case table switches auto backup on and off.
        cm->AutoBackup = c.autoBackup;
        // Cleared so the backups seen are only those started by this case's plug.
        backupRuns.clear();
        FakeDrive d = drive(makeStick("stick", {"QUORIN/SUPSET01.LPG"}), c.label, c.serial);
        d.serialKnown = c.serialKnown;
        const QChar letter = drives.plug(d);

        EXPECT_EQ(w->UsbSerialNumber, c.serialShown);
        EXPECT_EQ(backupRuns, c.backups);
        // Only the "label - serial" form counts as a backup folder found.
        const bool found = c.existingFolder.startsWith("ORGAN1 - ");
        EXPECT_EQ(thumbdriveButtons(), (Buttons{found, found, !found, true, true, true}));
        EXPECT_EQ(w->dirDocs->Path(), found ? folder : documents());
        if (!c.backups.empty()) {
            // The backup copies what the thumbdrive list shows, so the list came first.
            EXPECT_EQ(listedAtBackup, tp.home() + "/stick/QUORIN");
            EXPECT_EQ(entriesAtBackup, QStringList{"SUPSET01.LPG"});
        }
        EXPECT_TRUE(tp.messageBox.shown().empty());

        // Unplugged and its folder removed so the next case plugs a fresh stick into an empty
        // documents folder.
        drives.unplug(letter);
        if (!folder.isEmpty()) QDir(folder).removeRecursively();
    }
}

// A stick with an empty label is taken but gets a notice. Update, Restore and Add ALL all stay
// off, so no backup can start.
TEST_F(Scan, AStickWithoutVolumeNameIsTakenButNotBackedUp) {
    cm->AutoBackup = true;
    // A folder that the empty label would match is made on purpose; the scan must still not open
    // it or back up into it.
    QDir().mkpath(documents() + "/ - 1A2B3C4D");  // what a folder for no name would be
    tp.messageBox.answer(Ok);
    plugOrganStick("stick", "");

    EXPECT_EQ(boxTexts(), QStringList{"The attached thumbdrive needs a Volume Name."});
    EXPECT_EQ(boxTitles(), QStringList{kAppTitle});
    EXPECT_EQ(tp.messageBox.shown()[0].style, 0);
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(thumbdriveButtons(), (Buttons{false, false, false, true, true, true}));
    EXPECT_EQ(w->dirDocs->Path(), documents());
    EXPECT_TRUE(backupRuns.empty());
    // With an empty label the panel text holds "Volume Name:" followed by two spaces before
    // Serial.
    EXPECT_EQ(panel(3), "Volume Name:   Serial Number:1A2B3C4D  DevID:8");
}

// A drive the scan refuses takes the thumbdrive state away from the stick used before, so
// no command acts on the refused drive; only its organ folder, when it has one, is shown.
TEST_F(Scan, ARefusedDriveLeavesNothingEnabledThatWouldActOnIt) {
    struct Case {
        const char* name;
        DriveKind kind;
        QString fileSystem;
        QStringList files;
        QStringList notices;
        bool showsOrganFolder;
    };
    // A fixed NTFS disk gets both notices, kind first, then file system. The lower-case "fat32" is
    // refused, so the file-system match keeps letter case. A remote share counts as not USB.
    const Case cases[] = {
        {"fixed disk", DriveKind::Fixed, "FAT32", {"QUORIN/SUPSET01.LPG"}, {kNotUsb}, true},
        {"NTFS stick with files",
         DriveKind::Removable,
         "NTFS",
         {"photo.jpg"},
         {kNotFormatted},
         false},
        {"exFAT stick with an organ folder",
         DriveKind::Removable,
         "exFAT",
         {"QUORIN/a.mid"},
         {kNotFormatted},
         true},
        {"file-system name in lower case",
         DriveKind::Removable,
         "fat32",
         {"QUORIN/"},
         {kNotFormatted},
         true},
        {"fixed NTFS disk", DriveKind::Fixed, "NTFS", {"x.txt"}, {kNotUsb, kNotFormatted}, false},
        {"remote share", DriveKind::Remote, "FAT", {"QUORIN/SUPSET01.LPG"}, {kNotUsb}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An organ stick is taken first, so each case proves the refusal clears a state that was
        // really set.
        const QChar organ = plugOrganStick();
        ASSERT_TRUE(cm->UsbPresent);
        tp.messageBox.clear();
        // One Ok per expected notice, so TearDown's check that every scripted answer was used also
        // catches a missing notice.
        for (int i = 0; i < c.notices.size(); ++i) tp.messageBox.answer(Ok);

        const QString root = makeStick("other", c.files);
        const QChar other = drives.plug(drive(root, "OTHER", 0x99, c.fileSystem, c.kind));

        EXPECT_EQ(boxTexts(), c.notices);
        for (const ShownBox& b : tp.messageBox.shown()) {
            EXPECT_EQ(b.title, kAppTitle);
            EXPECT_EQ(b.style, 0);
        }
        // The letter and file system follow the refused drive even though UsbPresent goes false.
        EXPECT_EQ(w->UsbDriveLetter.text(), QString(other));
        EXPECT_EQ(w->UsbFileSystem, c.fileSystem);
        EXPECT_FALSE(cm->UsbPresent);
        // Still the drive checked, for File > Format.
        EXPECT_EQ(w->UsbDeviceId, drives.drive(other)->deviceId);
        // All six thumbdrive buttons are off, so none acts on the refused drive.
        EXPECT_EQ(thumbdriveButtons(), Buttons(6, false));
        // The organ folder is listed only when the refused drive has one; otherwise the list goes
        // to its no-thumbdrive place.
        if (c.showsOrganFolder) {
            EXPECT_EQ(w->flbUSB->Path(), root + "/QUORIN");
            EXPECT_EQ(w->flbUSB->Pattern(), "*.*");
        } else {
            expectNoThumbdriveList();
        }
        EXPECT_EQ(panel(2), "");

        drives.unplug(other);
        drives.unplug(organ);
        QDir(root).removeRecursively();
    }
}

TEST_F(Scan, AnEmptyDriveWithTheWrongFileSystemIsOfferedAFormat) {
    struct Case {
        const char* name;
        QString fileSystem;
        int answer;
        int formats;
    };
    // NTFS, exFAT and a drive with no file system at all, which makes the quoted name empty in the
    // text, are each offered a format because the drive holds no files.
    const Case cases[] = {{"NTFS, refused", "NTFS", No, 0},
                          {"exFAT, taken", "exFAT", Yes, 1},
                          {"no file system, refused", "", No, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tp.messageBox.clear();
        tp.messageBox.answer(c.answer);
        formatRuns = 0;
        // Zeroed first so the expectation below proves the scan does not store the answer there.
        cm->MsgAnswer = 0;
        const QChar letter = drives.plug(drive(makeStick("empty"), "NEW", 5, c.fileSystem));

        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        const ShownBox& box = tp.messageBox.shown()[0];
        EXPECT_EQ(box.title, "WRONG FILE SYSTEM");
        EXPECT_EQ(box.style, 36);
        EXPECT_EQ(box.text, "This thumbdrive has the \"" + c.fileSystem +
                                "\" File System.\r\rIt should have the \"FAT\" or \"FAT32\" "
                                "File System.\r\rThis thumbdrive is also EMPTY.\r\rDo you want "
                                "to FORMAT this thumbdrive to the correct File System?");
        EXPECT_EQ(cm->MsgTitle, box.title);
        EXPECT_EQ(cm->MsgStyle, box.style);
        EXPECT_EQ(cm->MsgText, box.text);
        EXPECT_EQ(cm->MsgAnswer, 0);  // the answer is not kept
        // The format command runs only on Yes.
        EXPECT_EQ(formatRuns, c.formats);
        // A format that did nothing leaves the drive refused.
        EXPECT_FALSE(cm->UsbPresent);
        expectNoThumbdriveList();
        drives.unplug(letter);
    }
}

// The format's own rescan judges the formatted drive; the scan that offered the format
// goes on afterwards without undoing that verdict.
TEST_F(Scan, AFormatTakenFromTheOfferLeavesTheDriveItFormattedInUse) {
    // Starts empty with NTFS. The format callback turns it into a FAT32 ORGAN2 stick with an organ
    // folder, then rescans, as a real format would.
    const QString root = makeStick("empty");
    tp.messageBox.answer(Yes);
    onFormat = [&] {
        FakeDrive formatted = drive(root, "ORGAN2", 0x55AA, "FAT32");
        // The plug below is expected to land on D, as in the first test. updateQuietly changes
        // that entry without a device event, and the ASSERT fails if no drive D was there to
        // update.
        formatted.letter = u'D';
        ASSERT_TRUE(drives.updateQuietly(formatted));
        QDir().mkpath(root + "/QUORIN");
        // This nested scan takes the formatted drive. The checks below expect that the outer scan,
        // which resumes after the question, does not refuse it again.
        w->ScanForUSBs(0, 0);
    };
    drives.plug(drive(root, "", 5, "NTFS"));

    EXPECT_EQ(formatRuns, 1);
    EXPECT_EQ(boxTitles(), QStringList{"WRONG FILE SYSTEM"});
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(w->UsbVolumeName, "ORGAN2");
    EXPECT_EQ(w->UsbSerialNumber, "55AA");
    EXPECT_EQ(w->UsbDeviceId, drives.drive(u'D')->deviceId);
    EXPECT_TRUE(w->btnRenameVol->isEnabled());
    EXPECT_EQ(panel(3), "Volume Name: ORGAN2  Serial Number:55AA  DevID:0");
    EXPECT_EQ(w->flbUSB->Path(), root + "/QUORIN");
    EXPECT_EQ(panel(2), "");
}

// A formatted stick without an organ folder: Yes creates QUORIN beside the existing song.mp3 and
// the drive is taken.
TEST_F(Scan, AStickWithoutOrganFolderIsOfferedOne) {
    const QString text =
        "This Thumbdrive is properly formatted but does not have a QUORIN folder.\r\r"
        "Do you want to create a QUORIN folder on this thumbdrive?";
    bool hourglassDuringBox = false;
    // Reads the cursor at the moment the box is answered, proving the wait cursor stays up while
    // the question is open.
    tp.messageBox.answer([&] {
        const QCursor* c = QGuiApplication::overrideCursor();
        hourglassDuringBox = c && c->shape() == Qt::WaitCursor;
        return Yes;
    });
    const QString root = makeStick("stick", {"song.mp3"});
    drives.plug(drive(root));

    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "NO QUORIN FOLDER");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 36);
    EXPECT_EQ(tp.messageBox.shown()[0].text, text);
    EXPECT_TRUE(hourglassDuringBox);
    EXPECT_TRUE(QFileInfo(root + "/QUORIN").isDir());
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"QUORIN", "song.mp3"}));
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(w->flbUSB->Path(), root + "/QUORIN");
    // An empty organ folder holds nothing for the preset pool.
    EXPECT_EQ(thumbdriveButtons(), (Buttons{false, false, true, false, true, false}));
    EXPECT_EQ(w->TotalFileCount, 0);
}

// Declining the folder leaves a drive no command may act on, as a refused one.
TEST_F(Scan, DecliningTheOrganFolderEndsTheScanWithNothingInUse) {
    // Each case takes an organ stick first, then declines the folder on a second drive. The
    // earlier state must be dropped without any of the taken-drive steps running.
    struct Case {
        const char* name;
        QStringList files;
    };
    // A plain file named QUORIN is no organ folder.
    const Case cases[] = {{"no folder", {"song.mp3"}}, {"a file named QUORIN", {"QUORIN"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QChar organ = plugOrganStick();
        const QString panel3 = panel(3);
        const QString info = w->lblDriveInfoDisplay->text();
        tp.messageBox.clear();
        tp.messageBox.answer(No);
        // The case name is part of the folder name, so each case has its own stick folder; the
        // last check reads the second one.
        const QString root = makeStick(QString("other") + c.name, c.files);
        const QChar letter = drives.plug(drive(root, "OTHER", 0x42));

        EXPECT_EQ(boxTitles(), QStringList{"NO QUORIN FOLDER"});
        EXPECT_FALSE(QFileInfo(root + "/QUORIN").isDir());
        EXPECT_FALSE(cm->UsbPresent);
        EXPECT_EQ(thumbdriveButtons(), Buttons(6, false));
        expectNoThumbdriveList();
        // Nothing of the taken drive's steps ran.
        EXPECT_EQ(panel(3), panel3);
        // Panel 3 and the drive info still show the organ stick, proving the steps for a taken
        // drive never ran.
        EXPECT_EQ(w->lblDriveInfoDisplay->text(), info);
        EXPECT_EQ(panel(1), QString::number(w->flbDocs->ListCount()) + " items");
        EXPECT_EQ(panel(2), "");
        EXPECT_TRUE(backupRuns.empty());
        drives.unplug(letter);
        drives.unplug(organ);
    }
    // Declining must leave the plain file named QUORIN as it was, with content "x".
    EXPECT_EQ(readFile(tp.home() + "/othera file named QUORIN/QUORIN"), "x");
}

// Making the folder over a file of that name fails; Ignore leaves the drive without one.
TEST_F(Scan, AnOrganFolderThatCannotBeMadeIsReportedAndTheDriveIsNotUsed) {
    // Yes asks for the folder, but a file named QUORIN blocks it. The error box that follows is
    // answered Ignore.
    tp.messageBox.answer(Yes);
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    const QString root = makeStick("stick", {"QUORIN"});
    drives.plug(drive(root));

    ASSERT_EQ(boxTitles(), (QStringList{"NO QUORIN FOLDER", kAppTitle + ": RUNTIME ERROR"}));
    // The error text names the failing routine; the streamed text shows it when the check fails.
    EXPECT_TRUE(boxTexts()[1].contains("frmMain.ScanForUSBs")) << boxTexts()[1].toStdString();
    // The blocking file is left untouched.
    EXPECT_EQ(readFile(root + "/QUORIN"), "x");
    EXPECT_FALSE(cm->UsbPresent);
    expectNoThumbdriveList();
}

// In debug mode Abort leaves the scan at once; the pointer still goes back to the default.
TEST_F(Scan, AScanLeftFromTheErrorBoxGivesThePointerBack) {
    // Abort in the error box must leave the scan without ending the process and with the override
    // cursor removed.
    tp.messageBox.answer(Yes);
    tp.messageBox.answer(MsgAnswerCode::Abort);
    drives.plug(drive(makeStick("stick", {"QUORIN"})));

    EXPECT_EQ(boxTitles(), (QStringList{"NO QUORIN FOLDER", kAppTitle + ": RUNTIME ERROR"}));
    EXPECT_FALSE(tp.process.ended);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A stick whose organ folder holds only MP3 and MIDI files turns Add USB Presets off, but leaves
// Sort enabled from the stick taken before.
TEST_F(Scan, AnOrganFolderWithoutPresetsOrRecordingsLeavesSortAsItWas) {
    plugOrganStick();
    ASSERT_TRUE(w->btnSort->isEnabled());
    drives.plug(drive(makeStick("music", {"QUORIN/tune.mp3", "QUORIN/x.mid"}), "MUSIC", 0x10));

    EXPECT_FALSE(w->btnUSB_Docs[3]->isEnabled());
    EXPECT_TRUE(w->btnSort->isEnabled());
    EXPECT_EQ(w->UsbVolumeName, "MUSIC");
}

// The rescan that rename and format run takes the first removable drive by letter.
TEST_F(Scan, ARescanTakesTheFirstRemovableDriveByLetter) {
    // Drives are added with addDrive, without events, so only the direct ScanForUSBs call below
    // judges them. It skips fixed D and takes E before F; E's serial 0xE shows as "E".
    FakeDrive disk =
        drive(makeStick("disk", {"QUORIN/SUPSET01.LPG"}), "DATA", 1, "FAT32", DriveKind::Fixed);
    disk.letter = u'D';
    drives.addDrive(disk);
    FakeDrive first = drive(makeStick("first", {"QUORIN/SUPSET01.LPG"}), "FIRST", 0xE);
    first.letter = u'E';
    drives.addDrive(first);
    FakeDrive second = drive(makeStick("second", {"QUORIN/SUPSET01.LPG"}), "SECOND", 0xF);
    second.letter = u'F';
    drives.addDrive(second);

    w->ScanForUSBs(0, 0);

    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(w->UsbDriveLetter.text(), "E");
    EXPECT_EQ(panel(3), "Volume Name: FIRST  Serial Number:E  DevID:0");
    EXPECT_TRUE(cm->UsbPresent);
}

// With no removable drive the lists go back to their no-thumbdrive places, and nothing else
// changes: a state set before stays until a removal clears it.
TEST_F(Scan, ARescanWithoutRemovableDriveShowsNoThumbdrive) {
    // The organ stick is taken on D, then quietly made Fixed, with a fixed NTFS disk on E. The
    // rescan so finds no removable drive.
    const QChar organ = plugOrganStick();
    FakeDrive disk = drive(makeStick("disk"), "DATA", 1, "NTFS", DriveKind::Fixed);
    disk.letter = u'E';
    drives.addDrive(disk);
    // Gone without an event, as far as this scan can tell.
    FakeDrive gone = *drives.fakeDrive(organ);
    gone.kind = DriveKind::Fixed;
    drives.updateQuietly(gone);
    // Moved away from documents so the reset of the computer pane is visible.
    w->dirDocs->setPath(tp.home());
    const Buttons before = thumbdriveButtons();

    w->ScanForUSBs(0, 0);

    EXPECT_TRUE(tp.messageBox.shown().empty());
    expectNoThumbdriveList();
    EXPECT_EQ(w->dirDocs->Path(), documents());
    EXPECT_EQ(w->flbDocs->Path(), documents());
    // UsbPresent, the letter D and the buttons keep their values from the earlier plug, since only
    // a removal clears them.
    EXPECT_TRUE(cm->UsbPresent);
    EXPECT_EQ(thumbdriveButtons(), before);
    EXPECT_EQ(w->UsbDriveLetter.text(), "D");
    EXPECT_EQ(panel(1), QString::number(w->flbDocs->ListCount()) + " items");
    EXPECT_EQ(panel(2), "");
}

}  // namespace
}  // namespace qzn::test
