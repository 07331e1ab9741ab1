#include <QApplication>
#include <QFontDatabase>
#include <thread>

#include "platform/SanitizerDefaults.h"
#include "platform/registry/FileRegistry.h"
#include "platform/ui/LinuxPlatform.h"
#include "shell/EventGuard.h"
#include "shell/frmMain.h"
#include "widgets/DeferredIconStyle.h"

int main(int argc, char** argv) {
    // The menu bar stays in the window, never in a desktop's global menu (see
    // frmMain::buildMenus). Said before the bar is made, it spares start-up the question to
    // the desktop over the message bus that making the bar would otherwise ask.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    // Standard icons are made as they are first drawn or measured: the menu bar would
    // otherwise make one as it is built, for a button the first window does not show.
    QApplication::setStyle(new qzn::DeferredIconStyle);
    QApplication::setApplicationName(QString::fromLatin1(qzn::kApplicationTitle));

    // Reading the system's font configuration takes milliseconds that the window's first
    // text would otherwise wait for; it is read here while the window is being built. The
    // font database holds its lock while it fills, so that text waits only for the rest.
    std::jthread fontList([] { QFontDatabase::families(); });

    qzn::FileRegistry registry(qzn::FileRegistry::defaultFolder());
    qzn::LinuxPlatform services(&registry, QApplication::arguments().mid(1));

    qzn::CodeModule cm(services.platform);
    qzn::frmMain window(cm);
    fontList.join();
    qzn::guardedHandler(cm, [&] { window.Form_Load(); });
    window.showMaximized();
    // The first activation starts the scan and the version check; where no window manager
    // hands a new window the focus (a bare X server), the window asks for it itself.
    window.activateWindow();
    return QApplication::exec();
}
