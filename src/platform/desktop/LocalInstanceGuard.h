#pragma once

#include <QString>
#include <optional>

#include "platform/desktop/SystemServices.h"
#include "platform/text/core/RuntimeError.h"

class QSocketNotifier;

namespace qzn {

// One guard per user and program title: a lock on a lock file decides which copy came first
// (the lock ends with the process that holds it), and the first copy listens on a local
// socket of the same name for other programs' requests. The socket is the system's own, not
// Qt Network's: that library and the nine it stands on would be loaded at every start for it.
class LocalInstanceGuard : public InstanceGuard {
    Q_OBJECT
public:
    explicit LocalInstanceGuard(QString appTitle = QString::fromLatin1(kApplicationTitle),
                                QObject* parent = nullptr);
    ~LocalInstanceGuard() override;

    bool anotherInstanceRunning() override;

    // True when a copy of the program listens for requests.
    static bool listening(const QString& appTitle = QString::fromLatin1(kApplicationTitle));
    // Asks the running copy to close. False when no copy listens or the request was not sent.
    static bool requestClose(const QString& appTitle = QString::fromLatin1(kApplicationTitle));

    // Both live in the user's private runtime folder and carry the user id, so no other
    // user's copy ever counts.
    static QString lockFilePath(const QString& appTitle);
    static QString serverName(const QString& appTitle);

private:
    void listen();
    void acceptConnections();
    void stopListening();

    QString title_;
    std::optional<bool> otherRunning_;
    int lockFd_ = -1;
    int serverFd_ = -1;
    QSocketNotifier* server_ = nullptr;
};

}  // namespace qzn
