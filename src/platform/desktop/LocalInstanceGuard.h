#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>

#include "platform/desktop/SystemServices.h"
#include "platform/text/core/RuntimeError.h"

class QSocketNotifier;

namespace qzn {

// One guard per machine and program title, whoever runs the copy and in whatever session:
// every copy acts on the machine's one set of drives. The first copy binds a socket in the
// kernel's abstract namespace, named by the title, and no other copy can bind that name while
// it lives. The name has no file behind it, so no folder, owner or mode decides who can take
// it, and the kernel frees it with the process: neither a dead copy nor anyone else can leave
// a stale lock that refuses the program afterwards. The same socket takes other programs'
// requests. The socket is the system's own, not Qt Network's: that library and the nine it
// stands on would be loaded at every start for it.
//
// The title chooses the name; only tests give another one, so that the copies of parallel
// test processes never meet. Nothing in the environment changes it.
class LocalInstanceGuard : public InstanceGuard {
    Q_OBJECT
public:
    explicit LocalInstanceGuard(QString appTitle = QString::fromLatin1(kApplicationTitle),
                                QObject* parent = nullptr);
    ~LocalInstanceGuard() override;

    bool anotherInstanceRunning() override;

    // True while a copy of the program holds the guard and takes requests.
    static bool listening(const QString& appTitle = QString::fromLatin1(kApplicationTitle));
    // Asks the running copy to close. False when no copy listens or the request was not sent.
    // The copy heeds it only from its own user or from root (the installer).
    static bool requestClose(const QString& appTitle = QString::fromLatin1(kApplicationTitle));

private:
    void listen(int fd);
    void acceptConnections();

    QString title_;
    std::optional<bool> otherRunning_;
    int serverFd_ = -1;
    // The user the copy ran as when it took the name.
    uid_t owner_ = 0;
    QSocketNotifier* server_ = nullptr;
};

}  // namespace qzn
