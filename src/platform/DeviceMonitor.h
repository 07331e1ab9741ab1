#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace qzn {

// Tells when the mounts or the block devices below a root folder may have changed: the
// kernel flags the mount table with a priority event, udev rewrites its database entries,
// and a slow periodic look covers trees where neither gives notice. Bursts of changes (a
// device and its partitions, then the automount) come out as one signal.
class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(const QString& root, QObject* parent = nullptr);
    ~DeviceMonitor() override;

    // How long a burst must stay quiet before `changed`, and how often to look anyway.
    void setDelays(int settleMs, int periodicMs);

signals:
    void changed();

private:
    void noteChange();
    void watchUdev();

    QString udevData_;
    int mountFd_ = -1;
    QSocketNotifier* mountNotifier_ = nullptr;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer periodic_;
};

}  // namespace qzn
