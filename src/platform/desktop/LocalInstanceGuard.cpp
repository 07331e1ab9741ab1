#include "platform/desktop/LocalInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <functional>

namespace qzn {

namespace {

constexpr char kCloseRequest[] = "close";
// Requests are one short word; anything longer is not ours.
constexpr qsizetype kMaxRequestLength = 64;
constexpr int kRequestTimeoutMs = 2000;

QString privateFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString baseName(const QString& appTitle) {
    return privateFolder() + QLatin1Char('/') + appTitle + QLatin1Char('.') +
           QString::number(geteuid());
}

// The socket's address; false when the path is too long for one.
bool socketAddress(const QString& name, sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(name);
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// One other program's connection: its lines are read as they come, and it is closed once
// the program hangs up or sends more than a request.
class RequestConnection : public QObject {
public:
    RequestConnection(int fd, QObject* parent, std::function<void()> closeAsked)
        : QObject(parent),
          fd_(fd),
          notifier_(fd, QSocketNotifier::Read, this),
          closeAsked_(std::move(closeAsked)) {
        connect(&notifier_, &QSocketNotifier::activated, this, &RequestConnection::readSome);
    }
    ~RequestConnection() override { ::close(fd_); }

    void readSome() {
        bool hungUp = false;
        char buffer[256];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) {
                pending_.append(buffer, got);
                if (pending_.size() <= kMaxRequestLength + 1) continue;
            }
            hungUp = got == 0 || (got < 0 && errno != EAGAIN) || got > 0;
            break;
        }
        bool closeAsked = false;
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1)) {
            if (end <= kMaxRequestLength && pending_.left(end).trimmed() == kCloseRequest)
                closeAsked = true;
        }
        if (pending_.size() > kMaxRequestLength) hungUp = true;
        const std::function<void()> asked = closeAsked_;
        if (hungUp) {
            notifier_.setEnabled(false);
            deleteLater();
        }
        // Last, since the receiver may well tear the guard, and this with it, down.
        if (closeAsked) asked();
    }

private:
    int fd_;
    QSocketNotifier notifier_;
    std::function<void()> closeAsked_;
    QByteArray pending_;
};

}  // namespace

LocalInstanceGuard::LocalInstanceGuard(QString appTitle, QObject* parent)
    : InstanceGuard(parent), title_(std::move(appTitle)) {}

LocalInstanceGuard::~LocalInstanceGuard() {
    // The socket goes before the lock: its file is removed, which must not hit the socket of
    // a copy that takes the lock over.
    stopListening();
    // The lock file stays: a copy starting now may already hold it open, and removing it
    // would let a third copy lock a new file beside that one.
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString LocalInstanceGuard::lockFilePath(const QString& appTitle) {
    return baseName(appTitle) + QStringLiteral(".lock");
}

QString LocalInstanceGuard::serverName(const QString& appTitle) {
    return baseName(appTitle) + QStringLiteral(".socket");
}

bool LocalInstanceGuard::anotherInstanceRunning() {
    if (otherRunning_) return *otherRunning_;
    // The kernel holds the lock for exactly as long as the copy lives, so a dead copy's lock
    // is free at once and a running copy's never goes stale. Nothing is written or synced:
    // start-up does not wait for the disk.
    const QByteArray path = QFile::encodeName(lockFilePath(title_));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A lock that cannot be made at all (no writable folder) says nothing about other
        // copies; refusing to start would lock the user out.
        otherRunning_ = false;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        otherRunning_ = false;
        listen();
    } else {
        const int error = errno;
        ::close(fd);
        otherRunning_ = error == EWOULDBLOCK;
    }
    return *otherRunning_;
}

void LocalInstanceGuard::listen() {
    sockaddr_un address;
    const bool addressFits = socketAddress(serverName(title_), address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Holding the lock, any socket found under the name is a dead copy's. The socket file
    // takes the socket's own mode: the user's alone.
    if (addressFits) ::unlink(address.sun_path);
    if (!addressFits || fd < 0 || ::fchmod(fd, 0600) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        const int error = addressFits ? errno : ENAMETOOLONG;
        if (fd >= 0) ::close(fd);
        qWarning("Close requests cannot reach this copy: %s", std::strerror(error));
        return;
    }
    serverFd_ = fd;
    server_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(server_, &QSocketNotifier::activated, this, &LocalInstanceGuard::acceptConnections);
}

void LocalInstanceGuard::stopListening() {
    if (serverFd_ < 0) return;
    delete server_;
    server_ = nullptr;
    sockaddr_un address;
    if (socketAddress(serverName(title_), address)) ::unlink(address.sun_path);
    ::close(serverFd_);
    serverFd_ = -1;
}

void LocalInstanceGuard::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) return;
        auto* connection = new RequestConnection(fd, this, [this] { emit closeRequested(); });
        const QPointer<LocalInstanceGuard> alive(this);
        connection->readSome();
        if (!alive) return;
    }
}

bool LocalInstanceGuard::listening(const QString& appTitle) {
    sockaddr_un address;
    if (!socketAddress(serverName(appTitle), address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool LocalInstanceGuard::requestClose(const QString& appTitle) {
    sockaddr_un address;
    if (!socketAddress(serverName(appTitle), address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A copy too busy to take the connection or the request is not waited for long.
    const timeval timeout{kRequestTimeoutMs / 1000, (kRequestTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const QByteArray request = QByteArray(kCloseRequest) + '\n';
    for (qsizetype done = 0; sent && done < request.size();) {
        const ssize_t n =
            ::send(fd, request.constData() + done, size_t(request.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        sent = n > 0;
        done += n > 0 ? n : 0;
    }
    ::close(fd);
    return sent;
}

}  // namespace qzn
