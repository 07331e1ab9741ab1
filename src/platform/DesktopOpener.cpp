/*
 * Opens a path with the desktop's default application through a file URL.
 */
#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace qzn {

void SystemDesktopOpener::open(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace qzn
