/*
 * Merges three change sources into one `changed` signal. Priority events on the mount table and
 * changes in udev's data folder both restart a single-shot settle timer, so a burst yields one
 * signal `settleMs` after its last event. The periodic timer emits directly, bypassing the settle
 * delay. All paths are built under `root`.
 */
#include "platform/DeviceMonitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

namespace qzn {

namespace {
constexpr int kSettleMs = 300;
constexpr int kPeriodicMs = 2000;
}  // namespace

DeviceMonitor::DeviceMonitor(const QString& root, QObject* parent)
    : QObject(parent), udevData_(QDir(root).filePath(QStringLiteral("run/udev/data"))) {
    // Example: events at 0, 100 and 200 ms with a 300 ms settle give one `changed` at 500 ms.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &DeviceMonitor::changed);

    // The kernel marks the mount table with POLLPRI on every mount and unmount.
    const QByteArray mountInfo =
        QDir(root).filePath(QStringLiteral("proc/self/mountinfo")).toLocal8Bit();
    mountFd_ = ::open(mountInfo.constData(), O_RDONLY | O_CLOEXEC);
    // Without the mount table, mount changes are seen only through udev and the periodic look.
    if (mountFd_ >= 0) {
        mountNotifier_ = new QSocketNotifier(mountFd_, QSocketNotifier::Exception, this);
        connect(mountNotifier_, &QSocketNotifier::activated, this, &DeviceMonitor::noteChange);
    }

    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DeviceMonitor::noteChange);
    watchUdev();

    periodic_.setInterval(kPeriodicMs);
    connect(&periodic_, &QTimer::timeout, this, [this] {
        // udev's database folder may only appear once udev runs.
        if (watcher_.directories().isEmpty()) watchUdev();
        emit changed();
    });
    periodic_.start();
}

DeviceMonitor::~DeviceMonitor() {
    // The notifier goes first, so it never watches a closed descriptor.
    delete mountNotifier_;
    if (mountFd_ >= 0) ::close(mountFd_);
}

void DeviceMonitor::setDelays(int settleMs, int periodicMs) {
    settle_.setInterval(settleMs);
    periodic_.setInterval(periodicMs);
}

void DeviceMonitor::noteChange() { settle_.start(); }

void DeviceMonitor::watchUdev() {
    // A missing folder is not watched now; the periodic look retries while the watcher holds none.
    if (QFileInfo::exists(udevData_)) watcher_.addPath(udevData_);
}

}  // namespace qzn
