/*
 * Drives the UDisks2 disk service over D-Bus to find, relabel, unmount, format and mount a
 * volume's block device. Each public call builds a method call with methodCall(), which allows
 * interactive authorisation, adds askingAllowed() options where the method takes them, and hands
 * it to send(). send() waits for the answer in a local event loop and turns any error name into an
 * errno value through errnoOfDBusError(). blockObject() fetches every managed object in one call
 * and walks the nested maps for a Block interface that names the device. The system bus is joined
 * lazily in bus() and kept for later calls.
 */
#include "platform/drives/Udisks2Client.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <cerrno>

#include "platform/drives/DeviceSource.h"

namespace qzn {

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");

// A format that zeroes a large stick takes long; a prompt for a password waits for the
// user. Neither may run into the bus's default timeout of 25 seconds.
constexpr int kPromptTimeoutMs = 10 * 60 * 1000;
constexpr int kFormatTimeoutMs = 24 * 60 * 60 * 1000;

// Every message sets the interactive-authorisation flag, so a call that needs a password can wait
// for the agent instead of failing at once.
QDBusMessage methodCall(const QString& object, const QString& interface, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Udisks2Client::kService),
                                                       object, interface, method);
    call.setInteractiveAuthorizationAllowed(true);
    return call;
}

// The options of a call that changes a device: the service may ask the user at the seat for
// authorisation, through the desktop's agent, where its rules want it. The message's own flag
// says the same to the bus, but the service reads this option.
QVariantMap askingAllowed(QVariantMap options = {}) {
    options.insert(QStringLiteral("auth.no_user_interaction"), false);
    return options;
}

// Whether the block interface's properties name the device.
bool isDevice(const QVariantMap& block, quint64 dev, const QString& node) {
    // A device number of 0 never matches, so an unparsable "major:minor" falls through to the
    // comparison by node.
    if (dev != 0 && block.value(QStringLiteral("DeviceNumber")).toULongLong() == dev) return true;
    QByteArray device = block.value(QStringLiteral("Device")).toByteArray();
    // The Device property is a byte string that may end in a NUL, as in "/dev/sdb1\0"; dropping it
    // lets it equal the node's UTF-8 bytes.
    if (device.endsWith('\0')) device.chop(1);
    // An empty node matches nothing, so a Block with an empty Device cannot be taken for the
    // caller's volume.
    return !node.isEmpty() && device == node.toUtf8();
}

}  // namespace

int errnoOfDBusError(const QString& name) {
    static const QString udisks = QStringLiteral("org.freedesktop.UDisks2.Error.");
    // A prefix test, so every error name that begins with NotAuthorized gives EACCES; any name not
    // listed here falls through to EIO.
    if (name.startsWith(udisks + QLatin1String("NotAuthorized"))) return EACCES;
    if (name == udisks + QLatin1String("DeviceBusy")) return EBUSY;
    if (name == udisks + QLatin1String("Cancelled")) return ECANCELED;
    if (name == udisks + QLatin1String("NotSupported")) return ENOTSUP;
    if (name == udisks + QLatin1String("NotMounted")) return EINVAL;
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return ETIMEDOUT;
    // Errors saying the service, object or method is not on the bus all give ENODEV.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return ENODEV;
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")) return EACCES;
    return EIO;
}

Udisks2Client::Udisks2Client() = default;

Udisks2Client::Udisks2Client(const QDBusConnection& bus) : bus_(bus) {}

QDBusConnection& Udisks2Client::bus() {
    if (!bus_) bus_ = QDBusConnection::systemBus();
    return *bus_;
}

// A registered service counts at once; otherwise the bus daemon's list of activatable names is
// asked, so a service the bus would start on demand also counts as available.
bool Udisks2Client::available() {
    if (!bus().isConnected()) return false;
    QDBusConnectionInterface* daemon = bus().interface();
    if (!daemon) return false;
    const QString service = QString::fromLatin1(kService);
    if (daemon->isServiceRegistered(service).value()) return true;
    const QDBusMessage reply = bus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toStringList().contains(service);
}

QString Udisks2Client::blockObject(const QString& deviceNumber, const QString& node) {
    QDBusMessage reply;
    const QDBusMessage call =
        methodCall(kRoot, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                   QStringLiteral("GetManagedObjects"));
    // Any failed call or empty reply gives an empty path, the same result as a device the service
    // does not know.
    if (send(call, kPromptTimeoutMs, &reply) != 0 || reply.arguments().isEmpty()) return QString();
    // UDisks2 gives device numbers as the kernel's dev_t; 0 matches no device by number.
    const quint64 dev = parseDeviceNumber(deviceNumber).value_or(0);
    // a{oa{sa{sv}}}: each object with its interfaces and their properties.
    const QDBusArgument objects = reply.arguments().first().value<QDBusArgument>();
    // Reading goes on to the end of every map so each begin has its end; only the first matching
    // Block is kept.
    QString found;
    objects.beginMap();
    while (!objects.atEnd()) {
        QDBusObjectPath path;
        objects.beginMapEntry();
        objects >> path;
        objects.beginMap();
        while (!objects.atEnd()) {
            QString interface;
            QVariantMap properties;
            objects.beginMapEntry();
            objects >> interface >> properties;
            objects.endMapEntry();
            if (found.isEmpty() && interface == kBlock && isDevice(properties, dev, node))
                found = path.path();
        }
        objects.endMap();
        objects.endMapEntry();
    }
    objects.endMap();
    return found;
}

int Udisks2Client::setLabel(const QString& object, const QString& label) {
    QDBusMessage call = methodCall(object, kFilesystem, QStringLiteral("SetLabel"));
    call << label << askingAllowed();
    return send(call, kPromptTimeoutMs);
}

int Udisks2Client::unmount(const QString& object) {
    QDBusMessage call = methodCall(object, kFilesystem, QStringLiteral("Unmount"));
    call << askingAllowed();
    QDBusMessage reply;
    const int rc = send(call, kPromptTimeoutMs, &reply);
    // The error name is tested directly, so only NotMounted counts as success and every other
    // failure keeps its errno.
    if (rc != 0 && reply.errorName() == QLatin1String("org.freedesktop.UDisks2.Error.NotMounted"))
        return 0;
    return rc;
}

int Udisks2Client::format(const QString& object, const QString& type, const QVariantMap& options) {
    QDBusMessage call = methodCall(object, kBlock, QStringLiteral("Format"));
    // The caller's options pass through, but auth.no_user_interaction is always replaced with
    // false.
    call << type << askingAllowed(options);
    return send(call, kFormatTimeoutMs);
}

int Udisks2Client::mount(const QString& object) {
    QDBusMessage call = methodCall(object, kFilesystem, QStringLiteral("Mount"));
    call << askingAllowed();
    return send(call, kPromptTimeoutMs);
}

int Udisks2Client::send(const QDBusMessage& call, int timeoutMs, QDBusMessage* reply) {
    // Without a connection nothing is sent and the caller sees ENODEV.
    if (!bus().isConnected()) return ENODEV;
    QDBusPendingCall pending = bus().asyncCall(call, timeoutMs);
    if (!pending.isFinished()) {
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // Tested again once the watcher exists, so the loop is entered only while the answer is
        // still outstanding; excluding user input keeps the window drawing without taking clicks
        // or keys meanwhile.
        if (!pending.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QDBusMessage answer = pending.reply();
    if (reply) *reply = answer;
    // A timeout comes back as an error reply whose name maps to ETIMEDOUT like any other failure.
    if (answer.type() == QDBusMessage::ReplyMessage) return 0;
    return errnoOfDBusError(answer.errorName());
}

}  // namespace qzn
