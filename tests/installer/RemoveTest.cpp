/*
 * Tests removal of an installation end to end through InstallerFixture, which lays a package in a
 * test home, runs the installer window and records every message box in f.boxes. Most tests
 * install first and clear f.boxes.shown so that only the removal's boxes are counted. They then
 * remove through the window or f.remove() and compare the file tree from f.state() and the text of
 * f.registryDump() with what they were. Files, folders and keys the installation did not make stay
 * and are named in one "FILES KEPT" notice. Failures come from doubles swapped in through
 * f.fsInUse or f.registry, and an Abort answer must put back everything the removal had taken.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "installer/InstallTransaction.h"
#include "installer/InstallerFixture.h"
#include "installer/core/InstallerNames.h"
#include "platform/desktop/MessageBox.h"
#include "support/TestPlatform.h"

namespace qzn::installer::test {
namespace {

// Each pass uses a fresh fixture and a different flag to install, the flag a later test pairs with
// the desktop shortcut. Both kinds of installation must therefore remove down to the home and
// registry taken before installing.
TEST(RemoveTest, InstallThenRemoveLeavesHomeAndRegistryAsBefore) {
    for (bool desktop : {false, true}) {
        InstallerFixture f;
        const auto before = f.state();
        const QString registryBefore = f.registryDump();
        ASSERT_EQ(f.install(desktop)->exitCode(), 0);
        auto w = f.start();
        EXPECT_TRUE(w->btnRemoveFiles->isEnabled());
        w->btnRemoveFiles->click();
        EXPECT_TRUE(w->ended());
        EXPECT_EQ(w->exitCode(), 0);
        auto after = f.state();
        // Install moved the package out of the download folder; the rest is as it was.
        for (const QString& moved : after.keys())
            if (!before.contains(moved)) ADD_FAILURE() << "left: " << moved.toStdString();
        // A path missing afterwards is allowed only under the package's download folder, since the
        // install moved it away; any other missing path, or one whose content changed, fails the
        // pass.
        for (const QString& gone : before.keys()) {
            if (after.contains(gone)) {
                EXPECT_EQ(after.value(gone), before.value(gone)) << gone.toStdString();
            } else if (!gone.startsWith(QLatin1String("Downloads/Quorin File Manager/"))) {
                ADD_FAILURE() << "lost: " << gone.toStdString();
            }
        }
        // The registry is compared as one text dump, so any key or value left over or lost shows
        // as a difference.
        EXPECT_EQ(f.registryDump(), registryBefore);
        // With nothing foreign in the folder, the removal must show no kept notice at all.
        EXPECT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 0);
    }
}

// The log and README are written after installing, so the record does not hold them. The removal
// keeps both with their content and names each by its full path in the notice. It still takes the
// record, the local data folder, the menu folder and the uninstall key.
TEST(RemoveTest, KeepsAndListsWhatTheInstallationDidNotMake) {
    InstallerFixture f;
    f.install();
    const QString log = f.installFolder() + QStringLiteral("/QZN_ErrorLog.txt");
    const QString readme = f.installFolder() + QStringLiteral("/README.txt");
    qzn::test::writeFile(log, "trace");
    qzn::test::writeFile(readme, "the user's own edit");
    f.boxes.shown.clear();
    auto w = f.remove();
    EXPECT_EQ(w->exitCode(), 0);
    // The boxes were cleared just before removing, so both titles come from the removal run: the
    // box with the version first, the kept notice last, which is why the text is read from back().
    ASSERT_EQ(f.boxes.titles(), (QStringList{QStringLiteral("QZN: 2021.0922.1101 INSTALLED"),
                                             QStringLiteral("QZN: FILES KEPT")}));
    const QString kept = f.boxes.shown.back().text;
    EXPECT_TRUE(kept.contains(log)) << kept.toStdString();
    EXPECT_TRUE(kept.contains(readme)) << kept.toStdString();
    EXPECT_EQ(qzn::test::readFile(readme), "the user's own edit");
    EXPECT_EQ(qzn::test::readFile(log), "trace");
    // Hidden entries are listed too, so a hidden file the installation left in its folder would
    // fail this.
    EXPECT_EQ(QDir(f.installFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("QZN_ErrorLog.txt"), QStringLiteral("README.txt")}));
    EXPECT_FALSE(QFileInfo::exists(f.recordPath()));
    EXPECT_FALSE(QFileInfo::exists(f.localData()));
    EXPECT_FALSE(QFileInfo::exists(f.menuFolder()));
    RegValue v;
    EXPECT_FALSE(f.store.keyExists(RegRoot::LocalMachine, kUninstallKey));
}

// The remove button follows the folder field: disabled on a fresh start with nothing recorded,
// enabled when the field holds the recorded folder, and disabled again as soon as Browse picks
// another.
TEST(RemoveTest, IsOfferedOnlyForTheRecordedFolder) {
    InstallerFixture f;
    {
        auto fresh = f.start();
        EXPECT_FALSE(fresh->btnRemoveFiles->isEnabled());
        EXPECT_EQ(fresh->txtInstallFolder->text(), f.installFolder());
    }
    const QString elsewhere = f.home() + QStringLiteral("/Programs");
    QDir().mkpath(elsewhere);
    {
        auto w = f.start();
        f.picker.next = elsewhere;
        w->btnBrowse->click();
        w->btnInstall->click();
        ASSERT_EQ(w->exitCode(), 0);
    }
    auto w = f.start();
    // The recorded folder is shown from the start.
    EXPECT_EQ(w->txtInstallFolder->text(), elsewhere + QStringLiteral("/Quorin File Manager"));
    EXPECT_TRUE(w->btnRemoveFiles->isEnabled());
    // Picking home gives a different folder, so remove turns off; picking the recorded parent
    // again turns it back on.
    f.picker.next = f.home();
    w->btnBrowse->click();
    EXPECT_FALSE(w->btnRemoveFiles->isEnabled());
    f.picker.next = elsewhere;
    w->btnBrowse->click();
    EXPECT_TRUE(w->btnRemoveFiles->isEnabled());
}

// Pointing installerFile at the uninstaller copy in the local data folder makes Form_Load offer
// removal only. Removing from there still takes that folder, the one holding the running file.
TEST(RemoveTest, TheUninstallerInTheLocalDataFolderOffersRemoveOnly) {
    InstallerFixture f;
    f.install();
    InstallerServices s = f.services();
    s.installerFile = f.localData() + u'/' + kUninstallerName;
    frmInstaller w(s);
    w.Form_Load();
    EXPECT_FALSE(w.btnInstall->isEnabled());
    EXPECT_TRUE(w.btnRemoveFiles->isEnabled());
    w.btnRemoveFiles->click();
    EXPECT_EQ(w.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.localData()));
}

TEST(RemoveTest, RemovesNothingWhileTheProgramStillRuns) {
    InstallerFixture f;
    ASSERT_EQ(f.install()->exitCode(), 0);
    // Set as f.runningCopy, this makes the program look still running; it is a local, so it must
    // outlive every use of the fixture's pointer to it.
    StayingCopy staying;
    f.runningCopy = &staying;
    const auto before = f.state();
    const QString registryBefore = f.registryDump();
    auto w = f.start();
    f.boxes.shown.clear();
    // The click shows one box and leaves the window open, and nothing on disk or in the registry
    // changes, compared in full.
    w->btnRemoveFiles->click();
    EXPECT_FALSE(w->ended());
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text,
              QStringLiteral("Quorin File Manager is still running.\r\nClose it, then try again."));
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(f.registryDump(), registryBefore);
}

// A folder the user made inside the install folder is kept whole with its file and named in the
// notice, with no error box. Everything else goes, desktop shortcut included, leaving that folder
// as the install folder's only entry.
TEST(RemoveTest, KeepsAFolderTheUserMadeInTheInstallFolderAndTakesTheRest) {
    InstallerFixture f;
    ASSERT_EQ(f.install(true)->exitCode(), 0);
    const QString mine = f.installFolder() + QStringLiteral("/My Presets");
    qzn::test::writeFile(mine + QStringLiteral("/Piano.SPG"), "the user's preset");
    f.boxes.shown.clear();
    auto w = f.remove();
    EXPECT_EQ(w->exitCode(), 0);
    EXPECT_EQ(f.boxes.errorBoxes(), 0);
    ASSERT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 1);
    EXPECT_TRUE(f.boxes.shown.back().text.contains(mine))
        << f.boxes.shown.back().text.toStdString();
    EXPECT_EQ(
        QDir(f.installFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("My Presets")});
    EXPECT_EQ(qzn::test::readFile(mine + QStringLiteral("/Piano.SPG")), "the user's preset");
    EXPECT_FALSE(
        QFileInfo::exists(f.home() + QStringLiteral("/Desktop/Quorin_File_Manager.desktop")));
    EXPECT_FALSE(QFileInfo::exists(f.localData()));
}

TEST(RemoveTest, TheErrorBoxNamesTheFileInHand) {
    InstallerFixture f;
    ASSERT_EQ(f.install()->exitCode(), 0);
    const std::optional<InstallRecord> record = readRecord(f.recordPath(), f.fs);
    ASSERT_TRUE(record);
    QStringList files;
    // Only file entries of the record are collected: these are the paths the error box may name as
    // its task.
    for (const RecordItem& it : record->items)
        if (it.isFile()) files << it.path;
    FaultyFileSystem faulty;
    // Each file goes aside by a rename before it is deleted.
    faulty.failNth(FaultyFileSystem::Op::RenameNoReplace, 1, EIO);
    f.fsInUse = &faulty;
    // Abort ends the removal with exit code 1 after a single error box.
    f.boxes.errorAnswer = MsgAnswerCode::Abort;
    f.boxes.shown.clear();
    auto w = f.remove();
    EXPECT_EQ(w->exitCode(), 1);
    ASSERT_EQ(f.boxes.errorBoxes(), 1);
    const QString text = f.boxes.shown.back().text;
    // The marker "    Task: Remove: " is 18 characters (four spaces, "Task:", a space, "Remove:",
    // a space), so mid(at + 18) starts at the path, and section cuts it at the next CRLF.
    const qsizetype at = text.indexOf(QStringLiteral("    Task: Remove: "));
    ASSERT_GE(at, 0) << text.toStdString();
    const QString task = text.mid(at + 18).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(files.contains(task)) << task.toStdString();
    // Abort put it all back.
    EXPECT_TRUE(QFileInfo::exists(f.recordPath()));
    // Every recorded file is back in place.
    for (const QString& file : files) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// Browse picks the parent, and the installation goes into the program's folder below it. Removal
// takes that subfolder and the uninstall key but leaves the chosen parent in place.
TEST(RemoveTest, RemovesTheInstallationBelowTheFolderBrowseChose) {
    InstallerFixture f;
    const QString elsewhere = f.home() + QStringLiteral("/Programs");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    {
        auto w = f.start();
        f.picker.next = elsewhere;
        w->btnBrowse->click();
        w->btnInstall->click();
        ASSERT_EQ(w->exitCode(), 0);
    }
    ASSERT_TRUE(
        QFileInfo::exists(elsewhere + QStringLiteral("/Quorin File Manager/") + kProgramName));
    ASSERT_EQ(f.remove()->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/Quorin File Manager")));
    EXPECT_TRUE(QFileInfo(elsewhere).isDir());
    EXPECT_FALSE(f.store.keyExists(RegRoot::LocalMachine, kUninstallKey));
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

// Everything below home but the package folder, which the installation moves away.
qzn::test::TestTree::State withoutPackage(const InstallerFixture& f) {
    qzn::test::TestTree::State state = f.state();
    for (const QString& path : state.keys())
        if (path.startsWith(f.packageRelative + u'/')) state.remove(path);
    return state;
}

// Joins the paths alone, one per line, so a failed comparison shows which paths differ before
// whole states with contents are compared.
QString listing(const qzn::test::TestTree::State& state) { return state.keys().join(u'\n'); }

// Each case writes a value "Mine" into another program's key under, or inside, the installation's
// keys before removing. The removal must keep that value and list the deepest installation key
// that has to stay because of it. It must still take the uninstall key, the application key and
// the install folder.
TEST(RemoveTest, KeysOfOtherProgramsBelowTheInstallationsKeysStayAndAreListed) {
    struct Case {
        const char* name;
        Home home;
        RegRoot root;
        const char* foreignKey;
        const char* keptKey;  // the deepest key of the installation's that stays
    };
    // In the last case the foreign value sits in a key the installation itself uses, so that very
    // key is the one kept.
    const Case cases[] = {
        {"an uninstall entry, empty store", Home::Empty, RegRoot::LocalMachine,
         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Tool",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {"another vendor, empty store", Home::Empty, RegRoot::CurrentUser,
         "SOFTWARE\\Other Vendor\\Tool", "HKEY_CURRENT_USER\\SOFTWARE"},
        {"the maker's other program", Home::LivedIn, RegRoot::CurrentUser,
         "SOFTWARE\\Kestovan Services\\Applications\\Other Tool",
         "HKEY_CURRENT_USER\\SOFTWARE\\Kestovan Services\\Applications"},
        {"another program's value in a key of the installation's", Home::LivedIn,
         RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft"
         "\\Windows\\CurrentVersion"},
    };
    for (const Case& c : cases) {
        InstallerFixture f(c.home);
        ASSERT_EQ(f.install()->exitCode(), 0) << c.name;
        const QString foreign = QString::fromUtf8(c.foreignKey);
        ASSERT_EQ(f.store.createKey(c.root, foreign), RegResult::Success);
        ASSERT_EQ(f.store.setValue(c.root, foreign, QStringLiteral("Mine"), RegValue::dword(7)),
                  RegResult::Success);
        f.boxes.shown.clear();
        auto w = f.remove();
        EXPECT_EQ(w->exitCode(), 0) << c.name;
        EXPECT_EQ(f.boxes.errorBoxes(), 0) << c.name;
        ASSERT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 1) << c.name;
        const QString kept = f.boxes.shown.back().text;
        // A kept key must end a line or end the text, so a longer key that merely begins with the
        // expected path does not pass.
        EXPECT_TRUE(kept.contains(QString::fromUtf8(c.keptKey) + QStringLiteral("\r\n")) ||
                    kept.endsWith(QString::fromUtf8(c.keptKey)))
            << c.name << ": " << kept.toStdString();
        RegValue v;
        EXPECT_EQ(f.store.queryValue(c.root, foreign, QStringLiteral("Mine"), v),
                  RegResult::Success)
            << c.name;
        EXPECT_FALSE(f.store.keyExists(RegRoot::LocalMachine, kUninstallKey)) << c.name;
        EXPECT_FALSE(f.store.keyExists(RegRoot::CurrentUser, kAppKey)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(f.installFolder())) << c.name;
    }
}

// Two passes on fresh fixtures, each with a Settings subkey and value made after installing, so
// the record does not hold them. With no fault the removal still takes them and the application
// key, and lists nothing kept. In the Abort pass the first rename fails, and the registry must
// match its dump with Settings in it exactly.
TEST(RemoveTest, TakesTheApplicationsSettingsKeyAndPutsItBackOnAbort) {
    const QString settings = kAppKey + QStringLiteral("\\Settings");
    for (int answer : {MsgAnswerCode::Ignore, MsgAnswerCode::Abort}) {
        InstallerFixture f;
        ASSERT_EQ(f.install()->exitCode(), 0);
        ASSERT_EQ(f.store.createKey(RegRoot::CurrentUser, settings), RegResult::Success);
        ASSERT_EQ(f.store.setValue(RegRoot::CurrentUser, settings, QStringLiteral("Layout"),
                                   RegValue::text(QStringLiteral("old"))),
                  RegResult::Success);
        const QString withSettings = f.registryDump();
        // Abort: a file that cannot be set aside fails the removal after the keys went.
        FaultyFileSystem faulty;
        if (answer == MsgAnswerCode::Abort) {
            faulty.failNth(FaultyFileSystem::Op::RenameNoReplace, 1, EIO);
            f.fsInUse = &faulty;
        }
        f.boxes.errorAnswer = answer;
        f.boxes.shown.clear();
        auto w = f.remove();
        if (answer == MsgAnswerCode::Abort) {
            EXPECT_EQ(w->exitCode(), 1);
            EXPECT_EQ(f.registryDump(), withSettings);
            continue;
        }
        EXPECT_EQ(w->exitCode(), 0);
        EXPECT_EQ(f.boxes.errorBoxes(), 0);
        EXPECT_FALSE(f.store.keyExists(RegRoot::CurrentUser, settings));
        EXPECT_FALSE(f.store.keyExists(RegRoot::CurrentUser, kAppKey));
        EXPECT_EQ(f.boxes.titles().count(QStringLiteral("QZN: FILES KEPT")), 0);
    }
}

// Starting from an empty home, each of three runs must leave every path and content below home as
// before, apart from the package folder that installing moves.
TEST(RemoveTest, InAnEmptyHomeInstallThenRemoveOrAnUndoneInstallLeaveTheHomeAsItWas) {
    struct Case {
        const char* name;
        std::function<void(InstallerFixture&)> run;
    };
    const Case cases[] = {
        {"install, then remove",
         [](InstallerFixture& f) {
             ASSERT_EQ(f.install()->exitCode(), 0);
             ASSERT_EQ(f.remove()->exitCode(), 0);
         }},
        {"an install undone by Abort at a registry write",
         [](InstallerFixture& f) {
             // The registry double is set to fail at a write; with Abort the install undoes itself
             // and exits with 1.
             f.registry.failAt = 20;
             f.boxes.errorAnswer = MsgAnswerCode::Abort;
             ASSERT_EQ(f.install()->exitCode(), 1);
         }},
        {"an install whose process ended near its end, undone at the next start",
         [](InstallerFixture& f) {
             // A full install on a separate fixture counts its steps first. The real install then
             // throws ProcessEndsHere ten steps before the end (with 120 steps, at step 110) and
             // reports exit code 2, leaving work for the next start to undo.
             int all = 0;
             {
                 InstallerFixture counting(Home::Empty);
                 counting.atEachStep = [&] { ++all; };
                 ASSERT_EQ(counting.install()->exitCode(), 0);
             }
             int steps = 0;
             f.atEachStep = [&] {
                 if (++steps == all - 10) throw ProcessEndsHere{};
             };
             ASSERT_EQ(f.install()->exitCode(), 2);
             // The hook is cleared so the recovery start neither counts nor throws.
             f.atEachStep = nullptr;
             f.start();
         }},
    };
    for (const Case& c : cases) {
        InstallerFixture f(Home::Empty);
        const auto before = withoutPackage(f);
        c.run(f);
        // Listings are compared first so a failure names the paths; then the states are compared
        // with their contents.
        EXPECT_EQ(listing(withoutPackage(f)), listing(before)) << c.name;
        EXPECT_EQ(withoutPackage(f), before) << c.name;
    }
}

// A second version installed through Browse into another folder takes the old default folder
// .local/opt, which only the first installation used, and puts the program in the new one.
TEST(RemoveTest, AReplacementInAnotherFolderTakesTheFoldersOnlyTheOldOneUsed) {
    InstallerFixture f(Home::Empty);
    ASSERT_EQ(f.install()->exitCode(), 0);
    ASSERT_TRUE(QFileInfo(f.home() + QStringLiteral("/.local/opt")).isDir());
    f.layPackage("program v2", QStringLiteral("2021.0922.1102"));
    const QString elsewhere = f.home() + QStringLiteral("/Programs");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    auto w = f.start();
    f.picker.next = elsewhere;
    w->btnBrowse->click();
    ASSERT_EQ(w->txtInstallFolder->text(), elsewhere + QStringLiteral("/Quorin File Manager"));
    w->btnInstall->click();
    ASSERT_EQ(w->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.home() + QStringLiteral("/.local/opt")));
    EXPECT_TRUE(
        QFileInfo::exists(elsewhere + QStringLiteral("/Quorin File Manager/") + kProgramName));
}

}  // namespace
}  // namespace qzn::installer::test
