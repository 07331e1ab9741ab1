/*
 * Checks what the installer window does as it loads and while its commands run: the administrator
 * check, the already-installed notice read from the uninstall key, asking a running copy of the
 * main program to close and refusing to install while it stays, developer mode filling the
 * download folder from the build, ignoring the close box during a command, and browsing that
 * leaves no dialog history behind. Most tests build an InstallerFixture, set its rights, store,
 * box answers or running copy, start a window and then read the recorded boxes and the home's
 * state. Two tests use the real instance guard under a name unique to the test process, so no
 * other run is disturbed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "installer/InstallerDesktop.h"
#include "installer/InstallerFixture.h"
#include "installer/core/InstallerNames.h"
#include "platform/desktop/LocalInstanceGuard.h"
#include "shell/frmMain.h"
#include "support/ScopedEnv.h"
#include "support/TestPlatform.h"

namespace qzn::installer::test {
namespace {

// Without rights, exactly one box is shown and the window ends at once.
TEST(InstallerStartupTest, WithoutAdministratorRightsItSaysSoAndEnds) {
    InstallerFixture f;
    f.environment.administrator = false;
    auto w = f.start();
    EXPECT_TRUE(w->ended());
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].title, QStringLiteral("Quorin File Manager"));
    EXPECT_EQ(f.boxes.shown[0].style, 16);
    EXPECT_EQ(f.boxes.shown[0].text,
              QStringLiteral("This program needs Administrator privilages.\r\rRight-click on the "
                             "file or shortcut and select \r\n\"Run as administrator\""));
}

// The notice appears only when the uninstall key's DisplayName is the program's own; a missing
// DisplayVersion leaves the version in the title empty, hence the two blanks in "QZN:  INSTALLED".
TEST(InstallerStartupTest, ShowsTheInstalledNoticeOnlyForItsOwnEntry) {
    struct Case {
        const char* name;
        const char* displayName;  // nullptr: no entry
        const char* version;      // nullptr: no value
        const char* title;        // nullptr: no notice
    };
    const Case cases[] = {
        {"no entry", nullptr, nullptr, nullptr},
        {"another name", "Other Program", "2020.0101.0001", nullptr},
        {"installed", "Quorin File Manager", "2020.0101.0001", "QZN: 2020.0101.0001 INSTALLED"},
        {"no version", "Quorin File Manager", nullptr, "QZN:  INSTALLED"},
    };
    for (const Case& c : cases) {
        InstallerFixture f;
        if (c.displayName) {
            // Written straight into the store beneath the refusing registry, so the setup does not
            // count among that registry's changes.
            f.store.createKey(RegRoot::LocalMachine, kUninstallKey);
            f.store.setValue(RegRoot::LocalMachine, kUninstallKey, QStringLiteral("DisplayName"),
                             RegValue::text(QString::fromUtf8(c.displayName)));
        }
        if (c.version)
            f.store.setValue(RegRoot::LocalMachine, kUninstallKey, QStringLiteral("DisplayVersion"),
                             RegValue::text(QString::fromUtf8(c.version)));
        auto w = f.start();
        // The notice neither ends the window nor disables Install.
        EXPECT_FALSE(w->ended()) << c.name;
        EXPECT_EQ(w->NewVersion, QStringLiteral("2021.0922.1101")) << c.name;
        if (!c.title) {
            EXPECT_TRUE(f.boxes.shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(f.boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(f.boxes.shown[0].title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(f.boxes.shown[0].style, 64);
        EXPECT_EQ(f.boxes.shown[0].text,
                  QStringLiteral("Quorin File Manager is already Installed.\r\n\r\nThis installer "
                                 "is NOT for updating.\r\n\r\nPlease use \"QZN_Downloader.exe\" "
                                 "or\r\n\r\nOR\r\n\r\nUninstall this version before installing "
                                 "2021.0922.1101\r\nby running the QZN_Uninstall.exe\r\nfrom the "
                                 "Start Menu."));
        EXPECT_TRUE(w->btnInstall->isEnabled()) << c.name;
    }
}

TEST(InstallerStartupTest, AsksBeforeClosingARunningCopyAndWaitsForItToGo) {
    InstallerFixture f;
    // A guard of the test's own: the program's name is the whole machine's.
    const QString title =
        QStringLiteral("QznInstallerTest_%1").arg(QCoreApplication::applicationPid());
    GuardedRunningCopy realCopy(title);
    f.runningCopy = &realCopy;
    LocalInstanceGuard mainProgram(title);
    ASSERT_FALSE(mainProgram.anotherInstanceRunning());
    QSignalSpy closeAsked(&mainProgram, &InstanceGuard::closeRequested);
    f.boxes.closeAnswer = MsgAnswerCode::Yes;
    auto w = f.start();
    ASSERT_GE(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].text,
              QStringLiteral("Quorin File Manager is running. Close it now?"));
    EXPECT_EQ(f.boxes.shown[0].style, 36);
    // The request travels through the event loop, so the spy waits up to ten seconds for it if it
    // has not arrived yet.
    if (closeAsked.isEmpty()) closeAsked.wait(10000);
    EXPECT_EQ(closeAsked.count(), 1);

    // Still running: Install waits (here not at all) and refuses with a notice.
    const auto before = f.state();
    f.boxes.shown.clear();
    w->btnInstall->click();
    EXPECT_FALSE(w->ended());
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_TRUE(
        f.boxes.shown[0].text.startsWith(QLatin1String("Quorin File Manager is still running.")));
    // The refused Install leaves every file below home and the registry as they were.
    EXPECT_EQ(f.state(), before);
}

// The installer runs as root; the program as whoever started it, in whatever session.
TEST(InstallerStartupTest, TheProgramIsGoneForTheInstallerOnceItsGuardIs) {
    const QString title =
        QStringLiteral("QznInstallerTest_gone_%1").arg(QCoreApplication::applicationPid());
    GuardedRunningCopy copy(title);
    EXPECT_FALSE(copy.listening());
    // Before any guard is taken, the copy neither listens nor makes anyone wait.
    EXPECT_TRUE(copy.waitUntilGone(0)) << "no copy ran yet";

    QTemporaryDir otherSession;
    auto program = std::make_unique<LocalInstanceGuard>(title);
    {
        // The guard is taken under another runtime folder and the copy still sees it, so finding
        // the program does not depend on the session's runtime folder.
        qzn::test::ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(otherSession.path()));
        ASSERT_FALSE(program->anotherInstanceRunning());
    }
    EXPECT_TRUE(copy.listening());
    EXPECT_FALSE(copy.waitUntilGone(0));

    // Destroying the guard releases it, and the copy counts as gone at once.
    program.reset();
    EXPECT_FALSE(copy.listening());
    EXPECT_TRUE(copy.waitUntilGone(0));
}

TEST(InstallerStartupTest, TheMainProgramStartsFromTheInstalledEntryWithoutAnUpdate) {
    // The package carries the main program's own version, so after installing, the program finds
    // nothing newer to offer.
    InstallerFixture f("program", CodeModule::ProgramVersionText());
    ASSERT_EQ(f.install()->exitCode(), 0);
    qzn::test::TestPlatform tp;
    // The main program reads the fixture's store, where the install wrote its entry.
    tp.platform.registry = &f.store;
    auto cm = tp.makeCodeModule();
    frmMain main(*cm);
    main.Form_Load();
    // The program folder comes from the installed entry and must equal the folder the installer
    // used.
    EXPECT_EQ(cm->ProgramFolder, f.installFolder());
    for (const qzn::test::ShownBox& box : tp.messageBox.shown())
        EXPECT_NE(box.title, QStringLiteral("QZN: UPDATE"));
    EXPECT_TRUE(tp.messageBox.shown().empty());
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

TEST(InstallerStartupTest, DeveloperModeTakesThePackageFromTheDownloadFolderFilledFromTheBuild) {
    InstallerFixture f;
    const QString build = f.packageFolder();
    const QString downloads = f.home() + QStringLiteral("/dev/Quorin File Manager");
    // The developer user is set to the USERNAME variable, which makes the installer take developer
    // mode.
    f.environment.developer = f.environment.variable(QStringLiteral("USERNAME"));
    InstallerServices s = f.services();
    s.developerDownloadFolder = downloads;
    s.developerBuildFolder = build;
    f.boxes.closeAnswer = MsgAnswerCode::Yes;
    frmInstaller w(s);
    w.Form_Load();
    // On failure this prints the last box shown, the one that was not expected.
    ASSERT_EQ(f.boxes.shown.size(), 1u) << f.boxes.shown.back().text.toStdString();
    EXPECT_EQ(f.boxes.shown[0].title, QStringLiteral("FOLDER NOT FOUND"));
    EXPECT_EQ(f.boxes.shown[0].style, 20);
    EXPECT_EQ(f.boxes.shown[0].text,
              QStringLiteral("The DOWNLOADS folder does not contain the \r\n\"Quorin File "
                             "Manager\" folder.\r\n\r\nShall I copy it now?"));
    // With the answer given, the folder named in the question is filled and used as the source,
    // and the version is read from the copy.
    EXPECT_EQ(w.SourceFolder, downloads);
    EXPECT_EQ(w.NewVersion, QStringLiteral("2021.0922.1101"));
    // The copied folder must match the build by file names and then byte for byte.
    EXPECT_EQ(QDir(downloads).entryList(QDir::Files), QDir(build).entryList(QDir::Files));
    for (const QString& name : QDir(build).entryList(QDir::Files))
        EXPECT_EQ(qzn::test::readFile(downloads + u'/' + name),
                  qzn::test::readFile(build + u'/' + name));
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

// A running copy that listens and counts the close requests it gets.
class ListeningCopy : public NoRunningCopy {
public:
    int requests = 0;
    bool listening() override { return true; }
    // Counts each request; returning true reports the request as sent.
    bool requestClose() override {
        ++requests;
        return true;
    }
};

TEST(InstallerStartupTest, ARunningCopyIsAskedToCloseOnlyWhenTheUserSaysYes) {
    // The same run with each answer; only Yes may lead to a close request.
    for (int answer : {MsgAnswerCode::Yes, MsgAnswerCode::No}) {
        InstallerFixture f;
        ListeningCopy copy;
        f.runningCopy = &copy;
        f.boxes.closeAnswer = answer;
        auto w = f.start();
        // Either answer leaves the window open for the user.
        EXPECT_FALSE(w->ended());
        ASSERT_EQ(f.boxes.shown.size(), 1u);
        EXPECT_EQ(f.boxes.shown[0].text,
                  QStringLiteral("Quorin File Manager is running. Close it now?"));
        EXPECT_EQ(copy.requests, answer == MsgAnswerCode::Yes ? 1 : 0) << answer;
    }
}

TEST(InstallerStartupTest, TheCloseBoxIsIgnoredOnlyWhileACommandRuns) {
    // Sends a close event straight to the widget and reports whether it was accepted, as the close
    // box would ask.
    auto closeAccepted = [](QWidget* w) {
        QCloseEvent e;
        QCoreApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    for (bool install : {true, false}) {
        InstallerFixture f;
        if (!install) {
            // Removing needs an installation first, so the second round installs before its window
            // starts.
            ASSERT_EQ(f.install()->exitCode(), 0);
        }
        frmInstaller* current = nullptr;
        std::vector<bool> accepted;
        // `current` is set only after the idle check below, so only the answers given during the
        // command are recorded.
        f.atEachStep = [&] {
            if (current) accepted.push_back(closeAccepted(current));
        };
        auto w = f.start();
        EXPECT_TRUE(closeAccepted(w.get())) << install;
        current = w.get();
        (install ? w->btnInstall : w->btnRemoveFiles)->click();
        EXPECT_EQ(w->exitCode(), 0) << install;
        ASSERT_FALSE(accepted.empty()) << install;
        // At least one step ran, and at none of them was the close accepted.
        EXPECT_EQ(std::count(accepted.begin(), accepted.end(), true), 0) << install;
    }
}

}  // namespace
}  // namespace qzn::installer::test

namespace qzn::installer::test {
namespace {

TEST(InstallerStartupTest, BrowseLeavesNoFolderDialogHistoryInTheUsersSettings) {
    InstallerFixture f;
    const QString config = f.home() + QStringLiteral("/.config");
    // Both settings formats are pointed at the sandbox's config folder, so any dialog history
    // would land below home and show in the state.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config);
    const auto before = f.state();
    {
        DialogFolderPicker picker;
        InstallerServices s = f.services();
        s.picker = &picker;
        frmInstaller w(s);
        picker.setOwner(&w);
        w.Form_Load();
        // The user cancels the dialog once it shows.
        QTimer closer;
        // Every ten milliseconds, rejects whatever modal dialog is active, as a user who cancels.
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start(10);
        w.btnBrowse->click();
        // A cancelled dialog leaves the install folder unchanged.
        EXPECT_EQ(w.InstallFolder, f.installFolder());
    }
    // No settings file from the dialog, and nothing else below home has changed.
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/QtProject.conf")));
    EXPECT_EQ(f.state(), before);
}

}  // namespace
}  // namespace qzn::installer::test
