#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "installer/InstallerServices.h"
#include "installer/frmInstaller.h"
#include "platform/desktop/LinuxEnvironment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/registry/FileRegistry.h"
#include "support/FakePlatform.h"
#include "support/FaultyFileSystem.h"
#include "support/ScopedEnv.h"
#include "support/TestTree.h"

namespace qzn::installer::test {

using qzn::test::FaultyFileSystem;
using qzn::test::ShownBox;

// The real environment, over the sandbox's HOME and XDG variables, with the rights a test
// chooses.
class SandboxEnvironment : public LinuxEnvironment {
public:
    SandboxEnvironment() : LinuxEnvironment({}) {}
    bool administrator = true;
    bool isAdministrator() const override { return administrator; }
    QString developer;
    QString developerUser() const override { return developer; }
};

// Answers every error box with `errorAnswer`, the close question with `closeAnswer` and
// every other box with OK; records them all.
class AnsweringMessageBox : public MessageBox {
public:
    int errorAnswer = MsgAnswerCode::Abort;
    int closeAnswer = MsgAnswerCode::Yes;
    int retries = 0;
    std::vector<ShownBox> shown;
    int errorBoxes() const;
    QStringList titles() const;

protected:
    int present(const QString& text, int style, const QString& title) override;
};

// Remembers each pause with the progress line it left on screen.
class RecordingPacer : public Pacer {
public:
    frmInstaller* window = nullptr;
    struct Pause {
        int ms;
        QString progress;
        int bar;
    };
    std::vector<Pause> pauses;
    // Called at each pause, where a test acts while a command runs.
    std::function<void()> onPause;
    int total() const;
    void pause(int milliseconds) override;
};

class ScriptedPicker : public FolderPicker {
public:
    QString next;
    QString pickFolder(const QString&) override { return next; }
};

// A copy of the main program that is not running: nothing listens, nothing holds the guard.
class NoRunningCopy : public RunningCopy {
public:
    bool listening() override { return false; }
    bool requestClose() override { return false; }
    bool waitUntilGone(int) override { return true; }
};

// A copy of the main program that keeps running whatever it is asked.
class StayingCopy : public RunningCopy {
public:
    bool listening() override { return true; }
    bool requestClose() override { return true; }
    bool waitUntilGone(int) override { return false; }
};

// The registry store, failing its `failAt`-th change (createKey, setValue, deleteValue,
// deleteKey) with "access denied", as a store the user cannot write.
class RefusingRegistry : public Registry {
public:
    explicit RefusingRegistry(Registry& real) : real_(real) {}
    int failAt = 0;
    int changes = 0;
    long createKey(RegRoot root, const QString& path) override;
    bool keyExists(RegRoot root, const QString& path) override {
        return real_.keyExists(root, path);
    }
    long queryValue(RegRoot root, const QString& path, const QString& name,
                    RegValue& out) override {
        return real_.queryValue(root, path, name, out);
    }
    long setValue(RegRoot root, const QString& path, const QString& name,
                  const RegValue& value) override;
    long deleteValue(RegRoot root, const QString& path, const QString& name) override;
    long deleteKey(RegRoot root, const QString& path) override;
    long listKey(RegRoot root, const QString& path, QStringList& subKeys,
                 QStringList& valueNames) override {
        return real_.listKey(root, path, subKeys, valueNames);
    }

private:
    bool refuseNow() { return ++changes == failAt; }
    Registry& real_;
};

bool useMemoryTemp(qzn::test::ScopedEnv& tmp);

// The home an installation meets: a lived-in one with the user's files and the registry
// store of other programs, or one with nothing but the downloaded package; a blank one holds
// nothing at all, for a test that lays every entry itself.
enum class Home { LivedIn, Empty, Blank };

// A home folder in a temp folder with the user's own files, a downloaded package and the
// installer's services over it.
class InstallerFixture {
public:
    // `programBytes` and `version` make packages of different versions.
    explicit InstallerFixture(const QByteArray& programBytes = "program v1",
                              const QString& version = QStringLiteral("2021.0922.1101"),
                              Home kind = Home::LivedIn);
    explicit InstallerFixture(Home kind) : InstallerFixture("program v1", kVersion, kind) {}

    static inline const QString kVersion = QStringLiteral("2021.0922.1101");

    QString home() const { return tree.root(); }
    QString packageFolder() const;
    QString installFolder() const;
    QString localData() const;
    QString menuFolder() const;
    QString recordPath() const;

    // Lays a fresh package in the download folder (after a previous install moved it).
    void layPackage(const QByteArray& programBytes, const QString& version);
    // Moves the package's files into `folder` (below home; empty: home itself), where the
    // installer is then started from.
    void movePackageTo(const QString& folder);
    InstallerServices services();
    // A window made and loaded, as the program starts it.
    std::unique_ptr<frmInstaller> start();
    // Clicks Install (with the desktop box as given), then Remove, on fresh windows.
    std::unique_ptr<frmInstaller> install(bool desktop = false);
    std::unique_ptr<frmInstaller> remove();

    // The hives as the store writes them.
    QString registryDump() const;
    // Everything below home, with the registry.
    qzn::test::TestTree::State state() const;
    // The user's own files: everything but what the installer manages.
    qzn::test::TestTree::State userState() const;
    // The same, out of a state taken already.
    qzn::test::TestTree::State userState(const qzn::test::TestTree::State& all) const;

    // On a memory file system where the machine has one: the runs flush every record.
    qzn::test::ScopedEnv tmpVar{"TMPDIR"};
    bool tmpSet = useMemoryTemp(tmpVar);
    qzn::test::TestTree tree;
    QString packageRelative = QStringLiteral("Downloads/Quorin File Manager");
    QTemporaryDir runtime;
    qzn::test::ScopedEnv homeVar{"HOME"};
    qzn::test::ScopedEnv dataVar{"XDG_DATA_HOME"};
    qzn::test::ScopedEnv configVar{"XDG_CONFIG_HOME"};
    qzn::test::ScopedEnv runtimeVar{"XDG_RUNTIME_DIR"};
    qzn::test::ScopedEnv desktopVar{"XDG_DESKTOP_DIR"};
    qzn::test::ScopedEnv documentsVar{"XDG_DOCUMENTS_DIR"};
    FileRegistry store;
    RefusingRegistry registry{store};
    SandboxEnvironment environment;
    AnsweringMessageBox boxes;
    RecordingPacer pacer;
    ScriptedPicker picker;
    FaultyFileSystem fs;
    // The file system the next windows use; `fs` unless a test hands in another.
    FileSystem* fsInUse = &fs;
    qzn::test::FakeClock clock;
    NoRunningCopy noCopy;
    RunningCopy* runningCopy = &noCopy;
    Manifest manifest;
    std::function<void()> atEachStep;
    // Folders below home (ending in "/") that a test's installation makes besides the usual
    // ones, left out of the user's files.
    QStringList alsoManaged;
};

// The arguments of an Exec line, read back by the Desktop Entry rules.
QStringList execArguments(const QString& execValue);
// The value of `key` in a .desktop file's text, with the string escapes undone.
QString desktopValue(const QString& text, const QString& key);

}  // namespace qzn::installer::test
