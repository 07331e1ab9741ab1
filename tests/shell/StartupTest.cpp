/*
 * Runs the main window's start-up routine against a simulated platform and checks what it leaves
 * behind. The Startup fixture gives a TestPlatform a program folder and an uninstall registry
 * entry. load() then builds a fresh CodeModule and frmMain, runs Form_Load and reports whether
 * start-up ended the process. Each test first sets up the platform's registry, environment, files
 * and queued message-box answers. It then inspects the boxes shown, the folders and settings file
 * created, the trace log and the window's controls. Parameterised suites cover version comparison
 * and command-line switches, and StartupErrorBox makes the documents folder unreachable to drive
 * the error handler's Abort, Retry and Ignore paths.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include "panes/frmContext.h"
#include "platform/desktop/LocalInstanceGuard.h"
#include "platform/registry/Registry.h"
#include "shell/frmMain.h"
#include "support/FirstActivation.h"
#include "support/ScopedEnv.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Uninstall key under LocalMachine; start-up reads the install location and displayed version from
// it.
const QString kUninstall =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager");
// Text expected before each traced entry in the log, so every expected log line is built from it.
const QString T = QStringLiteral("261214.090507");
// Start-up gives the documents folder's sub-folders names that begin with this non-breaking space,
// so expected paths must include it.
const QString kNbsp = QString(QChar(0x00A0));

class Startup : public ::testing::Test {
protected:
    // Simulated registry, environment, message boxes, process and instance check; each test
    // configures it before calling load().
    TestPlatform tp;
    QString programFolder;
    // Declared before w so the window, which is built on *cm, is destroyed first at teardown.
    std::unique_ptr<CodeModule> cm;
    std::unique_ptr<frmMain> w;

    // Every test starts with an installed entry whose version equals the program's own, so no
    // update box appears unless a test changes it.
    void SetUp() override {
        programFolder = tp.home() + "/program";
        QDir().mkpath(programFolder);
        installEntry(CodeModule::ProgramVersionText());
    }

    void installEntry(const QString& version) {
        tp.registry.createKey(RegRoot::LocalMachine, kUninstall);
        tp.registry.setValue(RegRoot::LocalMachine, kUninstall, "InstallLocation",
                             RegValue::text(programFolder));
        tp.registry.setValue(RegRoot::LocalMachine, kUninstall, "DisplayVersion",
                             RegValue::text(version));
    }

    // queryValue returns 0 on success; any other result yields "<missing>" so a deleted value can
    // be told apart from an empty one.
    QString registryVersion() {
        RegValue v;
        return tp.registry.queryValue(RegRoot::LocalMachine, kUninstall, "DisplayVersion", v) == 0
                   ? v.textValue()
                   : QStringLiteral("<missing>");
    }

    // Runs start-up on a fresh main window; false when it ended the process.
    bool load(const QString& arguments = QString()) {
        // The argument text must be set before makeCodeModule, because start-up reads the switches
        // from the environment.
        tp.environment.arguments = arguments;
        cm = tp.makeCodeModule();
        w = std::make_unique<frmMain>(*cm);
        try {
            w->Form_Load();
            return true;
        } catch (const ProcessEnded&) {
            return false;
        }
    }

    QString docs() const { return tp.environment.documents + "/Quorin File Manager"; }
    QString log(const QString& folder) const {
        return QString::fromLocal8Bit(readFile(folder + "/QZN_ErrorLog.txt"));
    }
    // Opening lines of every trace log: title, program version, then a rule of 42 dashes, each
    // ended by CR LF.
    static QString header() {
        return "Quorin File Manager - Debugging Log\r\nVersion: " +
               CodeModule::ProgramVersionText() + "\r\n" + QString(42, u'-') + "\r\n";
    }
};

TEST_F(Startup, WithoutAdministratorRightsItRefusesBeforeAnythingElse) {
    // The rights check comes first: no log in the program folder and no documents folder may exist
    // afterwards, even with +DEBUG.
    tp.environment.administrator = false;
    tp.messageBox.answer(MsgAnswerCode::Ok);
    EXPECT_FALSE(load("+DEBUG"));
    EXPECT_TRUE(tp.process.ended);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    const ShownBox& box = tp.messageBox.shown()[0];
    EXPECT_EQ(box.title, "Quorin File Manager");
    EXPECT_EQ(box.style, 16);
    EXPECT_EQ(box.text,
              "This program needs Administrator privilages.\r\rRight-click on the file or shortcut "
              "and select "
              "\r\n\"Run as administrator\"");
    EXPECT_FALSE(QFileInfo::exists(programFolder + "/QZN_ErrorLog.txt"));
    EXPECT_FALSE(QFileInfo::exists(docs()));
}

TEST_F(Startup, AnotherCopyRunningEndsItAndLeavesThatCopysTraceLogAlone) {
    // The log of the copy already running must come through unchanged, so the duplicate check has
    // to run before debug mode opens the log for output.
    writeFile(programFolder + "/QZN_ErrorLog.txt", "the running copy's log\r\n");
    tp.instance.otherRunning = true;
    tp.messageBox.answer(MsgAnswerCode::Ok);
    EXPECT_FALSE(load("+DEBUG"));
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "DUPLICATE INSTANCES PROHIBITED");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 16);
    EXPECT_EQ(tp.messageBox.shown()[0].text, "The \"Quorin File Manager\" is already running.");
    EXPECT_EQ(log(programFolder), "the running copy's log\r\n");
    EXPECT_FALSE(QFileInfo::exists(docs()));
}

// The copy already running was started in a desktop session; this one in a terminal that
// has none, so the two see different runtime folders.
TEST_F(Startup, ACopyStartedInAnotherSessionEndsAsADuplicate) {
    // The process id keeps the guard's name unique, so parallel test runs cannot see each other.
    const QString title =
        QStringLiteral("QznStartupTest_%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir desktopSession;
    // The first guard is created while XDG_RUNTIME_DIR points at the temporary folder; after
    // unset() the second sees another runtime folder and must still detect the first.
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(desktopSession.path()));
    LocalInstanceGuard running(title);
    ASSERT_FALSE(running.anotherInstanceRunning());

    runtime.unset();
    LocalInstanceGuard guard(title);
    tp.platform.instance = &guard;
    tp.messageBox.answer(MsgAnswerCode::Ok);
    EXPECT_FALSE(load());
    EXPECT_TRUE(tp.process.ended);
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "DUPLICATE INSTANCES PROHIBITED");
    EXPECT_EQ(tp.messageBox.shown()[0].text, "The \"Quorin File Manager\" is already running.");
    EXPECT_FALSE(QFileInfo::exists(docs()));
}

TEST_F(Startup, NoVersionInTheRegistryEndsItWithTheTraceLogInTheCurrentFolder) {
    // Two passes: first the whole key is deleted, then the key exists with an empty
    // DisplayVersion; both must end start-up the same way.
    for (bool keyMissing : {true, false}) {
        SCOPED_TRACE(keyMissing ? "no key" : "empty DisplayVersion");
        tp.registry.deleteKey(RegRoot::LocalMachine, kUninstall);
        if (!keyMissing) {
            tp.registry.createKey(RegRoot::LocalMachine, kUninstall);
            tp.registry.setValue(RegRoot::LocalMachine, kUninstall, "DisplayVersion",
                                 RegValue::text(""));
        }
        // Clears the boxes left by the previous pass so the count of one applies to each pass.
        tp.messageBox.clear();
        tp.messageBox.answer(MsgAnswerCode::Ok);
        EXPECT_FALSE(load("+debug"));
        // With no install location, the program folder falls back to the current folder, which is
        // also where the log lands.
        EXPECT_EQ(cm->ProgramFolder, tp.environment.current);
        ASSERT_EQ(tp.messageBox.shown().size(), 1u);
        EXPECT_EQ(tp.messageBox.shown()[0].title, "NO REGISTRY ENTRY");
        EXPECT_EQ(tp.messageBox.shown()[0].style, 16);
        EXPECT_EQ(
            tp.messageBox.shown()[0].text,
            "Can't get VERSION of Quorin File Manager.\r\rIt doesn't appear in the Registry.\r\r"
            "This program will terminate.");
        EXPECT_EQ(
            log(tp.environment.current),
            header() + T +
                "- |frmMain.Form_Load - ENTER\r\nNO VERSION IN REGISTRY\r\n* Terminating *\r\n");
        EXPECT_FALSE(QFileInfo::exists(docs()));
    }
}

// One version row: the registry's version before start-up, whether registry writes fail, whether
// the update box should appear, and the version expected afterwards.
struct VersionCase {
    const char* registry;
    bool refuseWrites;
    bool expectBox;
    const char* expectedAfter;
};

class StartupVersion : public Startup, public ::testing::WithParamInterface<VersionCase> {};

// A box is answered only when one is expected, so an unexpected box would find no queued answer.
TEST_P(StartupVersion, ComparesAsTextAndRewritesOnlyWhenOlder) {
    const VersionCase& c = GetParam();
    installEntry(c.registry);
    tp.registry.refuseWrites = c.refuseWrites;
    if (c.expectBox) tp.messageBox.answer(MsgAnswerCode::Ok);
    ASSERT_TRUE(load());
    EXPECT_EQ(registryVersion(), c.expectedAfter);
    ASSERT_EQ(tp.messageBox.shown().size(), c.expectBox ? 1u : 0u);
    if (c.expectBox) {
        EXPECT_EQ(tp.messageBox.shown()[0].title, "QZN: UPDATE");
        EXPECT_EQ(tp.messageBox.shown()[0].style, 64);
        EXPECT_EQ(tp.messageBox.shown()[0].text, "Update to 2021.0922.1101 successful");
    }
}

// Versions are compared character by character: "2020..." is older and rewritten, "2099..." is
// newer and kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupVersion,
    ::testing::Values(VersionCase{"2020.0001.0001", false, true, "2021.0922.1101"},
                      VersionCase{"2021.0922.1101", false, false, "2021.0922.1101"},
                      VersionCase{"2099.0001.0001", false, false, "2099.0001.0001"},
                      // Without leading zeros the sixth characters decide.
                      VersionCase{"2021.922.1101", false, false, "2021.922.1101"},
                      // A refused write is never reported as a success.
                      VersionCase{"2020.0001.0001", true, false, "2020.0001.0001"}));

// With no settings file, start-up creates the documents folder, its four sub-folders and a default
// settings file, and shows no box.
TEST_F(Startup, FreshStartMakesTheFoldersAndADefaultSettingsFile) {
    ASSERT_TRUE(load());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    for (const char* sub : {"", "Downloaded", "Music Recordings", "Preset Pool", "Recycle Bin"}) {
        // An empty entry stands for the documents folder itself; the others get the
        // non-breaking-space prefix.
        const QString path = *sub ? docs() + "/" + kNbsp + sub : docs();
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    }
    const QByteArray ini = readFile(docs() + "/QZN.ini");
    EXPECT_TRUE(ini.startsWith("Quorin File Manager - Initialization File\r\n"));
    EXPECT_TRUE(ini.endsWith("EOF\r\n"));
    EXPECT_EQ(cm->CompFolderBackColor, 0xFFFFE0);

    // Only the fifth USB/docs button is enabled, since no USB drive is present, as UsbPresent
    // confirms below.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(w->btnUSB_Docs[i]->isEnabled()) << i;
    EXPECT_TRUE(w->btnUSB_Docs[4]->isEnabled());
    EXPECT_FALSE(w->btnSort->isEnabled());
    EXPECT_FALSE(w->btnRenameVol->isEnabled());
    EXPECT_FALSE(w->btnCompare->isEnabled());
    EXPECT_FALSE(w->mnuMakeFiles->isVisible());
    for (QAction* a : {w->mnuFileOpen, w->mnuFileRename, w->mnuFileDelete, w->mnuFileEmpty,
                       w->mnuEditRename, w->mnuEditCopy, w->mnuEditPaste})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // The computer list ends on the documents folder, where there is nothing to convert.
    EXPECT_FALSE(w->mnuFileConvert->isEnabled());
    EXPECT_EQ(w->FilePattern, "*.*");
    EXPECT_EQ(w->OrganSeries, 0);
    EXPECT_TRUE(w->mnuALL->isVisible());
    EXPECT_EQ(w->LocalDataFolder,
              tp.home() + "/.local/share/Kestovan Services/Quorin File Manager");
    ASSERT_TRUE(w->contextWindow);
    EXPECT_FALSE(w->contextWindow->isVisible());
    EXPECT_EQ(w->dirDocs->Path(), docs());
    EXPECT_EQ(w->flbDocs->Path(), docs());
    EXPECT_EQ(w->txtDocPath->text(), docs());
    // Each traced routine raises RoutineDepth on entry and lowers it on exit, so 0 means all
    // entries were balanced.
    EXPECT_EQ(cm->RoutineDepth, 0);
    EXPECT_FALSE(cm->UsbPresent);
}

// The listing ignores letter case, so a folder saved in another case is the program's own:
// start-up goes on in it under its real name and makes no second one beside it.
TEST_F(Startup, FoldersInAnotherLetterCaseAreUsedUnderTheirRealNames) {
    // Same names as the program uses, but all in lower case, prepared before start-up.
    const QString own = tp.environment.documents + "/quorin file manager";
    QDir().mkpath(own + "/" + kNbsp + "preset pool");
    writeFile(own + "/qzn.INI", "Organ Series=2\r\nEOF\r\n");
    ASSERT_TRUE(load());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(cm->DocumentsFolder, own);
    // Only the lower-case folder exists, so start-up reused it instead of making a correctly cased
    // one.
    EXPECT_EQ(QDir(tp.environment.documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"quorin file manager"});
    QStringList entries = QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    entries.sort();
    // The three missing sub-folders are added under the program's spelling, while the existing
    // "preset pool" and "qzn.INI" keep theirs.
    QStringList expected = {kNbsp + "Downloaded", kNbsp + "Music Recordings", kNbsp + "Recycle Bin",
                            kNbsp + "preset pool", "qzn.INI"};
    expected.sort();
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(w->OrganSeries, 2);
    EXPECT_EQ(w->dirDocs->Path(), own);

    // The writer replaces the file it found, under its own name.
    cm->WriteIniFile(true);
    // The written default series 0 replaces the 2 that was read, in the same file.
    EXPECT_TRUE(readFile(own + "/qzn.INI").contains("Organ Series=0\r\n"));
    EXPECT_FALSE(QFileInfo::exists(own + "/QZN.ini"));
}

// With Organ Series=2 only the "A" series menu is shown, and "ALL", "SU" and "E" are hidden.
TEST_F(Startup, ExistingSettingsFileIsReadAndItsSeriesBrought) {
    QDir().mkpath(docs());
    writeFile(docs() + "/QZN.ini",
              "Organ Series=2\r\n[LIST COLORS]\r\nUSB Files BC=&H123456\r\nEOF\r\n");
    ASSERT_TRUE(load());
    EXPECT_TRUE(tp.messageBox.shown().empty());
    EXPECT_EQ(w->OrganSeries, 2);
    EXPECT_FALSE(w->mnuALL->isVisible());
    EXPECT_FALSE(w->mnuSU->isVisible());
    EXPECT_TRUE(w->mnuA->isVisible());
    EXPECT_FALSE(w->mnuE->isVisible());
    EXPECT_EQ(w->FilePattern, "*.*");
    // The stored value &H123456 is read with its low byte as red: 0x56, 0x34, 0x12.
    EXPECT_EQ(w->flbUSB->palette().color(QPalette::Base), QColor(0x56, 0x34, 0x12));
    // Start-up reads the file and leaves it as it found it.
    EXPECT_EQ(readFile(docs() + "/QZN.ini"),
              "Organ Series=2\r\n[LIST COLORS]\r\nUSB Files BC=&H123456\r\nEOF\r\n");
}

TEST_F(Startup, MalformedSettingsFileIsReplacedByDefaults) {
    QDir().mkpath(docs());
    // A settings file without its closing EOF line counts as malformed, so defaults are written
    // over it after one error box.
    writeFile(docs() + "/QZN.ini", "Organ Series=3\r\n");  // no EOF line
    tp.messageBox.answer(MsgAnswerCode::Ok);
    ASSERT_TRUE(load());
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "CONGIFURATION ERROR");
    EXPECT_EQ(cm->OrganSeriesSetting, 0);
    EXPECT_TRUE(readFile(docs() + "/QZN.ini").contains("Organ Series=0\r\n"));
}

// One switch row: the command line, then the expected debug mode and error trapping.
struct SwitchCase {
    const char* commandLine;
    bool debug;
    bool trapping;
};

// For each switch the last one on the line decides, and a match ignores letter case.
class StartupSwitches : public Startup, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StartupSwitches, LaterTestsWin) {
    ASSERT_TRUE(load(GetParam().commandLine));
    EXPECT_EQ(cm->DebugMode, GetParam().debug);
    EXPECT_EQ(cm->ErrorTrapping, GetParam().trapping);
    EXPECT_EQ(QFileInfo::exists(programFolder + "/QZN_ErrorLog.txt"), GetParam().debug);
}

// "/tmp/my+debugfolder/x" turns debug on because "+debug" appears inside a path, so switches are
// found anywhere in the text. Trapping stays on unless the last error switch is -ERROR.
INSTANTIATE_TEST_SUITE_P(Cases, StartupSwitches,
                         ::testing::Values(SwitchCase{"", false, true},
                                           SwitchCase{"+DEBUG -DEBUG", true, true},
                                           SwitchCase{"-debug +Debug", true, true},
                                           SwitchCase{"/tmp/my+debugfolder/x", true, true},
                                           SwitchCase{"-ERROR", false, false},
                                           SwitchCase{"+error -ERROR", false, true},
                                           SwitchCase{"-DEBUG +ERROR", false, true}));

// Debug mode writes the log in the program folder; FolderExists is traced as nested, with two
// bars, and reports FALSE for the new documents folder.
TEST_F(Startup, NormalStartInDebugModeWritesHeaderEntryAndExit) {
    ASSERT_TRUE(load("+DEBUG"));
    const QString text = log(programFolder);
    EXPECT_TRUE(text.startsWith(header() + T + "- |frmMain.Form_Load - ENTER\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("- ||CodeModule.FolderExists - ENTER\r\nChecking \"" + docs() +
                              "\"\r\nResult = FALSE\r\n"));
    EXPECT_TRUE(text.endsWith(T + "- |frmMain.Form_Load - EXIT\r\n")) << text.toStdString();
}

// A missing Documents folder makes the first folder fail, which reaches the error box.
class StartupErrorBox : public Startup {
protected:
    void SetUp() override {
        Startup::SetUp();
        // Setting this after the base SetUp points the documents folder under a parent that does
        // not exist, so creating the first folder fails with error 76.
        tp.environment.documents = tp.home() + "/gone/Documents";
    }
};

// Outside debug mode, Abort ends the process, so load() returns false and no settings are written.
TEST_F(StartupErrorBox, AbortOutsideDebugModeEndsTheProgramWithoutSettings) {
    tp.messageBox.answer(MsgAnswerCode::Abort);
    EXPECT_FALSE(load());
    ASSERT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_EQ(tp.messageBox.shown()[0].title, "Quorin_File_Manager: RUNTIME ERROR");
    EXPECT_EQ(tp.messageBox.shown()[0].style, 274);
    EXPECT_EQ(tp.messageBox.shown()[0].text,
              "Encountered Err#76\rPath not found\r\rRoutine: |frmMain.Form_Load\r    Task: "
              "\r\rQZN Ver: 2021.922.1101");
}

// In debug mode Abort ends only Form_Load: load() returns true, but the steps after the failure,
// such as making contextWindow, are skipped.
TEST_F(StartupErrorBox, AbortInDebugModeEndsOnlyStartUpWithTheExactTraceLog) {
    tp.messageBox.answer(MsgAnswerCode::Abort);
    ASSERT_TRUE(load("+DEBUG"));
    EXPECT_EQ(cm->RoutineDepth, 0);
    EXPECT_FALSE(w->contextWindow);  // the remaining steps were skipped
    // The Task line names the last file operation, the debug log opened as file 256.
    const QString task = "Open " + programFolder + "/QZN_ErrorLog.txt For Output As 256";
    const QString folder = tp.environment.documents + "/Quorin File Manager";
    EXPECT_EQ(tp.messageBox.shown().at(0).text,
              "Encountered Err#76\rPath not found\r\rRoutine: |frmMain.Form_Load\r    Task: " +
                  task + "\r\rQZN Ver: 2021.922.1101");
    // Line breaks are doubled in the log: each "\r" of the box text is followed by the file's own
    // CR LF.
    const QString expected = header() + T + "- |frmMain.Form_Load - ENTER\r\n" +    //
                             T + "- ||CodeModule.FolderExists - ENTER\r\n" +        //
                             "Checking \"" + folder + "\"\r\nResult = FALSE\r\n" +  //
                             T + "- ||CodeModule.FolderExists - EXIT\r\n" +         //
                             T + "- ||CodeModule.MainErrorHandler - ENTER\r\n" +    //
                             "Quorin_File_Manager: RUNTIME ERROR\r\n\r\n" +         //
                             "Encountered Err#76\r\r\nPath not found\r\r\r\n" +     //
                             "Routine: |frmMain.Form_Load\r\r\n" +                  //
                             "    Task: " + task + "\r\r\r\n" +                     //
                             "QZN Ver: 2021.922.1101\r\n" +                         //
                             T + "- ABORT - ||CodeModule.MainErrorHandler - EXIT\r\n";
    EXPECT_EQ(log(programFolder), expected);
}

// The window that debug mode leaves shown after an aborted start-up still opens the tree's
// popup: its window is loaded at the first popup instead.
TEST_F(StartupErrorBox, AfterAbortInDebugModeARightPressStillOpensThePopup) {
    // Same aborted debug start-up as above, leaving contextWindow unset, which the popup must then
    // create.
    tp.messageBox.answer(MsgAnswerCode::Abort);
    ASSERT_TRUE(load("+DEBUG"));
    ASSERT_FALSE(w->contextWindow);
    ASSERT_TRUE(showAfterStartUp(*w));

    QStringList shown;
    // The popup runs its own event loop inside mouseClick, so a 10 ms timer polls for it, records
    // its visible items and closes it with Escape so the click returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        closer.stop();
        for (QAction* item : menu->actions())
            if (item->isVisible()) shown << (item->isSeparator() ? "-" : item->text());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    closer.start(10);
    QTest::mouseClick(w->dirDocs->viewport(), Qt::RightButton, {},
                      w->dirDocs->viewport()->rect().center());
    closer.stop();

    EXPECT_EQ(shown, QStringList({"New Folder", "-", "Delete"}));
    EXPECT_EQ(cm->ActiveListName, "dirDocs");
    EXPECT_EQ(cm->RoutineDepth, 0);
    // Opening the popup must not raise another error box beyond the one from start-up.
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
}

TEST_F(StartupErrorBox, RetryAfterTheCauseIsMendedCarriesOn) {
    // The answer callback creates the missing Documents folder before choosing Retry, so the
    // retried step succeeds and start-up goes on.
    tp.messageBox.answer([&] {
        QDir().mkpath(tp.environment.documents);
        return MsgAnswerCode::Retry;
    });
    ASSERT_TRUE(load());
    EXPECT_EQ(tp.messageBox.shown().size(), 1u);
    EXPECT_TRUE(QFileInfo(docs() + "/" + kNbsp + "Recycle Bin").isDir());
    EXPECT_TRUE(QFileInfo::exists(docs() + "/QZN.ini"));
}

// Twelve Ignore answers are queued, more than the boxes expected, so no box waits without an
// answer.
TEST_F(StartupErrorBox, IgnoreGoesOnStepByStepAndStartUpStillCompletes) {
    // Each of the five folders fails with its own box; the settings file then cannot be made.
    for (int i = 0; i < 12; ++i) tp.messageBox.answer(MsgAnswerCode::Ignore);
    ASSERT_TRUE(load());
    ASSERT_GE(tp.messageBox.shown().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(tp.messageBox.shown()[i].text.startsWith("Encountered Err#76")) << i;
    EXPECT_TRUE(w->contextWindow);
    EXPECT_EQ(cm->RoutineDepth, 0);
}

struct ControlCase {
    const char* name;
    const char* caption;
    const char* shortcut;
};

// Only the constructor runs here, with no Form_Load, so captions and shortcuts are the ones the
// window sets itself.
TEST_F(Startup, MainWindowOwnsEveryControlAndMenuItem) {
    cm = tp.makeCodeModule();
    w = std::make_unique<frmMain>(*cm);
    EXPECT_EQ(w->windowTitle(), "Quorin File Manager");
    const ControlCase items[] = {
        {"mnuFileOpen", "&Open", "Ctrl+O"},
        {"mnuFileRename", "Re&name", "Ctrl+N"},
        {"mnuFileConvert", "&Convert", "Ctrl+T"},
        {"mnuFileDelete", "&Delete", "Del"},
        {"mnuFileNewFldr", "Ne&w Folder", ""},
        {"mnuFileEmpty", "Empty &Bin", ""},
        {"mnuFilePrint", "&Print Preset Pool", "Ctrl+P"},
        {"mnuFileFormat", "For&mat", ""},
        {"mnuFileQuit", "&Quit", "Ctrl+Q"},
        {"mnuEditRefresh", "&Refresh", "F5"},
        {"mnuEditFind", "&Find", "Ctrl+F"},
        {"mnuEditRename", "Re&name Presets", "Ctrl+R"},
        {"mnuEditCopy", "&Copy", "Ctrl+C"},
        {"mnuEditPaste", "&Paste", "Ctrl+V"},
        {"mnuEditPrefs", "Preferences", "F12"},
        {"mnuHelpAbout", "&About", ""},
        {"mnuHelpManual", "User's Manual", "F1"},
        {"mnuSU", "\"SU\"", ""},
        {"mnuA", "\"A\"", ""},
        {"mnuE", "\"E\"", ""},
        {"mnuALL", "\"ALL\"", ""},
        {"mnuMakeFiles", "Make Files", ""},
    };
    for (const ControlCase& c : items) {
        auto* a = w->findChild<QAction*>(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut().toString(), c.shortcut) << c.name;
    }
    // The second column names each button's group for the reader; only the captions are checked,
    // among all push buttons under picButtonBar.
    const char* buttons[][2] = {{"A&ll Files", "btnButtonBar"},
                                {"&Presets", "btnButtonBar"},
                                {"&Music", "btnButtonBar"},
                                {"MP&3", "btnButtonBar"},
                                {"Mi&di", "btnButtonBar"},
                                {"&Update FROM Thumbdrive", "btnUSB_Docs"},
                                {"Restore TO &Thumbdrive", "btnUSB_Docs"},
                                {"&Add ALL to Computer", "btnUSB_Docs"},
                                {"Add &USB Presets to Pool", "btnUSB_Docs"},
                                {"Add &USB Recordings", "btnUSB_Docs"},
                                {"&Sort", "btnSort"},
                                {"&Compare", "btnCompare"}};
    QStringList captions;
    for (auto* b : w->picButtonBar->findChildren<QPushButton*>()) captions << b->text();
    for (const auto& b : buttons) EXPECT_TRUE(captions.contains(b[0])) << b[0];
    // A non-breaking space keeps "USB Drive" together in the caption.
    EXPECT_EQ(w->btnRenameVol->text(), "&Rename USB" + kNbsp + "Drive");
    for (const char* name :
         {"dlbDocs", "txtDocPath", "txtUSBPath", "dirDocs", "flbDocs", "flbUSB", "lblDriveInfo",
          "lblFileInfo", "lblDriveInfoDisplay", "lblFileInfoDisplay", "mmcMain", "pbarMain",
          "sbarMain", "bzrMain", "picButtonBar"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(w->lblDriveInfo->text(), "DRIVE INFO:");
    EXPECT_EQ(w->lblFileInfo->text(), "FILE INFO:");
    // The progress bar starts hidden within the window.
    EXPECT_FALSE(w->pbarMain->isVisibleTo(w.get()));
}

// Stored positions are 15 units per pixel: Left 1500 and Top 3000 give (100, 200).
TEST_F(Startup, RememberedWindowRectangleIsTakenAsStored) {
    QDir().mkpath(docs());
    writeFile(docs() + "/QZN.ini",
              "Rem Win Posit=True\r\n[WINDOW POSITIONS]\r\nWin Index=1\r\nWin Left=1500\r\nWin "
              "Top=3000\r\n"
              "Win Width=30000\r\nWin Height=15000\r\nEOF\r\n");
    ASSERT_TRUE(load());
    EXPECT_EQ(w->pos(), QPoint(100, 200));
    // The stored size is the outer one: the client area is 30000 - 240 by 15000 - 885.
    EXPECT_EQ(w->outerSize(), (OuterSize{30000, 15000}));
    // Client width is (30000 - 240) / 15 = 1984 and client height (15000 - 885) / 15 = 941, the
    // menu bar excluded.
    EXPECT_EQ(w->width(), 1984);
    EXPECT_EQ(w->height() - w->menuBar()->sizeHint().height(), 941);
}

}  // namespace
}  // namespace qzn::test

namespace qzn::test {
namespace {

// This build configures no developer; empty login values must not count as a match.
TEST_F(Startup, DeveloperModeStaysOffWhileNoDeveloperIsConfigured) {
    // Empty login and domain variables must not match a developer that is also unset.
    tp.environment.variables["USERNAME"] = "";
    tp.environment.variables["USERDOMAIN"] = "";
    const QString before = tp.environment.current;
    ASSERT_TRUE(load());
    EXPECT_FALSE(w->DeveloperMode);
    EXPECT_FALSE(w->mnuMakeFiles->isVisible());
    // Without developer mode start-up leaves the current folder as it was.
    EXPECT_EQ(tp.environment.current, before);
}

TEST_F(Startup, DeveloperModeNeedsBothTheDevelopersLoginAndDomain) {
    struct Case {
        const char* login;
        const char* domain;
        bool on;
    } cases[] = {
        {"owner", "organ-pc", true},
        {"owner", "other-pc", false},
        {"someone", "organ-pc", false},
        {"Owner", "organ-pc", false},
        // A build that names no developer never matches a login that is unset as well.
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + "@" + c.domain);
        // The configured developer and the environment's variables are set apart, so a case can
        // match one and not the other. "Owner" shows that the login comparison keeps letter case.
        tp.environment.developerLogin = c.login;
        tp.environment.developerDomainName = c.domain;
        tp.environment.variables["USERNAME"] = *c.login ? "owner" : "";
        tp.environment.variables["USERDOMAIN"] = *c.domain ? "organ-pc" : "";
        tp.environment.current = tp.home();
        ASSERT_TRUE(load());
        EXPECT_TRUE(tp.messageBox.shown().empty());
        EXPECT_EQ(w->DeveloperMode, c.on);
        EXPECT_EQ(w->mnuMakeFiles->isVisible(), c.on);
        // Developer mode moves the current folder to the program folder, so each pass resets it to
        // home first.
        EXPECT_EQ(tp.environment.current, c.on ? programFolder : tp.home());
    }
}

// A refused registry write shows no box; only the debug log records the update attempt and its
// failure.
TEST_F(Startup, RefusedVersionUpdateIsTracedNotReportedAsSuccess) {
    installEntry("2020.0001.0001");
    tp.registry.refuseWrites = true;
    ASSERT_TRUE(load("+DEBUG"));
    EXPECT_TRUE(tp.messageBox.shown().empty());
    const QString text = log(programFolder);
    EXPECT_TRUE(text.contains("SOFTWARE UPDATE\r\nSOFTWARE UPDATE FAILED")) << text.toStdString();
}

}  // namespace
}  // namespace qzn::test
