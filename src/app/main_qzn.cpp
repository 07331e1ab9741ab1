#include <QApplication>
#include <memory>

#include "platform/FileFakeDriveSystem.h"
#include "platform/FileRegistry.h"
#include "platform/LinuxPlatform.h"
#include "shell/EventGuard.h"
#include "shell/frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qzn::kApplicationTitle));

    qzn::FileRegistry registry(qzn::FileRegistry::defaultFolder());
    qzn::LinuxPlatform linux(&registry, QApplication::arguments().mid(1));
    // With QZN_FAKEHW set, drives come from that file alone and no real device is touched.
    std::unique_ptr<qzn::DriveSystem> drives = qzn::makeFakeDriveSystemFromEnvironment();
    linux.platform.drives = drives.get();

    qzn::CodeModule cm(linux.platform);
    qzn::frmMain window(cm);
    qzn::guardedHandler(cm, [&] { window.Form_Load(); });
    window.showMaximized();
    return QApplication::exec();
}
