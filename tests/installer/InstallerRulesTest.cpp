/*
 * Checks the installer's rules that need no window, each as a table of named cases run through one
 * function: reading the version out of a version file, the package table's names, order and
 * totals, the Exec and Path lines of desktop entries, the install record's round trip, and the
 * checks on the install folder and on the package folder. Each expectation carries its case's
 * name, so a failing row names itself. The folder tests lay real files and links in a TestTree;
 * the package-folder test also uses a file system that shows one folder on a device of its own, so
 * that it reads as a mount point.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "installer/InstallRecord.h"
#include "installer/InstallerFixture.h"
#include "installer/PackageTable.h"
#include "installer/core/DesktopEntry.h"
#include "installer/core/FolderRules.h"
#include "installer/core/VersionFile.h"
#include "support/ScopedEnv.h"
#include "support/TestTree.h"

namespace qzn::installer::test {
namespace {

// As the cases pin it down, a line ends at a CR, together with any LF right after it; a lone LF
// ends nothing; a last line without an ending still counts; and a line is taken only when it is
// exactly fourteen characters long and is the last such line.
TEST(VersionFileTest, TheLastLineOfFourteenCharactersIsTheVersion) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString version;
    };
    // For example, the first case holds three fourteen-character lines before the blank one and
    // the last of them wins, while the LF-only case is one long line and so yields the empty
    // string.
    const Case cases[] = {
        {"title, older, empty, newer",
         "<title>x</title>\r\n2020.0101.0001\r\n\r\n2021.0922.1101\r\n", "2021.0922.1101"},
        {"fifteen characters are ignored", "2021.0922.1101\r\n2021.0922.11011\r\n",
         "2021.0922.1101"},
        {"fourteen and a blank are ignored", "2021.0922.1101 \r\n", ""},
        {"lines ended by LF alone are one line", "2021.0922.1101\n2021.0922.1102\n", ""},
        {"LF alone with nothing else", "2021.0922.1101", "2021.0922.1101"},
        {"CR without LF", "2021.0922.1101\r2021.0922.1102\r", "2021.0922.1102"},
        {"empty file", "", ""},
    };
    // The streamed case name tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(versionFromFile(c.bytes), c.version) << c.name;
    EXPECT_TRUE(isVersionText(QStringLiteral("2021.0922.1101")));
    // The refused texts show that length alone is not enough: fourteen characters with the dots
    // elsewhere, dashes in place of dots, or letters all fail, and so does the empty text.
    for (const char* bad : {"2021.922.11011", "2021-0922-1101", "abcd.efgh.ijkl", ""})
        EXPECT_FALSE(isVersionText(QString::fromLatin1(bad))) << bad;
}

// The last three characters choose the installed name: ".oc_" becomes ".ocx", ".dl_" becomes
// ".dll", ".ba_" becomes ".bat", ".ex_" loses its extension, "QZN.qzn" becomes the program's file
// name, and any other name loses only its leading backslash. The last row shows that the base name
// is cut at its first dot: "a.b.oc_" gives "a.ocx".
TEST(PackageTableTest, InstalledNamesFollowTheLastThreeCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"\\ComDlg32.oc_", "ComDlg32.ocx"},
        {"\\MSVBVM60.dl_", "MSVBVM60.dll"},
        {"\\Register Files.ba_", "Register Files.bat"},
        {"\\QZN_Downloader.ex_", "QZN_Downloader"},
        {"\\QZN.qzn", "Quorin_File_Manager"},
        {"\\User's Manual.pdf", "User's Manual.pdf"},
        {"\\QZN.ver", "QZN.ver"},
        {"\\a.b.oc_", "a.ocx"},
    };
    for (const auto& [shipped, installed] : cases)
        EXPECT_EQ(installedName(QString::fromUtf8(shipped)), QString::fromUtf8(installed))
            << shipped;
}

TEST(PackageTableTest, ThePackageAsItWasThenTheProgramsModulesBesideIt) {
    // The modules move with the main program: its pause and count are theirs.
    QStringList order;
    // Totals over all fifteen entries: 12 are counted and 13 are paced.
    int counted = 0;
    int paced = 0;
    for (const PackageEntry& e : packageTable()) {
        order << e.shipped;
        counted += e.counted;
        paced += e.paced;
    }
    EXPECT_EQ(order, (QStringList{"\\ComDlg32.oc_", "\\MCI32.oc_", "\\MSComCtl.oc_",
                                  "\\MSVBVM60.dl_", "\\SysInfo.oc_", "\\User's Manual.pdf",
                                  "\\README.txt", "\\quorin_base_logo.ico", "\\Register Files.ba_",
                                  "\\QZN_Downloader.ex_", "\\QZN_Uninstaller.ex_", "\\QZN.qzn",
                                  "\\qzn_mp3_player.so", "\\qzn_version_page.so", "\\QZN.ver"}));
    EXPECT_EQ(counted, 12);
    EXPECT_EQ(paced, 13);
    // Only the two ".so" modules are checked here; the other entries have their own destinations.
    for (const PackageEntry& e : packageTable()) {
        if (!e.shipped.endsWith(QLatin1String(".so"))) continue;
        // Where the program looks for them first: beside itself.
        EXPECT_EQ(e.destination, Destination::InstallFolder) << e.shipped.toStdString();
        // Unlike the renamed ".ex_" and ".qzn" entries, a module keeps its shipped file name.
        EXPECT_EQ(e.installed, fileName(e.shipped));
        EXPECT_TRUE(e.testedFirst);
    }
}

// Each target holds a character that the Desktop Entry quoting or the shell would treat specially:
// a quote, a double quote, a dollar, a percent, a backslash or a backtick.
TEST(DesktopEntryTest, ExecReadsBackAsTheOneTarget) {
    const char* const targets[] = {
        "/home/u/.local/opt/Quorin File Manager/Quorin_File_Manager",
        "/home/u/it's/prog",
        "/home/u/say \"hi\"/prog",
        "/home/u/$HOME/prog",
        "/home/u/100%/prog",
        "/home/u/back\\slash/prog",
        "/home/u/`tick`/prog",
        "/plain/prog",
    };
    for (const char* t : targets) {
        ShortcutRow row{QStringLiteral("Quorin File Manager"),
                        QStringLiteral("Name 'x'"),
                        QString::fromUtf8(t),
                        QStringLiteral("/w"),
                        QStringLiteral("/i"),
                        false};
        // The entry's text is read back with the fixture's own parser, so this checks the quoting
        // from outside rather than against the writer's own reading.
        const QString text = desktopEntryText(row);
        // Menus look for the program before "%%" becomes "%": such a program goes by env.
        const QStringList program = QString::fromUtf8(t).contains(u'%')
                                        ? QStringList{QStringLiteral("env"), QString::fromUtf8(t)}
                                        : QStringList{QString::fromUtf8(t)};
        // The expected list holds exactly one argument, the target, after "env" when the path
        // holds a percent; any split or leftover escape would show as more items or a changed
        // string.
        EXPECT_EQ(execArguments(desktopValue(text, QStringLiteral("Exec"))), program)
            << t << "\n"
            << text.toStdString();
        // A document row is opened through "xdg-open", with the target again as the single
        // argument.
        row.document = true;
        EXPECT_EQ(execArguments(desktopValue(desktopEntryText(row), QStringLiteral("Exec"))),
                  (QStringList{QStringLiteral("xdg-open"), QString::fromUtf8(t)}))
            << t;
    }
    // env would take a path with "=" for a variable to set: the program is named from the
    // folder the entry starts it in.
    const ShortcutRow row{QStringLiteral("Quorin File Manager"),
                          QStringLiteral("Quorin File Manager"),
                          QStringLiteral("/home/u/x=1 100%/prog"),
                          QStringLiteral("/home/u/x=1 100%"),
                          QStringLiteral("/i"),
                          false};
    // Here the target holds both "=" and "%", so it is named relative to the working folder,
    // "./prog", and that folder goes in the Path key.
    const QString text = desktopEntryText(row);
    EXPECT_EQ(execArguments(desktopValue(text, QStringLiteral("Exec"))),
              (QStringList{QStringLiteral("env"), QStringLiteral("./prog")}))
        << text.toStdString();
    // The Path value reads back as the raw folder once its string escapes are undone.
    EXPECT_EQ(desktopValue(text, QStringLiteral("Path")), QStringLiteral("/home/u/x=1 100%"));
    // From the one example, the entry's file name is the name with spaces turned into underscores,
    // followed by ".desktop".
    EXPECT_EQ(desktopFileName(QStringLiteral("Quorin File Manager")),
              QStringLiteral("Quorin_File_Manager.desktop"));
}

// One file item and one registry value item are written and parsed back; parsing returns an empty
// optional for text that is not a record.
TEST(InstallRecordTest, EveryKindOfItemRoundTrips) {
    InstallRecord record;
    record.state = InstallRecord::State::Removing;
    RecordItem file;
    file.kind = RecordItem::Kind::Moved;
    // The path holds a blank, a tab, a percent and a newline, each of which the record's field
    // encoding has to carry.
    file.path = QStringLiteral("/a b/c\td%\n");
    // Every ASCII character, then characters of two, three and four UTF-8 bytes: the reader
    // takes a field only when it is written exactly as the percent encoding writes it.
    for (char16_t c = 1; c < 0x80; ++c) file.from += QChar(c);
    file.from += QStringLiteral("/\u00E9 \u20AC ") + QString::fromUcs4(U"\U0001F3B9") + u'~';
    file.size = 12;
    // Thirty-two bytes, the length of a SHA-256 digest.
    file.sha256 = QByteArray(32, '\x7f');
    RecordItem value;
    value.kind = RecordItem::Kind::Value;
    value.root = RegRoot::CurrentUser;
    value.key = QStringLiteral("SOFTWARE\\K");
    value.name = QStringLiteral("N");
    value.before = RegValue::dword(5259);
    record.items = {file, value};
    // The journal holds the value item as well, so both lists go through the round trip.
    record.journal = {value};
    const std::optional<InstallRecord> back = InstallRecord::parse(record.serialize());
    ASSERT_TRUE(back);
    // Comparing the re-serialized text checks every field, including those with no expectation of
    // their own below.
    EXPECT_EQ(back->serialize(), record.serialize());
    EXPECT_EQ(back->items[0].path, file.path);
    EXPECT_EQ(back->items[0].from, file.from);
    EXPECT_EQ(back->items[1].before.dwordValue(), 5259u);
    EXPECT_FALSE(InstallRecord::parse("not a record\n"));
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

using qzn::test::TestTree;

// Each case passes a candidate folder, the folders to keep out and the recorded folder, then looks
// for a word of the returned notice; an empty notice means the folder is fine.
TEST(FolderRulesTest, TheInstallFolderIsAFullCleanPathOutsideTheUsersFoldersAndNewOrEmpty) {
    TestTree tree({
        {QStringLiteral("Downloads/pkg/QZN_Installer"), "installer"},
        {QStringLiteral("Documents/Quorin File Manager/QZN.ini"), "[Settings]"},
        {QStringLiteral("data/"), {}},
        {QStringLiteral("full/Quorin File Manager/mine.txt"), "mine"},
        {QStringLiteral("empty/Quorin File Manager/"), {}},
        {QStringLiteral("a file"), "x"},
        {QStringLiteral("linked/"), {}},
    });
    // "link" leads to "empty", so a folder below it is reached through a link; "linked/Quorin File
    // Manager" is itself a link to the empty folder.
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("empty")), tree.path(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("empty/Quorin File Manager")),
                            tree.path(QStringLiteral("linked/Quorin File Manager"))));
    // The package folder, the local data folder and the documents settings folder: the install
    // folder may lie neither inside one of them nor around one.
    const QStringList keepOut = {tree.path(QStringLiteral("Downloads/pkg")),
                                 tree.path(QStringLiteral("data")),
                                 tree.path(QStringLiteral("Documents/Quorin File Manager"))};
    struct Case {
        const char* name;
        QString folder;
        QString recorded;
        const char* problem;  // a part of the notice; empty: the folder is fine
    };
    const QString qfm = QStringLiteral("/Quorin File Manager");
    // The cases show that "around" means an ancestor ("Documents" holds a kept-out folder), that
    // only a link as the folder itself is refused, and that a folder which is not empty passes
    // when it is the one recorded.
    const Case cases[] = {
        {"new", tree.path(QStringLiteral("opt")) + qfm, {}, ""},
        {"empty", tree.path(QStringLiteral("empty")) + qfm, {}, ""},
        {"relative", QStringLiteral("opt/Quorin File Manager"), {}, "full path"},
        {"not clean", tree.path(QStringLiteral("opt/../opt")) + qfm, {}, "full path"},
        {"a control character", tree.path(QStringLiteral("op\tt")) + qfm, {}, "control character"},
        {"itself a link", tree.path(QStringLiteral("linked")) + qfm, {}, "through a link"},
        {"below a link", tree.path(QStringLiteral("link")) + qfm, {}, ""},
        {"in the package", tree.path(QStringLiteral("Downloads/pkg")) + qfm, {}, "in or around"},
        {"in the local data", tree.path(QStringLiteral("data")) + qfm, {}, "in or around"},
        {"around the documents", tree.path(QStringLiteral("Documents")), {}, "in or around"},
        {"not empty", tree.path(QStringLiteral("full")) + qfm, {}, "not empty"},
        {"the recorded one", tree.path(QStringLiteral("full")) + qfm,
         tree.path(QStringLiteral("full")) + qfm, ""},
        {"a file's name", tree.path(QStringLiteral("a file")), {}, "taken by a file"},
    };
    for (const Case& c : cases) {
        const QString problem =
            installFolderProblem(c.folder, keepOut, c.recorded, realFileSystem());
        // An empty problem text in a case means the folder must pass.
        if (*c.problem == 0)
            EXPECT_TRUE(problem.isEmpty()) << c.name << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem)))
                << c.name << ": " << problem.toStdString();
    }
    // The folder to use is the one the links lead to.
    QString resolved;
    // The optional last argument receives the folder to use, with links resolved.
    EXPECT_TRUE(installFolderProblem(tree.path(QStringLiteral("link")) + qfm, keepOut, {},
                                     realFileSystem(), &resolved)
                    .isEmpty());
    // The link "link" leads to "empty", so the folder resolves to the canonical "empty" path with
    // the program's folder name appended.
    EXPECT_EQ(resolved, QFileInfo(tree.path(QStringLiteral("empty"))).canonicalFilePath() + qfm);
}

// The real file system, with one folder shown on a device of its own.
class MountedFolderFileSystem : public qzn::test::FaultyFileSystem {
public:
    QString mounted;
    // Passes each call through and, only for a successful stat of the `mounted` path, moves its
    // device number by one, so that it differs from its parent's.
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        const int result = FaultyFileSystem::statAt(folder, path, st, flags);
        if (result == 0 && QFile::decodeName(path) == mounted) st->st_dev += 1;
        return result;
    }
};

// The installer is the only file left in each folder, so every refusal below comes from the rule
// in its case's name.
TEST(FolderRulesTest, ThePackageFolderGoesOnlyWhenJustTheInstallerIsLeftAndItIsNoUserFolder) {
    TestTree tree({
        {QStringLiteral("home/Downloads/pkg/QZN_Installer"), "installer"},
        {QStringLiteral("home/Downloads/notes/QZN_Installer"), "installer"},
        {QStringLiteral("home/Downloads/notes/Notes.txt"), "the user's"},
        {QStringLiteral("home/Downloads/mounted/QZN_Installer"), "installer"},
        {QStringLiteral("home/Desktop/QZN_Installer"), "installer"},
        {QStringLiteral("home/Downloads/around/QZN_Installer"), "installer"},
        {QStringLiteral("bare home/QZN_Installer"), "installer"},
    });
    // Each folder below holds just the installer: only the rule named keeps it.
    qzn::test::ScopedEnv home("HOME", QFile::encodeName(tree.path(QStringLiteral("bare home"))));
    // Desktop and Downloads stand for the user's XDG folders; "around" is an ancestor of a folder
    // still in use.
    const QString downloads = tree.path(QStringLiteral("home/Downloads"));
    const QStringList userFolders = {tree.path(QStringLiteral("home/Desktop")), downloads};
    const QStringList inUse = {downloads + QStringLiteral("/around/Quorin File Manager")};
    MountedFolderFileSystem fs;
    // This folder alone shows a device number different from its parent's.
    fs.mounted = downloads + QStringLiteral("/mounted");
    struct Case {
        const char* name;
        QString folder;
        bool removable;
    };
    // Only "just the installer" may go; a folder that does not exist, the root and the home named
    // by HOME are refused as well.
    const Case cases[] = {
        {"just the installer", downloads + QStringLiteral("/pkg"), true},
        {"the user's notes beside it", downloads + QStringLiteral("/notes"), false},
        {"a mount point", downloads + QStringLiteral("/mounted"), false},
        {"an XDG user folder", tree.path(QStringLiteral("home/Desktop")), false},
        {"an ancestor of a folder in use", downloads + QStringLiteral("/around"), false},
        {"the home folder", tree.path(QStringLiteral("bare home")), false},
        {"the root", QStringLiteral("/"), false},
        {"gone", downloads + QStringLiteral("/gone"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayRemovePackageFolder(c.folder, QStringLiteral("QZN_Installer"), userFolders,
                                         inUse, fs),
                  c.removable)
            << c.name;
}

}  // namespace
}  // namespace qzn::installer::test
