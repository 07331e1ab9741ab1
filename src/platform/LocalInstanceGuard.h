#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/RuntimeError.h"
#include "platform/SystemServices.h"

class QLockFile;
class QLocalServer;
class QLocalSocket;

namespace qzn {

// One guard per user and program title: a lock file decides which copy came first (a lock
// left by a dead process is taken over), and the first copy listens on a local socket of
// the same name for other programs' requests.
class LocalInstanceGuard : public InstanceGuard {
    Q_OBJECT
public:
    explicit LocalInstanceGuard(QString appTitle = QString::fromLatin1(kApplicationTitle),
                                QObject* parent = nullptr);
    ~LocalInstanceGuard() override;

    bool anotherInstanceRunning() override;

    // Asks the running copy to close. False when no copy listens or the request was not sent.
    static bool requestClose(const QString& appTitle = QString::fromLatin1(kApplicationTitle));

    // Both live in the user's private runtime folder and carry the user id, so no other
    // user's copy ever counts.
    static QString lockFilePath(const QString& appTitle);
    static QString serverName(const QString& appTitle);

private:
    void listen();
    void acceptConnections();
    void readRequests(QLocalSocket* socket);

    QString title_;
    std::optional<bool> otherRunning_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace qzn
