/*
 * Checks two drive-table fakes through the DriveSystem interface. FakeDriveSystem is driven by
 * calls such as addDrive, plug, unplug and replug. FileFakeDriveSystem builds its table from a
 * text file and rebuilds it on reload or when the file changes on disk. Each test reads the table
 * back through letters, rootOf, kindOf and volumeFacts, while DriveEventLog records announcements
 * as "+X" and "-X" strings that take() hands over and clears. The file-backed tests also check
 * that setLabel rewrites only the label's bytes in the file and that bad lines are reported as
 * "line N: ..." in problems() and skipped.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/drives/FileFakeDriveSystem.h"
#include "support/DriveEventLog.h"
#include "support/ScopedEnv.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Gives the letters in the order drives() returns them, so a whole table compares against one
// QStringList; the expectations below show that order is by letter, with C first.
QStringList letters(DriveSystem& drives) {
    QStringList out;
    for (const DriveEntry& d : drives.drives()) out << QString(d.letter);
    return out;
}

// Sets only folder, label and serial, so kind and media keep FakeDrive's defaults; the later tests
// show a default drive is removable with media present. The default label is what the plug test
// reads back after replug.
FakeDrive thumbdrive(const QString& folder, const QString& label = QStringLiteral("ORGAN1")) {
    FakeDrive d;
    d.folder = folder;
    d.label = label;
    d.serial = 0x1A2B3C4D;
    return d;
}

TEST(FakeDriveSystem, TableStartsWithTheSystemDiskAloneAsFixedRoot) {
    FakeDriveSystem fake;
    // A fresh fake holds C alone; no test adds or removes it, so every table below starts with C.
    EXPECT_EQ(letters(fake), QStringList{QStringLiteral("C")});
    // rootOf accepts the letter in lower case, and the system disk is rooted at "/".
    EXPECT_EQ(fake.rootOf(u'c'), QStringLiteral("/"));
    EXPECT_EQ(fake.kindOf(u'C'), DriveKind::Fixed);
    // C can never be unplugged, so the system disk stays in every table.
    EXPECT_FALSE(fake.unplug(u'C'));
}

TEST(FakeDriveSystem, PlugAndUnplugAnnounceEachChangeExactlyOnce) {
    QTemporaryDir tmp;
    FakeDriveSystem fake;
    DriveEventLog log(fake);

    // addDrive puts D in the table as present from the start, so it raises no "+D"; only the two
    // plug calls below are logged.
    EXPECT_EQ(fake.addDrive(thumbdrive(tmp.path())), QChar(u'D'));  // there from the start
    // C and D are taken, so plug picks E, the lowest free letter.
    EXPECT_EQ(fake.plug(thumbdrive(tmp.path())), QChar(u'E'));      // lowest free letter
    FakeDrive atG = thumbdrive(tmp.path());
    // A wanted letter may be given in lower case; plug returns it upper case.
    atG.letter = u'g';
    EXPECT_EQ(fake.plug(atG), QChar(u'G'));
    // Plugging at a taken letter fails with a null QChar and logs nothing, so the log holds "+G"
    // only once.
    EXPECT_TRUE(fake.plug(atG).isNull());  // the letter is taken
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("+E"), QStringLiteral("+G")}));

    EXPECT_TRUE(fake.unplug(u'E'));
    // A second unplug of E, or an unplug of a letter never used, returns false and announces
    // nothing.
    EXPECT_FALSE(fake.unplug(u'E'));
    EXPECT_FALSE(fake.unplug(u'Q'));
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("-E")});
    EXPECT_EQ(letters(fake),
              (QStringList{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("G")}));

    // replug brings back the device last unplugged from E, label included, and fails once E is
    // occupied again.
    EXPECT_TRUE(fake.replug(u'E'));  // the same device comes back to its letter
    EXPECT_FALSE(fake.replug(u'E'));
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("+E")});
    EXPECT_EQ(fake.volumeFacts(u'E').label, QStringLiteral("ORGAN1"));
}

// As on the real system, a stick the system stands on is a fixed disk that is left alone.
TEST(FakeDriveSystem, AStickHoldingASystemFolderIsAFixedDiskLeftAlone) {
    QTemporaryDir stick;
    struct Case {
        QString folder;
        bool system;
    };
    // Every system folder, "/" and the parent of the home folder included, makes a fixed and
    // protected drive. A folder inside a temporary dir makes a removable, unprotected one, even
    // when, as here, nothing exists at that path yet.
    const Case cases[] = {{"/boot/efi", true},
                          {"/efi", true},
                          {"/usr/local", true},
                          {"/var", true},
                          {"/", true},
                          {QDir::homePath() + "/..", true},
                          {stick.path() + "/x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        FakeDriveSystem drives;
        FakeDrive drive;
        drive.folder = c.folder;
        // A new fake per case, so the added drive always lands on D and no case sees another's
        // drive.
        const QChar letter = drives.addDrive(drive);
        EXPECT_EQ(drives.kindOf(letter), c.system ? DriveKind::Fixed : DriveKind::Removable);
        // The second argument is left empty; a drive on a system folder answers true whatever it
        // holds.
        EXPECT_EQ(drives.holdsProtectedData(letter, {}), c.system);
        if (c.system) {
            // Formatting or relabelling such a drive returns ENOTSUP and leaves the folder as it
            // is.
            EXPECT_EQ(drives.format(letter, "FAT32", "ORGAN", true), ENOTSUP);
            EXPECT_EQ(drives.setLabel(letter, "ORGAN"), ENOTSUP);
        }
    }
}

TEST(FakeDriveSystem, EmptySlotHasNoRootAndUnreadableFacts) {
    FakeDriveSystem fake;
    FakeDrive slot;
    // A slot without media is still listed and removable, but it has no root, its facts are
    // unreadable and setLabel returns ENOMEDIUM.
    slot.mediaPresent = false;
    const QChar letter = fake.addDrive(slot);
    EXPECT_EQ(fake.kindOf(letter), DriveKind::Removable);
    EXPECT_TRUE(fake.rootOf(letter).isEmpty());
    EXPECT_FALSE(fake.volumeFacts(letter).readable);
    EXPECT_EQ(fake.setLabel(letter, QStringLiteral("X")), ENOMEDIUM);
}

TEST(FakeDriveSystem, SetLabelKeepsToWhatTheFileSystemAccepts) {
    QTemporaryDir tmp;
    FakeDriveSystem fake;
    const QChar e = fake.addDrive(thumbdrive(tmp.path()));
    struct Case {
        const char* label;
        int result;
        const char* after;
    };
    // The cases run in order on the same drive, so each "after" is the label left by the cases so
    // far. Eleven characters ("MY ORGAN DR") fit, twelve do not, and "*" is refused. An empty
    // label is accepted and clears the label. A refused label returns EINVAL and keeps the
    // previous one, here the "" set by the second case.
    const Case cases[] = {
        {"MY ORGAN DR", 0, "MY ORGAN DR"},
        {"", 0, ""},
        {"TWELVE CHARS", EINVAL, ""},
        {"A*B", EINVAL, ""},
        {"NEW", 0, "NEW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fake.setLabel(e, QString::fromUtf8(c.label)), c.result) << c.label;
        EXPECT_EQ(fake.volumeFacts(e).label, QString::fromUtf8(c.after)) << c.label;
    }
    // A letter without a drive gives ENODEV.
    EXPECT_EQ(fake.setLabel(u'Q', QStringLiteral("X")), ENODEV);
}

TEST(FakeDriveSystem, FailingRootListingLeavesTheDataAndComesBack) {
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/organ1");
    writeFile(root + QStringLiteral("/QUORIN/a.spg"), "A");
    {
        FakeDriveSystem fake;
        const QChar e = fake.addDrive(thumbdrive(root));
        // While the listing fails, the drive's folder no longer exists at its path, yet rootOf
        // still reports that path. Switching it off brings the folder back with its file.
        ASSERT_TRUE(fake.setRootListingFails(e, true));
        EXPECT_FALSE(QDir(root).exists());
        EXPECT_EQ(fake.rootOf(e), root);
        ASSERT_TRUE(fake.setRootListingFails(e, false));
        EXPECT_EQ(readFile(root + QStringLiteral("/QUORIN/a.spg")), "A");
        // Left on at the end of the block, so only the fake's destructor can restore the folder.
        ASSERT_TRUE(fake.setRootListingFails(e, true));
    }
    // The fake's end brings the folder back.
    EXPECT_EQ(readFile(root + QStringLiteral("/QUORIN/a.spg")), "A");
}

// ---- The file-backed fake ------------------------------------------------------------

class FileFakeTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so the drive file and any folder it names vanish
    // afterwards.
    QTemporaryDir tmp;
    QString file() const { return tmp.path() + QStringLiteral("/hardware.txt"); }
    // Replaces the file whole, as most editors save.
    void save(const QByteArray& text) {
        // QSaveFile writes a temporary file and renames it over the target on commit, so the
        // watched file is replaced, not edited in place.
        QSaveFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        ASSERT_TRUE(f.commit());
    }
};

TEST_F(FileFakeTest, ReadsEveryFormOfLine) {
    QDir().mkpath(tmp.path() + QStringLiteral("/organ1"));
    const QString dataDisk = tmp.path() + QStringLiteral("/data disk");
    QDir().mkpath(dataDisk);
    // One line of each form: a comment, a blank line, a CRLF ending, a line with leading spaces, a
    // lower-case letter without colon and an upper-case kind, and "-" for an unknown file system,
    // serial or folder. It also has an empty quoted label, the nomedia flag, and a quoted absolute
    // folder that contains a space.
    save(
        "# drives\n"
        "\n"
        "E: removable FAT32 \"ORGAN1\" 1A2B3C4D organ1\r\n"
        "  f REMOVABLE - \"\" - - nomedia\n"
        "G: fixed NTFS \"BIG DATA\" - \"" +
        dataDisk.toUtf8() + "\"\n");
    FileFakeDriveSystem fake(file());
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join(u'\n').toStdString();
    EXPECT_EQ(letters(fake), (QStringList{QStringLiteral("C"), QStringLiteral("E"),
                                          QStringLiteral("F"), QStringLiteral("G")}));

    // The relative folder "organ1" resolves against the folder that holds the drive file.
    EXPECT_EQ(fake.rootOf(u'E'), tmp.path() + QStringLiteral("/organ1"));
    const VolumeFacts e = fake.volumeFacts(u'E');
    EXPECT_TRUE(e.readable);
    EXPECT_EQ(e.fileSystem, QStringLiteral("FAT32"));
    EXPECT_EQ(e.label, QStringLiteral("ORGAN1"));
    EXPECT_EQ(e.serial, 0x1A2B3C4Du);

    EXPECT_EQ(fake.kindOf(u'F'), DriveKind::Removable);
    EXPECT_TRUE(fake.rootOf(u'F').isEmpty());
    EXPECT_FALSE(fake.volumeFacts(u'F').readable);

    EXPECT_EQ(fake.kindOf(u'G'), DriveKind::Fixed);
    EXPECT_EQ(fake.rootOf(u'G'), dataDisk);
    EXPECT_EQ(fake.volumeFacts(u'G').label, QStringLiteral("BIG DATA"));
    // "-" in the serial column leaves serialKnown false instead of giving a serial of zero.
    EXPECT_FALSE(fake.volumeFacts(u'G').serialKnown);
}

TEST_F(FileFakeTest, MalformedLinesAreReportedAndSkipped) {
    save(
        "C: fixed NTFS \"SYS\" 1 /\n"
        "E: removable FAT32 \"OK\" 1 /tmp\n"
        "E: removable FAT32 \"TWICE\" 2 /tmp\n"
        "F: floppy FAT \"\" 1 /tmp\n"
        "G: removable FAT ORGAN 1 /tmp\n"
        "H: removable FAT \"\" XYZ /tmp\n"
        "I: removable FAT \"open /tmp\n"
        "J: removable FAT \"\" 1\n"
        "K: removable FAT \"\" 1 - \n"
        "L: removable FAT \"\" 1 /tmp eject\n"
        "1: removable FAT \"\" 1 /tmp\n"
        "M: removable FAT \"\" 123456789 /tmp\n");
    FileFakeDriveSystem fake(file());
    EXPECT_EQ(letters(fake), (QStringList{QStringLiteral("C"), QStringLiteral("E")}));
    // The first E line wins; the later duplicate changes nothing.
    EXPECT_EQ(fake.volumeFacts(u'E').label, QStringLiteral("OK"));
    // C keeps the fake's own empty label, so the refused C line changed nothing.
    EXPECT_EQ(fake.volumeFacts(u'C').label, QString());
    QStringList lines;
    // Each problem starts "line N:", and section keeps the text before the first colon.
    for (const QString& p : fake.problems()) lines << p.section(u':', 0, 0);
    EXPECT_EQ(
        lines,
        (QStringList{QStringLiteral("line 1"), QStringLiteral("line 3"), QStringLiteral("line 4"),
                     QStringLiteral("line 5"), QStringLiteral("line 6"), QStringLiteral("line 7"),
                     QStringLiteral("line 8"), QStringLiteral("line 9"), QStringLiteral("line 10"),
                     QStringLiteral("line 11"), QStringLiteral("line 12")}));
}

TEST_F(FileFakeTest, AMissingFolderAndTextThatIsNoUtf8AreReportedByLine) {
    QDir().mkpath(tmp.path() + QStringLiteral("/organ1"));
    save(
        "E: removable FAT32 \"ORGAN1\" 1 organ1\n"
        "F: removable FAT32 \"GONE\" 2 no-such-folder\n"
        "G: removable FAT32 \"\xc4RGER\" 3 organ1\n"
        "# a comment in Latin-1: \xe9t\xe9\n"
        "H: removable FAT32 \"\xc3\x84RGER\" 4 organ1\n"
        "I: removable FAT32 \"FILE\" 5 organ1/../hardware.txt\n");
    FileFakeDriveSystem fake(file());
    EXPECT_EQ(letters(fake),
              (QStringList{QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("H")}));
    EXPECT_EQ(fake.volumeFacts(u'H').label, QString::fromUtf8("ÄRGER"));
    QStringList lines;
    for (const QString& p : fake.problems()) lines << p.section(u':', 0, 0);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("line 2"), QStringLiteral("line 3"),
                                  QStringLiteral("line 4"), QStringLiteral("line 6")}))
        << fake.problems().join(u'\n').toStdString();

    // A relabel rewrites its own line alone: the others keep their bytes, UTF-8 or not.
    const QByteArray before = readFile(file());
    ASSERT_EQ(fake.setLabel(u'E', QString::fromUtf8("ÄRGER")), 0);
    QByteArray expected = before;
    expected.replace("\"ORGAN1\"", "\"\xc3\x84RGER\"");
    EXPECT_EQ(readFile(file()), expected);
    EXPECT_EQ(fake.volumeFacts(u'E').label, QString::fromUtf8("ÄRGER"));
}

TEST_F(FileFakeTest, EditingTheFilePlugsAndUnplugsPerLetter) {
    save(
        "E: removable FAT32 \"ORGAN1\" 1 /tmp\n"
        "F: removable FAT32 \"ORGAN2\" 2 /tmp\n");
    FileFakeDriveSystem fake(file());
    DriveEventLog log(fake);

    struct Step {
        const char* text;
        QStringList events;
    };
    // Traced through the steps, a device keeps its identity while its letter, kind, folder and
    // media presence stay the same. Its label, serial and file system may change without any
    // event, while a change to any of the others unplugs and replugs the letter.
    const Step steps[] = {
        // Unchanged content raises nothing.
        {"E: removable FAT32 \"ORGAN1\" 1 /tmp\nF: removable FAT32 \"ORGAN2\" 2 /tmp\n", {}},
        // F leaves, G arrives; a new label on E alone is no event.
        {"E: removable FAT32 \"RENAMED\" 1 /tmp\nG: removable FAT \"G\" 3 /tmp\n", {"-F", "+G"}},
        // Another volume in E's folder (new serial) is the same device, as a card swapped in
        // its reader is: no event.
        {"E: removable FAT32 \"RENAMED\" 9 /tmp\nG: removable FAT \"G\" 3 /tmp\n", {}},
        // A broken line for G: G is gone, E stays.
        {"E: removable FAT32 \"RENAMED\" 9 /tmp\nG: removable FAT \"G /tmp\n", {"-G"}},
        // Another kind, folder or an empty slot is another device; a file system alone is not.
        {"E: fixed FAT32 \"RENAMED\" 9 /tmp\n", {"-E", "+E"}},
        {"E: fixed FAT32 \"RENAMED\" 9 /var/tmp\n", {"-E", "+E"}},
        {"E: fixed exFAT \"RENAMED\" 9 /var/tmp\n", {}},
        {"E: fixed exFAT \"RENAMED\" 9 /var/tmp nomedia\n", {"-E", "+E"}},
        // Removals come before arrivals.
        {"D: fixed exFAT \"\" 1 /tmp\nE: fixed exFAT \"RENAMED\" - /tmp nomedia\n",
         {"-E", "+D", "+E"}},
        {"E: fixed exFAT \"RENAMED\" - /tmp nomedia\n", {"-D"}},
        // Every drive unplugged.
        {"# nothing plugged in\n", {"-E"}},
    };
    // Each step replaces the file and reloads it by hand. The log must then hold exactly the
    // listed events, in order, with every removal before any arrival.
    for (const Step& s : steps) {
        save(s.text);
        fake.reload();
        EXPECT_EQ(log.take(), s.events) << s.text;
    }
    // After the comment-only file, C is left alone, since a file can never remove it.
    EXPECT_EQ(letters(fake), QStringList{QStringLiteral("C")});
}

TEST_F(FileFakeTest, AMissingFileKeepsTheDrivesAsTheyAre) {
    FileFakeDriveSystem fake(file());
    DriveEventLog log(fake);
    // A missing file at construction is one problem, and the table holds C alone.
    EXPECT_EQ(fake.problems().size(), 1);
    EXPECT_EQ(letters(fake), QStringList{QStringLiteral("C")});

    save("E: removable FAT32 \"ORGAN1\" 1 /tmp\n");
    fake.reload();
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("+E")});

    // Gone for a moment while an editor saves: nothing leaves.
    ASSERT_TRUE(QFile::remove(file()));
    fake.reload();
    // A file that is missing after a good read keeps the last table and raises no event, so a save
    // that briefly removes the file never unplugs anything.
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(letters(fake), (QStringList{QStringLiteral("C"), QStringLiteral("E")}));
}

TEST_F(FileFakeTest, AFileChangedOnDiskIsNoticedWithoutBeingAsked) {
    save("E: removable FAT32 \"ORGAN1\" 1 /tmp\n");
    FileFakeDriveSystem fake(file());
    QSignalSpy arrivals(&fake, &DriveSystem::deviceArrival);
    QSignalSpy removals(&fake, &DriveSystem::deviceRemoveComplete);
    save("F: removable FAT32 \"ORGAN2\" 2 /tmp\n");
    // No reload is called here, so the arrival can only come from the fake watching the file
    // itself; wait gives it up to ten seconds.
    ASSERT_TRUE(arrivals.wait(10000));
    EXPECT_EQ(arrivals.size(), 1);
    // wait returns at the first arrival, and the removal of E has already been counted by then, so
    // removals are announced first here too.
    EXPECT_EQ(removals.size(), 1);
    // The second signal argument carries the unit mask of the drive's letter.
    EXPECT_EQ(arrivals.at(0).at(1).toInt(), DeviceBroadcast::unitMask(u'F'));
    EXPECT_EQ(removals.at(0).at(1).toInt(), DeviceBroadcast::unitMask(u'E'));
}

TEST_F(FileFakeTest, RelabelWritesTheFileAndKeepsEverythingElse) {
    const QByteArray text =
        "# organ drives\n"
        "E:  removable  FAT32  \"ORGAN1\"  1A2B3C4D  /tmp\n"
        "F: removable FAT32 \"OTHER\" 2 /tmp\n";
    save(text);
    FileFakeDriveSystem fake(file());
    DriveEventLog log(fake);
    // The relabel keeps the doubled spaces, the comment line and F's line byte for byte; it swaps
    // only the text between the label's quotes.
    EXPECT_EQ(fake.setLabel(u'E', QStringLiteral("MY ORGAN DR")), 0);
    EXPECT_EQ(fake.volumeFacts(u'E').label, QStringLiteral("MY ORGAN DR"));
    QByteArray expected = text;
    expected.replace("\"ORGAN1\"", "\"MY ORGAN DR\"");
    EXPECT_EQ(readFile(file()), expected);
    // Fourteen characters are refused with EINVAL, and the file keeps the previous relabel.
    EXPECT_EQ(fake.setLabel(u'E', QStringLiteral("TOO LONG LABEL")), EINVAL);
    EXPECT_EQ(readFile(file()), expected);
    // Reloading the fake's own write finds only a label change on E, which is no event.
    fake.reload();
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(FileFakeTest, RelabelKeepsAnEditSavedJustBefore) {
    save("E: removable FAT32 \"ORGAN1\" 1 /tmp\n");
    FileFakeDriveSystem fake(file());
    DriveEventLog log(fake);
    // Saved a moment ago: neither the watcher nor the poll has read it yet.
    save(
        "E: removable FAT32 \"ORGAN1\" 1 /tmp\n"
        "F: removable FAT32 \"ORGAN2\" 2 /tmp\n");
    // setLabel reads the file as it stands before rewriting, so F's new line survives and F's
    // arrival is announced by this call.
    EXPECT_EQ(fake.setLabel(u'E', QStringLiteral("NEW")), 0);
    EXPECT_EQ(readFile(file()),
              "E: removable FAT32 \"NEW\" 1 /tmp\n"
              "F: removable FAT32 \"ORGAN2\" 2 /tmp\n");
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("+F")});
    fake.reload();
    EXPECT_TRUE(log.take().isEmpty());

    // The edit moved the label within its line: the label is found where it stands now.
    save("# organ\nE:   removable   FAT32   \"NEW\" 1 /tmp\n");
    // The label is found in the line's present layout, after the wider spacing the edit brought.
    EXPECT_EQ(fake.setLabel(u'E', QStringLiteral("NEWER")), 0);
    EXPECT_EQ(readFile(file()), "# organ\nE:   removable   FAT32   \"NEWER\" 1 /tmp\n");
    // The reread before this relabel also notices that F's line is gone and announces its removal.
    EXPECT_TRUE(log.take().contains(QStringLiteral("-F")));
}

TEST_F(FileFakeTest, RelabelRefusesWhatWouldBreakTheLine) {
    const QByteArray text =
        "E: removable NTFS \"ORGAN1\" 1 /tmp\n"
        "F: removable FAT32 \"OTHER\" 2 /tmp\n";
    save(text);
    FileFakeDriveSystem fake(file());
    // Each label holds a line break, a tab, a NUL or a quote, any of which could split the line or
    // end the quoted field early.
    const QString labels[] = {
        QStringLiteral("A\nF: fixed"),         QStringLiteral("A\rB"), QStringLiteral("A\tB"),
        QStringLiteral("A") + QChar(0) + u'B', QStringLiteral("A\"B"),
    };
    for (const QString& label : labels) {
        // Each is refused with EINVAL, the file stays byte for byte as saved, and E keeps
        // "ORGAN1".
        EXPECT_EQ(fake.setLabel(u'E', label), EINVAL) << label.toStdString();
        EXPECT_EQ(readFile(file()), text) << label.toStdString();
    }
    EXPECT_EQ(fake.volumeFacts(u'E').label, QStringLiteral("ORGAN1"));
}

TEST_F(FileFakeTest, EnvironmentChoosesTheFileFake) {
    save("E: removable FAT32 \"ORGAN1\" 1 /tmp\n");
    // ScopedEnv controls QZN_FAKEHW for this test alone.
    ScopedEnv fakeHardware("QZN_FAKEHW");
    fakeHardware.unset();
    // With the variable unset, no fake is made and the result is null.
    EXPECT_EQ(makeFakeDriveSystemFromEnvironment(), nullptr);
    // Set to the drive file's path, encoded with toLocal8Bit, the variable yields a fake whose
    // table is read from that file.
    fakeHardware.set(file().toLocal8Bit());
    const auto drives = makeFakeDriveSystemFromEnvironment();
    ASSERT_NE(drives, nullptr);
    EXPECT_EQ(letters(*drives), (QStringList{QStringLiteral("C"), QStringLiteral("E")}));
}

}  // namespace
}  // namespace qzn::test
