/*
 * Wires every double into one Platform by address, so that Platform points into this object and
 * holds only while it lives. Documents, the trash folder and the local application data variable
 * are all placed under the sandbox temp folder. registerInstall writes the uninstall entry that
 * start-up reads. writeFile and readFile are plain file helpers that signal failure by an empty
 * result.
 */
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files/core/FileSystem.h"

namespace qzn::test {

TestPlatform::TestPlatform() {
    platform.registry = &registry;
    platform.environment = &environment;
    platform.messageBox = &messageBox;
    platform.inputBox = &inputBox;
    platform.instance = &instance;
    platform.clock = &clock;
    platform.process = &process;
    platform.drives = &drives;
    platform.desktop = &desktop;
    platform.colorPicker = &colorPicker;
    platform.media = &media;
    platform.versionPage = &versionPage;
    platform.launcher = &launcher;
    trash.folder = sandbox.path() + QStringLiteral("/.local/share/Trash");
    platform.trash = &trash;
    // Files go to the real disk by default; a test that wants failures swaps this out before
    // makeCodeModule, since the CodeModule is built from the platform as it stands then.
    platform.files = &realFileSystem();
    environment.documents = sandbox.path() + QStringLiteral("/Documents");
    // Documents is made at once, so code that writes below it finds the folder.
    QDir().mkpath(environment.documents);
    environment.current = sandbox.path();
    environment.variables = {
        {QStringLiteral("USERNAME"), QStringLiteral("owner")},
        {QStringLiteral("USERDOMAIN"), QStringLiteral("organ-pc")},
        {QStringLiteral("LOCALAPPDATA"), sandbox.path() + QStringLiteral("/.local/share")},
    };
}

void TestPlatform::registerInstall(const QString& programFolder) {
    const QString key = QStringLiteral(
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager");
    // createKey makes the key and all its ancestors, which the setValue calls below need, since
    // setValue never creates a key.
    registry.createKey(RegRoot::LocalMachine, key);
    if (!programFolder.isEmpty()) {
        QDir().mkpath(programFolder);
        registry.setValue(RegRoot::LocalMachine, key, QStringLiteral("InstallLocation"),
                          RegValue::text(programFolder));
    }
    registry.setValue(RegRoot::LocalMachine, key, QStringLiteral("DisplayVersion"),
                      RegValue::text(CodeModule::ProgramVersionText()));
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An empty string rather than the path tells the caller the file could not be opened; a short
    // write still returns the path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

}  // namespace qzn::test
