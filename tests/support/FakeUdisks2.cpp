/*
 * Runs a private D-Bus daemon and a scripted UDisks2 object manager on it, for tests of code that
 * talks to the disk service. PrivateBus writes a session-bus config into its temp folder, starts
 * dbus-daemon with it and reads the bus address the daemon prints. Tests connect to that bus by
 * name, and those connections are dropped before the daemon is stopped. FakeUdisks2 exports itself
 * as a virtual object under the service root, so messages to that path and below it land in
 * handleMessage. There each call is recorded and answered at once: a scripted error first, then an
 * authorisation refusal, then the object list, a mount path or an empty reply.
 */
#include "support/FakeUdisks2.h"

#include <sys/sysmacros.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>

namespace qzn::test {

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

const QString kRoot = QStringLiteral("/org/freedesktop/UDisks2");

// The calls that change a device, with where their options stand among the arguments.
const QHash<QString, int> kOptionsOfAuthorisedCalls = {
    {QStringLiteral("SetLabel"), 1},
    {QStringLiteral("Format"), 1},
    {QStringLiteral("Mount"), 0},
    {QStringLiteral("Unmount"), 0},
};

// What the service reads of a call to decide whether it may ask the user for authorisation:
// the option alone, for the flag of the D-Bus message is not what it looks at.
bool mayAskTheUser(const QDBusMessage& message, int optionsIndex) {
    // A missing argument gives an invalid variant and so an empty map, which reads as "may ask".
    const QVariant argument = message.arguments().value(optionsIndex);
    // Arguments demarshalled from the bus arrive as QDBusArgument and need qdbus_cast; a message
    // built in this process may still hold a plain map.
    const QVariantMap options = argument.canConvert<QDBusArgument>()
                                    ? qdbus_cast<QVariantMap>(argument.value<QDBusArgument>())
                                    : argument.toMap();
    // An absent option counts as false, so the user may be asked.
    return !options.value(QStringLiteral("auth.no_user_interaction"), false).toBool();
}

}  // namespace

PrivateBus::PrivateBus() {
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile f(config);
    // On any failure from here on, address_ stays empty, which started() reports.
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                           "Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                .arg(dir_.path())
                .toUtf8());
    f.close();
    // --print-address=1 makes the daemon write its address on standard output, which the loop
    // below waits for.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted()) return;
    // Waits in steps of up to ten seconds until a whole line is buffered; a timed-out wait or an
    // exited daemon ends the loop, and the read then gives an empty address.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // The named connections are dropped before the daemon is stopped.
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name) {
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}

FakeUdisks2::FakeUdisks2(QDBusConnection bus) : bus_(bus) {
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
    // SubPath also routes messages for paths below the root here, such as each block object.
    bus_.registerVirtualObject(kRoot, this, QDBusConnection::SubPath);
    bus_.registerService(QStringLiteral("org.freedesktop.UDisks2"));
}

FakeUdisks2::~FakeUdisks2() {
    bus_.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
    bus_.unregisterObject(kRoot, QDBusConnection::UnregisterTree);
}

void FakeUdisks2::addBlock(const QString& name, unsigned major, unsigned minor) {
    // makedev packs the pair into the 64-bit number the Block interface carries; with glibc, 8:17
    // gives 8 × 256 + 17 = 2065.
    blocks_.append({name, quint64(makedev(major, minor))});
}

void FakeUdisks2::failNext(const QString& member, const QString& errorName) {
    // One entry per member: a second failNext for the same member replaces the first, and
    // handleMessage takes it out, so only one call fails.
    failures_.insert(member, errorName);
}

QString FakeUdisks2::introspect(const QString&) const { return QString(); }

bool FakeUdisks2::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Every message is recorded before it is judged, so refused and failed calls show in calls
    // too.
    calls.append({message.path(), message.interface(), message.member(), message.arguments(),
                  message.isInteractiveAuthorizationAllowed()});
    QDBusMessage reply;
    const auto authorised = kOptionsOfAuthorisedCalls.constFind(message.member());
    // A scripted failure wins over the authorisation check. With authorisation needed, a Mount
    // whose options set auth.no_user_interaction to true gets NotAuthorizedCanObtain, while one
    // without the option gets the mount path.
    if (const QString error = failures_.take(message.member()); !error.isEmpty())
        reply = message.createErrorReply(error, QStringLiteral("refused by the test"));
    else if (authorisationNeeded_ && authorised != kOptionsOfAuthorisedCalls.constEnd() &&
             !mayAskTheUser(message, *authorised))
        reply = message.createErrorReply(
            QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain"),
            QStringLiteral("Not authorized to perform operation"));
    else if (message.member() == QLatin1String("GetManagedObjects"))
        reply = managedObjects(message);
    else if (message.member() == QLatin1String("Mount"))
        reply = message.createReply(QStringLiteral("/media/owner/ORGAN2"));
    else
        reply = message.createReply();
    connection.send(reply);
    // Every message that reaches this object is answered here, whatever its member.
    return true;
}

QDBusMessage FakeUdisks2::managedObjects(const QDBusMessage& call) const {
    ManagedObjects objects;
    for (const Block& b : blocks_) {
        Interfaces interfaces;
        interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Block"),
                          {{QStringLiteral("Device"), QByteArray("/dev/" + b.name.toUtf8() + '\0')},
                           {QStringLiteral("DeviceNumber"), QVariant::fromValue(b.dev)},
                           {QStringLiteral("IdType"), QStringLiteral("vfat")}});
        // An empty Filesystem interface marks each block as holding a file system, with no
        // properties.
        interfaces.insert(QStringLiteral("org.freedesktop.UDisks2.Filesystem"), QVariantMap());
        objects.insert(QDBusObjectPath(kRoot + QStringLiteral("/block_devices/") + b.name),
                       interfaces);
    }
    // Something that is no block device, as the real service lists its drives too.
    objects.insert(
        QDBusObjectPath(kRoot + QStringLiteral("/drives/Stick_1234")),
        {{QStringLiteral("org.freedesktop.UDisks2.Drive"), {{QStringLiteral("Removable"), true}}}});
    return call.createReply(QVariant::fromValue(objects));
}

}  // namespace qzn::test
