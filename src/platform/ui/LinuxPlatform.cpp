/*
 * Assembles the real services of one running process and publishes them through a single Platform
 * value of non-owning pointers. It also holds the two small desktop services that need Qt's GUI
 * library: opening a file with the desktop's handler, and choosing a colour.
 */
#include "platform/ui/LinuxPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>

#include "platform/drives/DriveSystemFactory.h"
#include "platform/files/core/FileSystem.h"
#include "platform/media/MediaBackendFactory.h"
#include "platform/text/WinColor.h"

namespace qzn {

// The initialisers follow declaration order, and platform is the last member, so every pointer it
// receives below points at a member that already exists. Because those pointers lead back into
// this object, copying is deleted.
LinuxPlatform::LinuxPlatform(Registry* registry, QStringList arguments)
    : environment(std::move(arguments)),
      drives(makeDriveSystem()),
      media(makeMediaBackend()),
      versionPage(configuredUpdateAddress()) {
    // The registry is not owned here; it has to outlive this object.
    platform.registry = registry;
    platform.environment = &environment;
    platform.messageBox = &messageBox;
    platform.inputBox = &inputBox;
    platform.instance = &instance;
    platform.clock = &clock;
    platform.process = &process;
    platform.drives = drives.get();
    platform.desktop = &desktop;
    platform.colorPicker = &colorPicker;
    platform.media = media.get();
    platform.versionPage = &versionPage;
    platform.trash = &trash;
    platform.launcher = &launcher;
    // The file system is the process-wide real one, not a member, so every LinuxPlatform shares
    // it.
    platform.files = &realFileSystem();
}

bool DesktopServicesOpener::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Colours travel as Windows colour numbers, so the dialog's QColor is converted on the way in and
// on the way out.
std::int32_t ColorDialogPicker::chooseColor(std::int32_t initial) {
    const QColor chosen =
        QColorDialog::getColor(colorFromWin(initial), QApplication::activeModalWidget());
    // An invalid colour is the dialog's cancel.
    if (!chosen.isValid()) return initial;
    return winFromColor(chosen);
}

}  // namespace qzn
