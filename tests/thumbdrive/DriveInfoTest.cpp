/*
 * Tests DriveInfo, frmMain::GetDriveType and CodeModule::DriveEmpty against a FakeDriveSystem set
 * up with drives of each kind. The type codes follow the names the dump gives them: 1 no root
 * directory, 2 removable, 3 fixed, 4 remote, 5 CD ROM. DriveInfo::Initialize reads the drive from
 * the first letter of whatever it is given, even a full path, while GetDriveType accepts only a
 * bare letter, a letter with a colon, or a root. DriveEmpty counts only visible entries, and it
 * answers false for any drive whose root it cannot list.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/desktop/MessageBox.h"
#include "platform/drives/FakeDriveSystem.h"
#include "shell/frmMain.h"
#include "support/TestPlatform.h"
#include "thumbdrive/DriveInfo.h"

namespace qzn::test {
namespace {

// A machine with a thumbdrive at E:, an empty card-reader slot at F:, a data disk at G:
// without label, an unreadable fixed disk at H:, an empty CD drive at I: and a share at J:.
class DrivesTest : public ::testing::Test {
protected:
    DrivesTest() {
        // Each drive the fixture adds with add gets its own folder under the test home as its
        // root.
        add(u'E', DriveKind::Removable, QStringLiteral("FAT32"), QStringLiteral("ORGAN1"));
        FakeDrive slot;
        slot.letter = u'F';
        slot.mediaPresent = false;
        fake.addDrive(slot);
        add(u'G', DriveKind::Fixed, QStringLiteral("NTFS"), QString());
        add(u'H', DriveKind::Fixed, QString(), QString());
        FakeDrive cd;
        cd.letter = u'I';
        cd.kind = DriveKind::CdRom;
        cd.mediaPresent = false;
        fake.addDrive(cd);
        add(u'J', DriveKind::Remote, QStringLiteral("NTFS"), QStringLiteral("SHARE"));
        // The fake must be in the platform before the code module is made from it.
        tp.platform.drives = &fake;
        cm = tp.makeCodeModule();
    }

    // Returns the new drive's root folder so a test can write files into it.
    QString add(QChar letter, DriveKind kind, const QString& fileSystem, const QString& label) {
        FakeDrive d;
        d.letter = letter;
        d.folder = tp.home() + QStringLiteral("/drive") + letter;
        QDir().mkpath(d.folder);
        d.kind = kind;
        d.fileSystem = fileSystem;
        d.label = label;
        fake.addDrive(d);
        return d.folder;
    }
    QString root(QChar letter) { return fake.rootOf(letter); }

    TestPlatform tp;
    FakeDriveSystem fake;
    std::unique_ptr<CodeModule> cm;
};

TEST_F(DrivesTest, ProbeReadsTypeLabelFileSystemAndMissingMedium) {
    struct Case {
        const char* drive;
        int type;
        const char* label;
        const char* fileSystem;
        bool empty;
    };
    // F is an empty slot: it is still removable, with no label and no file system, and only
    // IsEmpty marks the missing medium. C is expected as a fixed ext4 disk although the fixture
    // never adds it. A path such as "e:\QUORIN\x.spg" is read as drive E.
    const Case cases[] = {
        {"E", 2, "ORGAN1", "FAT32", false},
        {"e:\\QUORIN\\x.spg", 2, "ORGAN1", "FAT32", false},
        {"F", 2, "", "", true},
        {"G", 3, "", "NTFS", false},
        {"H", 3, "", "", false},
        {"I", 5, "", "", true},
        {"J", 4, "SHARE", "NTFS", false},
        {"C:", 3, "", "ext4", false},
        {"", 1, "", "", false},
        {"1", 1, "", "", false},
        {"\\\\server\\share", 1, "", "", false},
        {"Q", 1, "", "", false},
        {"A", 1, "", "", false},
        // Letters that only upper-case to one: the dotless i is no I:.
        {"ı", 1, "", "", false},
        {"ı:\\", 1, "", "", false},
    };
    for (const Case& c : cases) {
        DriveInfo probe(*cm);
        probe.Initialize(QString::fromUtf8(c.drive));
        EXPECT_EQ(probe.DriveType, c.type) << c.drive;
        EXPECT_EQ(probe.VolumeName, QString::fromUtf8(c.label)) << c.drive;
        EXPECT_EQ(probe.FileSystemName, QString::fromUtf8(c.fileSystem)) << c.drive;
        EXPECT_EQ(probe.IsEmpty, c.empty) << c.drive;
        EXPECT_EQ(probe.SerialNumber, 0) << c.drive;
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(DrivesTest, ProbeTrimsBlanksAndCutsTheLabelAtItsEnd) {
    struct Case {
        QString label;
        const char* shown;
    };
    // The label ends at its first NUL, then blanks are trimmed from both ends; a label of blanks
    // alone comes out empty.
    const Case cases[] = {
        {QStringLiteral("  ORGAN 1  "), "ORGAN 1"},
        {QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"), "AB"},
        {QStringLiteral("   "), ""},
    };
    for (const Case& c : cases) {
        fake.setLabel(u'J', c.label);
        DriveInfo probe(*cm);
        probe.Initialize(QStringLiteral("J"));
        EXPECT_EQ(probe.VolumeName, QString::fromUtf8(c.shown));
    }
}

TEST_F(DrivesTest, DumpOfAFreshFixedDiskProbe) {
    DriveInfo probe(*cm);
    probe.Initialize(QStringLiteral("C"));
    const QString text = probe.ToString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("DriveType:\tFixed\r"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\n'));
    ASSERT_TRUE(text.endsWith(u'\r'));
    // Each line ends in a CR, so the last one is dropped before splitting to avoid an empty 20th
    // entry.
    const QStringList lines = text.chopped(1).split(u'\r');
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[1], QStringLiteral("VolumeName: \t"));
    EXPECT_EQ(lines[2], QStringLiteral("FileSystemName: \text4"));
    EXPECT_EQ(lines[3], QStringLiteral("SerialNumber: \t0"));
    EXPECT_EQ(lines[6], QStringLiteral("FileSystemFlags: \t0"));
    EXPECT_EQ(lines[17], QStringLiteral("SupportsVolumeQuotas: \tFalse"));
    EXPECT_EQ(lines[18], QStringLiteral("IsEmpty: \tFalse"));
}

TEST_F(DrivesTest, DumpNamesEveryTypeAndWritesNumbersAsWindowsDoes) {
    const char* names[] = {"Unknown", "No root directory", "Removable", "Fixed", "Remote",
                           "CD ROM",  "Ramdisk",           "Unknown"};
    // Type 7 lies past the named types and shows as Unknown, the same as type 0.
    for (int type = 0; type <= 7; ++type) {
        DriveInfo probe(*cm);
        probe.DriveType = type;
        EXPECT_TRUE(probe.ToString().startsWith(QStringLiteral("DriveType:\t") +
                                                QString::fromUtf8(names[type]) + u'\r'))
            << type;
    }
    DriveInfo probe(*cm);
    probe.SerialNumber = -1;
    // The flags are printed as upper-case hex with no prefix, and the serial number as signed
    // decimal, so -1 stays -1.
    probe.FileSystemFlags = static_cast<std::int32_t>(0xC03F00FFu);
    probe.IsEmpty = true;
    const QStringList lines = probe.ToString().split(u'\r');
    EXPECT_EQ(lines[3], QStringLiteral("SerialNumber: \t-1"));
    EXPECT_EQ(lines[6], QStringLiteral("FileSystemFlags: \tC03F00FF"));
    EXPECT_EQ(lines[18], QStringLiteral("IsEmpty: \tTrue"));
}

TEST_F(DrivesTest, GetDriveTypeTakesALetterALetterWithColonOrARoot) {
    // S is added so that "ſ", which upper-cases to S, is checked against a letter that really is a
    // drive.
    add(u'S', DriveKind::Fixed, QStringLiteral("NTFS"), QString());
    frmMain window(*cm);
    struct Case {
        const char* drive;
        int type;
    };
    // Unlike the probe, GetDriveType refuses a path under a root, so "E:\QUORIN" gives 1.
    // Lower-case ASCII letters count the same as upper-case ones.
    const Case cases[] = {
        {"E", 2},
        {"e", 2},
        {"E:", 2},
        {"E:\\", 2},
        {"E:/", 2},
        {"F", 2},
        {"C", 3},
        {"G:", 3},
        {"I", 5},
        {"J", 4},
        {"Q", 1},
        {"A", 1},
        {"", 1},
        {"16", 1},
        {"E:\\QUORIN", 1},
        {"/", 1},
        // Only A to Z name drives, though ı and ſ upper-case to I and S.
        {"S", 3},
        {"ı", 1},
        {"ı:", 1},
        {"ı:/", 1},
        {"ſ", 1},
        {"ſ:\\", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.GetDriveType(QString::fromUtf8(c.drive)), c.type) << c.drive;
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(DrivesTest, DriveEmptyCountsOnlyVisibleFilesAndFolders) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* drive;
        bool empty;
    };
    const QString e = root(u'E');
    // S gets a file before the loop runs, which is why its case needs no preparation.
    writeFile(add(u'S', DriveKind::Removable, QStringLiteral("FAT32"), QString()) +
                  QStringLiteral("/a.spg"),
              "A");
    // The cases run in order and their files build up on E, so E is still empty after the hidden
    // entries and is no longer empty once the QUORIN folder appears.
    const Case cases[] = {
        {"freshly formatted", [] {}, "E", true},
        {"hidden entries only",
         [&] {
             writeFile(e + QStringLiteral("/.Trash-1000/x"), "x");
             writeFile(e + QStringLiteral("/.hidden"), "x");
         },
         "E", true},
        {"an empty folder", [&] { QDir().mkpath(e + QStringLiteral("/QUORIN")); }, "E", false},
        {"a file", [&] { writeFile(root(u'G') + QStringLiteral("/a.txt"), "x"); }, "G", false},
        {"a file without extension",
         [&] { writeFile(root(u'J') + QStringLiteral("/README"), "x"); }, "J", false},
        {"a drive with a file", [] {}, "S", false},
    };
    for (const Case& c : cases) {
        c.prepare();
        EXPECT_EQ(cm->DriveEmpty(QString::fromUtf8(c.drive)), c.empty) << c.what;
    }
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

TEST_F(DrivesTest, ADriveWhoseRootCannotBeListedIsNeverEmpty) {
    // An encrypted or unreadable stick: a medium with a letter but no mounted root.
    FakeDrive locked;
    locked.letter = u'K';
    locked.fileSystem.clear();
    fake.addDrive(locked);
    // A FakeDrive left at its defaults is removable and has no root.
    ASSERT_EQ(fake.kindOf(u'K'), DriveKind::Removable);
    ASSERT_TRUE(fake.rootOf(u'K').isEmpty());
    struct Case {
        const char* what;
        const char* drive;
    };
    const Case cases[] = {
        {"a medium without a mounted root", "K"},
        {"an empty slot", "F"},
        {"an empty CD drive", "I"},
        {"no such drive", "Q"},
        {"not a drive", ""},
        {"a letter that upper-cases to one", "ſ"},
    };
    // Each of these is reported not empty, so a caller never takes a drive it could not list for a
    // blank one.
    for (const Case& c : cases) EXPECT_FALSE(cm->DriveEmpty(QString::fromUtf8(c.drive))) << c.what;
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->RoutineDepth, 0);
}

TEST_F(DrivesTest, DriveEmptyReportsARootThatCannotBeListedInsteadOfCallingItEmpty) {
    writeFile(root(u'E') + QStringLiteral("/QUORIN/a.spg"), "A");
    ASSERT_TRUE(fake.setRootListingFails(u'E', true));
    // Ignore lets DriveEmpty return after its error box.
    tp.messageBox.answer(MsgAnswerCode::Ignore);
    EXPECT_FALSE(cm->DriveEmpty(QStringLiteral("E")));
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(tp.messageBox.shown()[0].text.startsWith(QStringLiteral("Encountered Err#76\r")));
    EXPECT_TRUE(
        tp.messageBox.shown()[0].text.contains(QStringLiteral("Routine: |CodeModule.DriveEmpty")))
        << tp.messageBox.shown()[0].text.toStdString();

    ASSERT_TRUE(fake.setRootListingFails(u'E', false));
    // Once listing works again, the file put on E makes the drive not empty without raising a
    // second box.
    EXPECT_FALSE(cm->DriveEmpty(QStringLiteral("E")));
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
}

}  // namespace
}  // namespace qzn::test
