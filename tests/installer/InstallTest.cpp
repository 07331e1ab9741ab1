/*
 * Drives the installer end to end in a sandboxed home through InstallerFixture, checking what a
 * successful run leaves on disk, in the registry store and in the window, and what a refused run
 * leaves unchanged. Each test builds its own fixture, runs an install, a start with a Browse pick,
 * or a removal, and then reads back folders, desktop entries, the install record and registry
 * values. Failures are provoked by spoiling the package, by pointing Browse at an unsuitable
 * folder, or by setting registry.failAt together with a chosen answer for the error box. Some
 * tests reach outside the process: they load the built modules with QLibrary, and they run
 * desktop-file-validate and gio when those tools are present. A file-system seam that holds one
 * read checks that the window keeps serving events while the package is read.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "installer/BuiltInManifest.h"
#include "installer/InstallTransaction.h"
#include "installer/InstallerFixture.h"
#include "installer/core/InstallerNames.h"
#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/VersionPageFetcherModule.h"
#include "platform/media/Mp3Module.h"
#include "support/TestPlatform.h"

namespace qzn::installer::test {
namespace {

using qzn::test::readFile;

// Lists every entry, hidden ones included, sorted by name, so a leftover temporary or dot file
// makes the expected list differ.
QStringList listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Runs the same install twice, without and then with the desktop shortcut, and checks the step
// texts, the progress bar, the summed pauses and the files each run leaves.
TEST(InstallTest, InstallsWithTheTextsBarAndPausesOfEachStep) {
    for (bool desktop : {false, true}) {
        InstallerFixture f;
        auto w = f.install(desktop);
        ASSERT_TRUE(w->ended()) << desktop;
        EXPECT_EQ(w->exitCode(), 0);
        EXPECT_EQ(f.boxes.errorBoxes(), 0);
        EXPECT_EQ(f.boxes.titles(), QStringList{QStringLiteral("INSTALL COMPLETE")});
        // The desktop shortcut adds exactly one step to the bar, taking it from 21 to 22, and 1000
        // to the pacer's total, taking it from 25000 to 26000.
        EXPECT_EQ(f.pacer.total(), desktop ? 26000 : 25000);
        EXPECT_EQ(w->pbrInstaller->maximum(), desktop ? 22 : 21);
        EXPECT_EQ(w->pbrInstaller->value(), w->pbrInstaller->maximum());
        EXPECT_EQ(f.pacer.pauses.front().progress, QStringLiteral("Installing..."));
        QStringList texts;
        // A step can pause more than once under the same text, so repeats in a row are folded into
        // one entry before the texts are compared with the expected sequence.
        for (const auto& p : f.pacer.pauses)
            if (texts.isEmpty() || texts.back() != p.progress) texts << p.progress;
        QStringList expected = {
            QStringLiteral("Installing..."),
            QStringLiteral("Installing... Creating \"") + f.installFolder() + u'"',
            QStringLiteral("Installing... Creating \"Local Data Files\""),
        };
        // One "Copying file" text per package file, in this order, spelled with the leading
        // backslash that the progress text carries.
        for (const char* name :
             {"\\ComDlg32.oc_", "\\MCI32.oc_", "\\MSComCtl.oc_", "\\MSVBVM60.dl_", "\\SysInfo.oc_",
              "\\User's Manual.pdf", "\\README.txt", "\\quorin_base_logo.ico",
              "\\Register Files.ba_", "\\QZN_Downloader.ex_", "\\QZN_Uninstaller.ex_", "\\QZN.qzn",
              "\\QZN.ver"})
            expected << QStringLiteral("Installing... Copying file \"") + QString::fromUtf8(name) +
                            u'"';
        expected << QStringLiteral("Installing... Creating Start Menu Shortcuts");
        if (desktop) expected << QStringLiteral("Installing... Creating Desktop Shortcut");
        expected << QStringLiteral("Installing... Creating Registry Entries")
                 << QStringLiteral("Installing... Registering files")
                 << QStringLiteral("Installing... COMPLETE");
        EXPECT_EQ(texts, expected);

        // The installed names differ from the package names: the program and the downloader lose
        // their extensions, and the two .so modules sit beside them. The uninstaller and the
        // version file are listed under local data instead.
        EXPECT_EQ(listing(f.installFolder()),
                  (QStringList{
                      QStringLiteral("QZN_Downloader"), QStringLiteral("Quorin_File_Manager"),
                      QStringLiteral("README.txt"), QStringLiteral("User's Manual.pdf"),
                      QStringLiteral("quorin_base_logo.ico"), QStringLiteral("qzn_mp3_player.so"),
                      QStringLiteral("qzn_version_page.so")}));
        EXPECT_EQ(listing(f.localData()),
                  (QStringList{QStringLiteral("QZN.ver"), QStringLiteral("QZN_Installed.txt"),
                               QStringLiteral("QZN_Uninstaller")}));
        EXPECT_EQ(listing(f.menuFolder()),
                  (QStringList{QStringLiteral("QZN_Downloader.desktop"),
                               QStringLiteral("QZN_Uninstaller.desktop"),
                               QStringLiteral("Quorin_File_Manager.desktop"),
                               QStringLiteral("Users_Manual.desktop")}));
        const QString desktopEntry =
            f.home() + QStringLiteral("/Desktop/Quorin_File_Manager.desktop");
        EXPECT_EQ(QFileInfo::exists(desktopEntry), desktop);
        if (desktop) {
            // In Qt's permission flags the mask keeps the owner, user, group and other bits.
            // 0x7755 is read, write and execute for owner and user, and read and execute for group
            // and others.
            EXPECT_EQ(QFileInfo(desktopEntry).permissions() & 0x7777, 0x7755);
        }
        // Both installed programs must carry an execute bit, not merely exist.
        for (const char* program : {"Quorin_File_Manager", "QZN_Downloader"})
            EXPECT_TRUE(
                QFileInfo(f.installFolder() + u'/' + QString::fromUtf8(program)).isExecutable());
        // The package folder keeps the user's notes, so it stays with them and the installer.
        EXPECT_EQ(listing(f.packageFolder()),
                  (QStringList{QStringLiteral("Notes.txt"), QStringLiteral("QZN_Installer")}));
    }
}

// Checks three things: the shipped modules are the built ones, the installer puts them where the
// program's own lookup finds them, and the record names them with their digests.
TEST(InstallTest, TheInstalledProgramFindsAndLoadsItsModulesInTheInstallFolder) {
    InstallerFixture f;
    // The modules as the build made them, with the digests the installer carries.
    const QString built = QCoreApplication::applicationDirPath();
    const Manifest shipped = builtInManifest();
    const QList<std::pair<QString, const char*>> modules = {
        {QLatin1String(kMp3ModuleFileName), kMakeMp3PlayerSymbol},
        {QLatin1String(kPageDownloadModuleFileName), kMakePageDownloadSymbol},
    };
    // Each built module's SHA-256 must match the digest in the built-in manifest. The bytes are
    // then laid into the package, and the digest is added to the fixture's manifest so that the
    // package check accepts them.
    for (const auto& [name, symbol] : modules) {
        const QByteArray bytes = readFile(built + u'/' + name);
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        EXPECT_EQ(shipped.value(name), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
            << name.toStdString();
        qzn::test::writeFile(f.packageFolder() + u'/' + name, bytes);
        f.manifest.insert(name, shipped.value(name));
    }
    ASSERT_EQ(f.install()->exitCode(), 0);

    // The record is read through the fixture's file system, the same seam the installer wrote it
    // with.
    const std::optional<InstallRecord> record = readRecord(f.recordPath(), f.fs);
    ASSERT_TRUE(record);
    for (const auto& [name, symbol] : modules) {
        // Looked for from the installed program's folder, as the program looks for it.
        const QString path = findProgramModule(f.installFolder(), name);
        EXPECT_EQ(path, f.installFolder() + u'/' + name);
        QLibrary module(path);
        EXPECT_TRUE(module.resolve(symbol)) << module.errorString().toStdString();
        // A module counts as recorded only when a file item has both the exact installed path and
        // the shipped digest.
        bool recorded = false;
        for (const RecordItem& it : record->items)
            recorded =
                recorded || (it.isFile() && it.path == path && it.sha256 == shipped.value(name));
        EXPECT_TRUE(recorded) << name.toStdString();
    }

    // The removal must take the whole install folder, modules included.
    ASSERT_EQ(f.remove()->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.installFolder()));
}

// The parent folder name holds a quote, double quotes, a dollar variable, a percent sign and a
// backslash. The desktop entries must still give Name, Exec and Icon values that read back to the
// exact paths.
TEST(InstallTest, MenuEntriesReadBackToOneTargetWhateverTheFolderName) {
    InstallerFixture f;
    const QString parent = f.home() + QStringLiteral("/Pro's \"odd\" $HOME 100% back\\slash");
    ASSERT_TRUE(QDir().mkpath(parent));
    auto w = f.start();
    f.picker.next = parent;
    w->btnBrowse->click();
    // Browse picks a parent, the installer appends its own folder name to it, and the text box
    // then shows the result.
    const QString folder = parent + QStringLiteral("/Quorin File Manager");
    ASSERT_EQ(w->txtInstallFolder->text(), folder);
    w->chkDesktop->setChecked(true);
    w->btnInstall->click();
    ASSERT_EQ(w->exitCode(), 0);
    // Each tuple is the entry file, its expected Name and its expected Exec split into arguments.
    // The manual is opened through xdg-open rather than run.
    const QList<std::tuple<QString, QString, QStringList>> entries = {
        {f.menuFolder() + QStringLiteral("/Quorin_File_Manager.desktop"),
         QStringLiteral("Quorin File Manager"),
         {folder + QStringLiteral("/Quorin_File_Manager")}},
        {f.menuFolder() + QStringLiteral("/QZN_Downloader.desktop"),
         QStringLiteral("QZN: Downloader"),
         {folder + QStringLiteral("/QZN_Downloader")}},
        {f.menuFolder() + QStringLiteral("/QZN_Uninstaller.desktop"),
         QStringLiteral("QZN: Uninstaller"),
         {f.localData() + QStringLiteral("/QZN_Uninstaller")}},
        {f.menuFolder() + QStringLiteral("/Users_Manual.desktop"),
         QStringLiteral("QZN: User's Manual"),
         {QStringLiteral("xdg-open"), folder + QStringLiteral("/User's Manual.pdf")}},
        {f.home() + QStringLiteral("/Desktop/Quorin_File_Manager.desktop"),
         QStringLiteral("Quorin File Manager"),
         {folder + QStringLiteral("/Quorin_File_Manager")}},
    };
    for (const auto& [file, name, exec] : entries) {
        const QString text = QString::fromUtf8(readFile(file));
        EXPECT_EQ(desktopValue(text, QStringLiteral("Name")), name) << file.toStdString();
        // The folder's "%" has a program started through env.
        const QStringList started = exec.size() == 1 && exec[0].contains(u'%')
                                        ? QStringList{QStringLiteral("env")} + exec
                                        : exec;
        // execArguments splits the Exec value into arguments, so the comparison is on arguments
        // and not on the quoted text.
        EXPECT_EQ(execArguments(desktopValue(text, QStringLiteral("Exec"))), started)
            << text.toStdString();
        EXPECT_EQ(desktopValue(text, QStringLiteral("Icon")),
                  folder + QStringLiteral("/quorin_base_logo.ico"));
    }
}

// The dump has the sandbox home replaced by "~", so the expected text does not depend on where the
// sandbox lives. Keys of other vendors must survive untouched.
TEST(InstallTest, WritesTheRegistryEntriesWithTheirTypes) {
    InstallerFixture f;
    f.install();
    const QString folder = f.installFolder();
    QString dump = f.registryDump();
    dump.replace(f.home(), QStringLiteral("~"));
    const QString expected = QStringLiteral(
        "QZN Registry 1\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Kestovan Services]\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Kestovan Services\\Applications]\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Kestovan Services\\Applications\\Quorin File Manager]\n"
        "@=\"Quorin File Manager\"\n\"Author\"=\"Kestovan Services\"\n"
        "\"Company\"=\"Kestovan Services\"\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Other Vendor]\n\"Setting\"=\"kept\"\n"
        "QZN Registry 1\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin "
        "File Manager]\n"
        "\"Comments\"=\"Quorin File Manager is freeware. Donations are welcome through the "
        "product page.\"\n"
        "\"Contact\"=\"Kestovan Services Software Support\"\n"
        "\"DisplayIcon\"=\"~/.local/opt/Quorin File Manager/quorin_base_logo.ico\"\n"
        "\"DisplayName\"=\"Quorin File Manager\"\n"
        "\"DisplayVersion\"=\"2021.0922.1101\"\n"
        "\"EstimatedSize\"=dword:0000148b\n"
        "\"HelpLink\"=\"mailto:support@kestovan-services.example?subject=QZN: Support "
        "Request\"\n"
        "\"HelpTelephone\"=\"+1 555 0100\"\n"
        "\"InstallDate\"=\"14-Dec-26\"\n"
        "\"InstallLocation\"=\"~/.local/opt/Quorin File Manager\"\n"
        "\"NoModify\"=dword:00000001\n"
        "\"NoRepair\"=dword:00000001\n"
        "\"Publisher\"=\"Kestovan Services\"\n"
        "\"Readme\"=\"~/.local/opt/Quorin File Manager/README.txt\"\n"
        "\"URLInfoAbout\"=\"https://www.kestovan-services.example/QZN\"\n"
        "\"URLUpdateInfo\"=\"https://updates.kestovan-services.example/QZN/QZN.ver\"\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other Vendor]\n");
    EXPECT_EQ(dump, expected);
    RegValue v;
    const QString key = kUninstallKey32;
    // query clears v before each lookup, so a value the store lacks reads back as a default
    // RegValue and never as the previous one.
    auto query = [&](const char* name) {
        v = RegValue{};
        f.store.queryValue(RegRoot::LocalMachine, key, QString::fromLatin1(name), v);
        return v;
    };
    const QList<std::tuple<const char*, RegType, QString>> sz = {
        {"DisplayName", RegType::Sz, QStringLiteral("Quorin File Manager")},
        {"DisplayVersion", RegType::Sz, QStringLiteral("2021.0922.1101")},
        {"InstallLocation", RegType::Sz, folder},
        {"InstallDate", RegType::Sz, QStringLiteral("14-Dec-26")},
        {"DisplayIcon", RegType::Sz, folder + QStringLiteral("/quorin_base_logo.ico")},
        {"Readme", RegType::Sz, folder + QStringLiteral("/README.txt")},
        {"HelpLink", RegType::Sz,
         QStringLiteral("mailto:support@kestovan-services.example?subject=QZN: Support Request")},
    };
    // Strings must be stored with the string type and numbers with the dword type, which the text
    // dump alone would not prove.
    for (const auto& [name, type, text] : sz) {
        EXPECT_EQ(query(name).type, type) << name;
        EXPECT_EQ(v.textValue(), text) << name;
    }
    for (const auto& [name, number] : QList<std::pair<const char*, quint32>>{
             {"EstimatedSize", 5259}, {"NoModify", 1}, {"NoRepair", 1}}) {
        EXPECT_EQ(query(name).type, RegType::Dword) << name;
        EXPECT_EQ(v.dwordValue(), number) << name;
    }
    EXPECT_TRUE(query("URLUpdateInfo").textValue().endsWith(QLatin1String("/QZN/QZN.ver")));
    // No uninstall command is written, so the cleared value keeps the type None.
    EXPECT_EQ(query("UninstallString").type, RegType::None);
}

// Each case spoils a fresh package in one way. The install must then neither end nor change any
// file, and it must show a single box naming the file and the reason.
TEST(InstallTest, RefusesAnIncompleteOrForeignPackage) {
    struct Case {
        const char* name;
        std::function<void(InstallerFixture&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no main program",
         [](InstallerFixture& f) { QFile::remove(f.packageFolder() + QStringLiteral("/QZN.qzn")); },
         "QZN.qzn: missing"},
        {"no uninstaller",
         [](InstallerFixture& f) {
             QFile::remove(f.packageFolder() + QStringLiteral("/QZN_Uninstaller.ex_"));
         },
         "QZN_Uninstaller.ex_: missing"},
        {"a swapped program",
         [](InstallerFixture& f) {
             qzn::test::writeFile(f.packageFolder() + QStringLiteral("/QZN.qzn"), "evil");
         },
         "QZN.qzn: not the file this installer ships"},
        {"an uninstaller that is not the installer",
         [](InstallerFixture& f) {
             qzn::test::writeFile(f.packageFolder() + QStringLiteral("/QZN_Uninstaller.ex_"), "x");
         },
         "QZN_Uninstaller.ex_: not the file this installer ships"},
        {"no version line",
         [](InstallerFixture& f) {
             // The manifest takes the new file's digest, so this case passes the digest check and
             // fails only because its content has no version line.
             qzn::test::writeFile(f.packageFolder() + QStringLiteral("/QZN.ver"), "none");
             f.manifest.insert(QStringLiteral("QZN.ver"),
                               QCryptographicHash::hash("none", QCryptographicHash::Sha256));
         },
         "QZN.ver: no version line dddd.dddd.dddd"},
    };
    for (const Case& c : cases) {
        InstallerFixture f;
        c.spoil(f);
        const auto before = f.state();
        auto w = f.install();
        // A refusal leaves the window open for another try rather than ending the run.
        EXPECT_FALSE(w->ended()) << c.name;
        ASSERT_EQ(f.boxes.shown.size(), 1u) << c.name;
        EXPECT_TRUE(f.boxes.shown[0].text.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << f.boxes.shown[0].text.toStdString();
        EXPECT_EQ(f.state(), before) << c.name;
    }
}

// Each case picks, through Browse, a parent whose appended install folder is unsuitable. The box
// must give the reason, and the text box must keep the folder it showed before.
TEST(InstallTest, RefusesAnInstallFolderThatIsNotNewOrEmpty) {
    struct Case {
        const char* name;
        QString parent;  // below home
        const char* reason;
    };
    const Case cases[] = {
        {"a folder with the user's files", QStringLiteral("full"), "not empty"},
        {"the documents folder's parent", QStringLiteral("Documents"), "in or around"},
        {"the package folder", QStringLiteral("Downloads"), "in or around"},
        {"through a link", QStringLiteral("link"), "through a link"},
    };
    for (const Case& c : cases) {
        InstallerFixture f;
        // Every case gets the same setup: a non-empty install folder under "full", and under
        // "link" an install folder that is a symbolic link to Documents.
        qzn::test::writeFile(f.home() + QStringLiteral("/full/Quorin File Manager/mine.txt"),
                             "mine");
        // The install folder itself a link into the user's files.
        QDir().mkpath(f.home() + QStringLiteral("/link"));
        QFile::link(f.home() + QStringLiteral("/Documents"),
                    f.home() + QStringLiteral("/link/Quorin File Manager"));
        auto w = f.start();
        const QString shown = w->txtInstallFolder->text();
        f.picker.next = f.home() + u'/' + c.parent;
        w->btnBrowse->click();
        ASSERT_EQ(f.boxes.shown.size(), 1u) << c.name;
        EXPECT_TRUE(f.boxes.shown[0].text.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << f.boxes.shown[0].text.toStdString();
        EXPECT_EQ(w->txtInstallFolder->text(), shown) << c.name;
    }
}

// A second install over a recorded one must replace it whole and leave no old-version leftovers. A
// single removal must then return the home and the registry to their state before the first
// install.
TEST(InstallTest, ReplacesARecordedInstallationAsOneUnit) {
    InstallerFixture f;
    const auto before = f.state();
    const QString registryBefore = f.registryDump();
    ASSERT_EQ(f.install(true)->exitCode(), 0);
    f.layPackage("program v2", QStringLiteral("2021.0922.1102"));
    f.boxes.shown.clear();
    auto w = f.start();
    // The start reads the recorded installation and shows its folder in the text box.
    EXPECT_EQ(w->txtInstallFolder->text(), f.installFolder());
    w->chkDesktop->setChecked(true);
    w->btnInstall->click();
    ASSERT_EQ(w->exitCode(), 0);
    EXPECT_EQ(f.boxes.errorBoxes(), 0);

    EXPECT_EQ(readFile(f.installFolder() + u'/' + kProgramName), "program v2");
    RegValue version;
    f.store.queryValue(RegRoot::LocalMachine, kUninstallKey32, QStringLiteral("DisplayVersion"),
                       version);
    EXPECT_EQ(version.textValue(), QStringLiteral("2021.0922.1102"));
    // The old installation's files went once the new one was in place.
    for (const QString& path : f.state().keys())
        EXPECT_FALSE(path.contains(QLatin1String(".qzn-"))) << path.toStdString();
    EXPECT_EQ(
        listing(f.installFolder()),
        (QStringList{QStringLiteral("QZN_Downloader"), QStringLiteral("Quorin_File_Manager"),
                     QStringLiteral("README.txt"), QStringLiteral("User's Manual.pdf"),
                     QStringLiteral("quorin_base_logo.ico"), QStringLiteral("qzn_mp3_player.so"),
                     QStringLiteral("qzn_version_page.so")}));

    // One removal takes it all, back to the home before the first installation.
    ASSERT_EQ(f.remove()->exitCode(), 0);
    // The registry must be restored text for text. For files it is enough that no path remains
    // that was not there before.
    EXPECT_EQ(f.registryDump(), registryBefore);
    for (const QString& path : f.state().keys())
        EXPECT_TRUE(before.contains(path)) << "left: " << path.toStdString();
}

// Each chosen registry change is refused and answered with Abort. The run must end with exit code
// 1 and one error box naming the task, and leave the home and the registry exactly as before.
TEST(InstallTest, ARefusedRegistryWriteShowsItsRowAndAbortLeavesAllAsBefore) {
    // The registry changes of a fresh installation, counted from one: three levels of the
    // application key, its three values, five levels of the uninstall key, its sixteen values.
    const std::pair<int, const char*> cases[] = {
        {1, "Registry Section #1-1"},   {4, "Registry Section #1-2"},
        {6, "Registry Section #1-4"},   {7, "Registry Section #2-1"},
        {12, "Registry Section #2-2"},  {16, "Registry Section #2-6"},
        {27, "Registry Section #2-17"},
    };
    // The application key takes 3 levels and 3 values, so changes 1 to 6 are section 1, and change
    // 4, its first value, is task #1-2. The uninstall key's 5 levels are changes 7 to 11 and its
    // 16 values are 12 to 27, so change 27 is task #2-17.
    for (const auto& [n, task] : cases) {
        InstallerFixture f;
        const auto before = f.state();
        const QString registryBefore = f.registryDump();
        f.registry.failAt = n;
        f.boxes.errorAnswer = MsgAnswerCode::Abort;
        auto w = f.install();
        EXPECT_EQ(w->exitCode(), 1) << task;
        ASSERT_EQ(f.boxes.errorBoxes(), 1) << task;
        const ShownBox& box = f.boxes.shown.back();
        EXPECT_EQ(box.title, QStringLiteral("QZN_Installer: RUNTIME ERROR"));
        // Abort, Retry and Ignore with Retry the default: Enter tries the step again.
        EXPECT_EQ(box.style, 274);
        // The task line is matched with its leading spaces and its "\r\n" ending, so a longer task
        // that merely starts with the same text does not match.
        EXPECT_TRUE(box.text.contains(QStringLiteral("    Task: ") + QString::fromUtf8(task) +
                                      QStringLiteral("\r\n")))
            << box.text.toStdString();
        EXPECT_EQ(f.registryDump(), registryBefore) << task;
        // The hives compare by their content above; the rest of home byte for byte.
        auto withoutHives = [](qzn::test::TestTree::State state) {
            for (const QString& key : state.keys())
                if (key.startsWith(QLatin1String(".config/Kestovan Services/registry/")))
                    state.remove(key);
            return state;
        };
        EXPECT_EQ(withoutHives(f.state()), withoutHives(before)) << task;
    }
}

// Once Notes.txt is gone, the package folder holds only the installer, and the run removes the
// folder. A sibling download must stay.
TEST(InstallTest, ThePackageFolderGoesWhenOnlyTheInstallerIsLeftInIt) {
    InstallerFixture f;
    ASSERT_TRUE(QFile::remove(f.packageFolder() + QStringLiteral("/Notes.txt")));
    ASSERT_EQ(f.install()->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.packageFolder()));
    EXPECT_EQ(readFile(f.home() + QStringLiteral("/Downloads/other.txt")), "another download");
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

// HOME and the data and config variables point through a symbolic link to the real sandbox home,
// and both install and removal must still work.
TEST(InstallTest, InstallsWhereTheHomeIsReachedThroughALink) {
    InstallerFixture f;
    QTemporaryDir links;
    const QString home = links.path() + QStringLiteral("/home");
    ASSERT_TRUE(QFile::link(f.home(), home));
    f.homeVar.set(QFile::encodeName(home));
    f.dataVar.set(QFile::encodeName(home + QStringLiteral("/.local/share")));
    f.configVar.set(QFile::encodeName(home + QStringLiteral("/.config")));
    auto w = f.install();
    // On failure the text of the last box is printed, if any box was shown.
    ASSERT_EQ(w->exitCode(), 0) << (f.boxes.shown.empty()
                                        ? std::string()
                                        : f.boxes.shown.back().text.toStdString());
    // The folder is recorded as its links lead.
    EXPECT_EQ(w->InstallFolder, f.installFolder());
    EXPECT_TRUE(QFileInfo(f.installFolder() + u'/' + kProgramName).isExecutable());
    ASSERT_EQ(f.remove()->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.installFolder()));
}

// With the package unpacked directly into the home, the install must succeed and leave the user's
// files as they were. It must not remove the home as though it were a package folder.
TEST(InstallTest, APackageUnpackedStraightIntoTheHomeInstallsIntoTheHome) {
    InstallerFixture f;
    f.movePackageTo(QString());
    const auto user = f.userState();
    auto w = f.install();
    ASSERT_EQ(w->exitCode(), 0) << (f.boxes.shown.empty()
                                        ? std::string()
                                        : f.boxes.shown.back().text.toStdString());
    EXPECT_EQ(readFile(f.installFolder() + u'/' + kProgramName), "program v1");
    EXPECT_EQ(f.userState(), user);
    // The home is no package folder to clean up.
    EXPECT_TRUE(QFileInfo::exists(f.home() + QStringLiteral("/QZN_Installer")));
}

// The icon must be in the built-in manifest and installed as a file. The same path must appear in
// both desktop entries and in the registry's DisplayIcon.
TEST(InstallTest, ShipsTheIconThatItsEntriesName) {
    EXPECT_TRUE(builtInManifest().contains(QStringLiteral("quorin_base_logo.ico")));
    InstallerFixture f;
    ASSERT_EQ(f.install(true)->exitCode(), 0);
    const QString icon = f.installFolder() + QStringLiteral("/quorin_base_logo.ico");
    EXPECT_TRUE(QFileInfo(icon).isFile());
    for (const QString& entry : {f.menuFolder() + QStringLiteral("/Quorin_File_Manager.desktop"),
                                 f.home() + QStringLiteral("/Desktop/Quorin_File_Manager.desktop")})
        EXPECT_EQ(desktopValue(QString::fromUtf8(readFile(entry)), QStringLiteral("Icon")), icon);
    RegValue v;
    f.store.queryValue(RegRoot::LocalMachine, kUninstallKey32, QStringLiteral("DisplayIcon"), v);
    EXPECT_EQ(v.textValue(), icon);
}

// Runs the external validator over each menu entry, then launches the program's entry from the
// menu and from the desktop through gio. The test is skipped when either tool is absent.
TEST(InstallTest, EntriesPassTheValidatorAndGLibStartsTheProgramWhateverTheFolderName) {
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (validator.isEmpty() || gio.isEmpty())
        GTEST_SKIP()
            << "desktop-file-validate (desktop-file-utils) or gio (libglib2.0-bin) missing";
    // GNU env takes an argument with "=" for a variable to set.
    for (const char* folderName : {"100% sure", "x=1 100%"}) {
        SCOPED_TRACE(folderName);
        // A program that says where it was started.
        InstallerFixture f("#!/bin/sh\npwd > \"$HOME/started\"\n");
        const QString parent = f.home() + u'/' + QString::fromUtf8(folderName);
        ASSERT_TRUE(QDir().mkpath(parent));
        auto w = f.start();
        f.picker.next = parent;
        w->btnBrowse->click();
        w->chkDesktop->setChecked(true);
        w->btnInstall->click();
        ASSERT_EQ(w->exitCode(), 0);
        const QString folder = parent + QStringLiteral("/Quorin File Manager");
        const QString menuEntry = f.menuFolder() + QStringLiteral("/Quorin_File_Manager.desktop");
        const QString desktopEntry =
            f.home() + QStringLiteral("/Desktop/Quorin_File_Manager.desktop");
        for (const QString& entry : QDir(f.menuFolder()).entryList(QDir::Files)) {
            QProcess p;
            p.start(validator, {f.menuFolder() + u'/' + entry});
            // Each external run gets up to 60 seconds. The validator must exit with 0 and print
            // nothing.
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << entry.toStdString();
            EXPECT_EQ(p.readAll(), QByteArray()) << entry.toStdString();
        }
        const QString started = f.home() + QStringLiteral("/started");
        for (const QString& entry : {menuEntry, desktopEntry}) {
            QFile::remove(started);
            QProcess p;
            p.start(gio, {QStringLiteral("launch"), entry});
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            // The program runs on after gio has ended.
            for (int i = 0; i < 600 && readFile(started).isEmpty(); ++i) QThread::msleep(50);
            // pwd writes the folder followed by a newline, so the expected bytes are the encoded
            // install folder and "\n".
            EXPECT_EQ(readFile(started), QFile::encodeName(folder) + "\n") << entry.toStdString();
        }
    }
}

// The real file system, with the reads of one file held until the window has served an
// event posted from the read itself, or for at most a few seconds.
class HeldReadFileSystem : public FaultyFileSystem {
public:
    // The path of the one file whose first read is held; an empty path holds nothing.
    QString held;
    QWidget* window = nullptr;
    // Set once the first read of the held file has passed, so only that read waits. It is atomic
    // because the window's thread sets it while the reading thread polls it.
    std::atomic<bool> served{false};
    // Whether the posted event ran before the wait gave up.
    std::atomic<bool> servedWhileHeld{false};
    QString shownWhileHeld;

    // A read is held when its descriptor and the held path name the same inode on the same device,
    // which catches the file whatever path it was opened by.
    ssize_t read(int fd, void* buffer, size_t count) override {
        struct stat st {
        }, wanted{};
        if (window && !held.isEmpty() && ::fstat(fd, &st) == 0 &&
            ::stat(QFile::encodeName(held).constData(), &wanted) == 0 &&
            st.st_ino == wanted.st_ino && st.st_dev == wanted.st_dev && !served) {
            // The call is queued to the window's thread, so it runs only if that thread's event
            // loop turns while this read waits. If the read ran on that thread itself, the sleep
            // below would block the event until the timeout.
            QMetaObject::invokeMethod(
                window,
                [this] {
                    shownWhileHeld = static_cast<frmInstaller*>(window)->lblLabel[1]->text();
                    served = true;
                },
                Qt::QueuedConnection);
            // Waits at most 100 times 50 ms, five seconds in all.
            for (int i = 0; i < 100 && !served; ++i) QThread::msleep(50);
            servedWhileHeld = served.load();
            // served is set even after a timeout, so later reads of the file are not held again.
            served = true;
        }
        return FaultyFileSystem::read(fd, buffer, count);
    }
};

// Holds the read of QZN.qzn and checks that the window served an event meanwhile, and that its
// second label then named the file being checked.
TEST(InstallTest, TheWindowPaintsAndSaysWhatItDoesWhileItReadsThePackage) {
    InstallerFixture f;
    HeldReadFileSystem fs;
    fs.held = f.packageFolder() + QStringLiteral("/QZN.qzn");
    f.fsInUse = &fs;
    auto w = f.start();
    fs.window = w.get();
    w->btnInstall->click();
    EXPECT_EQ(w->exitCode(), 0);
    EXPECT_TRUE(fs.servedWhileHeld);
    EXPECT_EQ(fs.shownWhileHeld, QStringLiteral("Checking \"QZN.qzn\"..."));
}

}  // namespace
}  // namespace qzn::installer::test
