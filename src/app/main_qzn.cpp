#include <QApplication>

#include "platform/FileRegistry.h"
#include "platform/LinuxPlatform.h"
#include "shell/EventGuard.h"
#include "shell/frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qzn::kApplicationTitle));

    qzn::FileRegistry registry(qzn::FileRegistry::defaultFolder());
    qzn::LinuxPlatform services(&registry, QApplication::arguments().mid(1));

    qzn::CodeModule cm(services.platform);
    qzn::frmMain window(cm);
    qzn::guardedHandler(cm, [&] { window.Form_Load(); });
    window.showMaximized();
    return QApplication::exec();
}
