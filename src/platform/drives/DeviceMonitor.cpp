/*
 * Merges two change sources, the mount table's priority events and the device source's
 * blockDeviceChanged, into one debounced changed signal. Each note restarts a single-shot timer,
 * so changed fires once the delay passes with no further note. The mount file stays open for the
 * monitor's life so that its notifier can watch it.
 */
#include "platform/drives/DeviceMonitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include "platform/drives/DeviceSource.h"

namespace qzn {

namespace {
constexpr int kSettleMs = 300;
}  // namespace

DeviceMonitor::DeviceMonitor(const QString& root, DeviceSource& devices, QObject* parent)
    : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &DeviceMonitor::changed);

    // The kernel marks the mount table with POLLPRI on every mount and unmount.
    const QByteArray mountInfo =
        QFile::encodeName(QDir(root).filePath(QStringLiteral("proc/self/mountinfo")));
    // When the file cannot be opened, only block device changes are watched.
    mountFd_ = ::open(mountInfo.constData(), O_RDONLY | O_CLOEXEC);
    if (mountFd_ >= 0) {
        mountNotifier_ = new QSocketNotifier(mountFd_, QSocketNotifier::Exception, this);
        connect(mountNotifier_, &QSocketNotifier::activated, this, &DeviceMonitor::noteChange);
    }

    connect(&devices, &DeviceSource::blockDeviceChanged, this, &DeviceMonitor::noteChange);
}

DeviceMonitor::~DeviceMonitor() {
    delete mountNotifier_;
    if (mountFd_ >= 0) ::close(mountFd_);
}

void DeviceMonitor::setSettleDelay(int milliseconds) { settle_.setInterval(milliseconds); }

void DeviceMonitor::noteChange() { settle_.start(); }

}  // namespace qzn
