#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantList>

namespace qzn::test {

// A D-Bus daemon of the test's own, on a socket in a temp folder; ended with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    bool started() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A connection of its own to this bus, by a name unique in the process.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// A stand-in for UDisks2 on a bus: the object manager and one block object with a FAT file
// system per device added. It records each call and answers it at once, with a scripted
// error where one is set. As the real service under the desktop's default rules, it wants
// authorisation for what changes a device (relabel, format, mount, unmount), and refuses such
// a call whose options say "auth.no_user_interaction": authorisation that may not ask the
// user is not given.
class FakeUdisks2 : public QDBusVirtualObject {
public:
    struct Call {
        QString object;
        QString interface;
        QString member;
        QVariantList arguments;
        bool interactiveAuthorisationAllowed = false;  // the message's own flag
    };

    // Exports itself on `bus` and takes the service's name there.
    explicit FakeUdisks2(QDBusConnection bus);
    ~FakeUdisks2() override;

    // A block device "sdb1" with its number and node, e.g. ("sdb1", 8, 17).
    void addBlock(const QString& name, unsigned major, unsigned minor);
    // The next call of `member` fails with the D-Bus error `errorName`.
    void failNext(const QString& member, const QString& errorName);
    // Whether the calls that change a device need authorisation (the default), or are
    // allowed as they come, as for a user the rules allow everything.
    void setAuthorisationNeeded(bool needed) { authorisationNeeded_ = needed; }

    QList<Call> calls;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage managedObjects(const QDBusMessage& call) const;

    QDBusConnection bus_;
    struct Block {
        QString name;
        quint64 dev;
    };
    QList<Block> blocks_;
    QHash<QString, QString> failures_;
    bool authorisationNeeded_ = true;
};

}  // namespace qzn::test
