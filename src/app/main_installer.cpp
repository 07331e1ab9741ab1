/*
 * Starts the installer: it reads the arguments, picks either the window's services or quiet
 * console ones by whether --unattended was given, gathers them into one InstallerServices and
 * builds the installer window from them. After Form_Load an unattended run goes to runUnattended.
 * Otherwise a window that already ended while loading returns its exit code at once. A shown
 * window's finished signal ends the event loop with its code.
 */
#include <QApplication>

#include "installer/BuiltInManifest.h"
#include "installer/InstallerDesktop.h"
#include "installer/InstallerSettings.h"
#include "installer/UnattendedRun.h"
#include "installer/frmInstaller.h"
#include "platform/SanitizerDefaults.h"
#include "platform/desktop/LinuxEnvironment.h"
#include "platform/desktop/LinuxServices.h"
#include "platform/registry/FileRegistry.h"
#include "platform/ui/QtMessageBox.h"

namespace {

using namespace qzn;
using namespace qzn::installer;

}  // namespace

// QZN_Installer [--unattended [--desktop]]: unattended, no window shows and nothing waits:
// boxes go to stderr, questions take their default, and an error box undoes the run.
int main(int argc, char** argv) {
    // Taken from argv before QApplication is made, so the list holds every argument as given,
    // without the program's name.
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const bool unattended = args.contains(QLatin1String("--unattended"));
    // The platform is chosen when QApplication is made, so this has to come first for no window to
    // show.
    if (unattended) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QZN_Installer"));

    FileRegistry registry(FileRegistry::defaultFolder());
    LinuxEnvironment environment(args);
    QtMessageBox windowBoxes;
    StderrMessageBox consoleBoxes;
    DialogFolderPicker picker;
    TimerPacer timerPacer;
    NoPacer noPacer;
    SystemClock clock;
    GuardedRunningCopy runningCopy;

    InstallerServices services;
    services.registry = &registry;
    services.environment = &environment;
    // Unattended, boxes are written to stderr rather than shown, and the pacer below waits for
    // nothing.
    services.messageBox = unattended ? static_cast<MessageBox*>(&consoleBoxes) : &windowBoxes;
    services.picker = &picker;
    services.pacer = unattended ? static_cast<Pacer*>(&noPacer) : &timerPacer;
    services.fs = &realFileSystem();
    services.clock = &clock;
    services.runningCopy = &runningCopy;
    services.manifest = builtInManifest();
    services.installerFile = QCoreApplication::applicationFilePath();
    services.registryFolder = registry.folder();
    services.developerDownloadFolder = QString::fromUtf8(settings::kDeveloperDownloadFolder);
    services.developerBuildFolder = QString::fromUtf8(settings::kDeveloperBuildFolder);

    frmInstaller window(services);
    // The picker needs the window as owner, so it is set only once the window exists.
    picker.setOwner(&window);
    window.Form_Load();
    if (unattended) return runUnattended(window, args.contains(QLatin1String("--desktop")));
    // Form_Load may end the installer before it is ever shown; the loop is then never entered.
    if (window.ended()) return window.exitCode();
    QObject::connect(&window, &frmInstaller::finished, &app,
                     [](int code) { QApplication::exit(code); });
    window.show();
    return QApplication::exec();
}
