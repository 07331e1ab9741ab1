#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace qzn {

class DeviceSource;

// Tells when the mounts or the block devices may have changed: the kernel flags the mount
// table below a root folder with a priority event on every mount and unmount, and the
// device source reports each block device udev has dealt with. Bursts of changes (a device
// and its partitions, then the automount) come out as one signal once they have settled.
class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    DeviceMonitor(const QString& root, DeviceSource& devices, QObject* parent = nullptr);
    ~DeviceMonitor() override;

    // How long a burst must stay quiet before `changed`.
    void setSettleDelay(int milliseconds);

signals:
    void changed();

private:
    void noteChange();

    int mountFd_ = -1;
    QSocketNotifier* mountNotifier_ = nullptr;
    QTimer settle_;
};

}  // namespace qzn
