#pragma once

#include <QTemporaryDir>
#include <memory>

#include "platform/drives/FakeDriveSystem.h"
#include "platform/media/FakeMediaBackend.h"
#include "shell/CodeModule.h"
#include "support/DesktopDoubles.h"
#include "support/FakePlatform.h"
#include "support/FakeTrash.h"
#include "support/FakeUpdateServices.h"
#include "support/MemoryRegistry.h"

namespace qzn::test {

// Every double the program can be given, wired into one Platform, with a temp folder
// that stands in for the user's home (Documents lives below it).
struct TestPlatform {
    TestPlatform();

    QTemporaryDir sandbox;
    MemoryRegistry registry;
    FakeEnvironment environment;
    ScriptedMessageBox messageBox;
    ScriptedInputBox inputBox;
    FakeInstanceGuard instance;
    FakeClock clock;
    FakeProcessControl process;
    // C: alone until a test adds or plugs drives; a test may hand in another drive system.
    FakeDriveSystem drives;
    RecordingDesktopOpener desktop;
    ScriptedColorPicker colorPicker;
    // Plays nothing; a test ends a play or moves its position itself.
    FakeMediaBackend media;
    ScriptedVersionPage versionPage;
    RecordingLauncher launcher;
    // Under the sandbox's own trash folder.
    FakeTrash trash;
    // The files are the real disk's (the drives are real folders); a test may hand in a file
    // system that fails on purpose before it makes the CodeModule.
    Platform platform;

    QString home() const { return sandbox.path(); }
    // Writes the uninstall entry start-up reads: the program's version and, when given, the
    // folder it is installed in, which is made.
    void registerInstall(const QString& programFolder = QString());
    // A fresh CodeModule on these doubles.
    std::unique_ptr<CodeModule> makeCodeModule() { return std::make_unique<CodeModule>(platform); }
};

// Writes a file with the given bytes, making its folder; returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace qzn::test

// Lets test failures show texts as texts, with CR and LF made visible.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) {
    QString shown = s;
    shown.replace(QLatin1String("\r"), QLatin1String("\\r"))
        .replace(QLatin1String("\n"), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}
