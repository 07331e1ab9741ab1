/*
 * Builds the real services of the process and points every field of its Platform at them. The
 * drive system and media backend come from factories and are owned through unique_ptrs, while the
 * platform holds only raw pointers into this object. That is why the object must outlive every
 * user of the platform, and why copying it is deleted. The same file supplies the desktop file
 * opener and the Qt colour picker.
 */
#include "platform/LinuxPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>

#include "platform/DriveSystemFactory.h"
#include "platform/MediaBackendFactory.h"

namespace qzn {

// Members start in declaration order; the pointers below are taken only after all of them exist.
LinuxPlatform::LinuxPlatform(Registry* registry, QStringList arguments)
    : environment(std::move(arguments)),
      drives(makeDriveSystem()),
      media(makeMediaBackend()),
      versionPage(configuredUpdateAddress()) {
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
    platform.launcher = &launcher;
}

bool DesktopServicesOpener::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::int32_t ColorDialogPicker::chooseColor(std::int32_t initial) {
    // Colours travel as 0x00BBGGRR, with red in the low byte: 0x00FF8000 gives red 0x00, green
    // 0x80 and blue 0xFF.
    const auto v = static_cast<std::uint32_t>(initial);
    const QColor start(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeModalWidget());
    // An invalid colour is the dialog's cancel.
    if (!chosen.isValid()) return initial;
    // The result is packed back into the same layout as the initial value, so the caller reads it
    // the way it wrote it.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(chosen.red()) |
                                     static_cast<std::uint32_t>(chosen.green()) << 8 |
                                     static_cast<std::uint32_t>(chosen.blue()) << 16);
}

}  // namespace qzn
