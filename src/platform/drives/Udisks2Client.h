#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace qzn {

// The disk service UDisks2 over D-Bus: it lets the user at the seat relabel, format and
// mount removable volumes, asking the desktop's authentication agent where its rules say
// so. Every call waits for its answer with the program's events still running (user input
// aside), so that the window keeps drawing and an authentication prompt can be answered.
class Udisks2Client {
public:
    static constexpr const char* kService = "org.freedesktop.UDisks2";

    // The service on the system bus, where it runs. The bus is joined on the first call:
    // joining starts Qt's D-Bus thread, which a run that never relabels or formats does
    // without.
    Udisks2Client();
    // The service on another bus (a private bus in tests).
    explicit Udisks2Client(const QDBusConnection& bus);

    // Whether the service runs on the bus or can be started there.
    bool available();
    // The path of the block object of the device numbered "major:minor", or failing that of
    // the device node `node`; empty when the service knows no such device.
    QString blockObject(const QString& deviceNumber, const QString& node);

    // Each gives 0 on success, else an errno value for the service's error.
    int setLabel(const QString& object, const QString& label);
    // Unmounting a volume that is not mounted is no failure.
    int unmount(const QString& object);
    int format(const QString& object, const QString& type, const QVariantMap& options);
    int mount(const QString& object);

private:
    // Sends `call` and waits for the answer; `reply` receives it.
    int send(const QDBusMessage& call, int timeoutMs, QDBusMessage* reply = nullptr);
    QDBusConnection& bus();

    std::optional<QDBusConnection> bus_;  // none until the system bus is first needed
};

// The errno value that stands for a D-Bus error name of UDisks2 or of the bus.
int errnoOfDBusError(const QString& errorName);

}  // namespace qzn
