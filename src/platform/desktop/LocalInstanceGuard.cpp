#include "platform/desktop/LocalInstanceGuard.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>

namespace qzn {

namespace {

constexpr char kCloseRequest[] = "close";
// Requests are one short word; anything longer is not ours.
constexpr qsizetype kMaxRequestLength = 64;
constexpr int kRequestTimeoutMs = 2000;
// The abstract namespace is the whole machine's: the prefix keeps other programs' names apart.
constexpr char kNamePrefix[] = "quorin-file-manager/";

// The guard's address for a title and the address's length; 0 when the name does not fit. The
// leading zero byte puts the name in the abstract namespace, where it ends at the length.
socklen_t socketAddress(const QString& appTitle, sockaddr_un& address) {
    const QByteArray name = kNamePrefix + appTitle.toUtf8();
    address = {};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > qsizetype(sizeof address.sun_path)) return 0;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
}

// Anyone on the machine can connect to an abstract socket: only the copy's own user, and
// root as the installer is, may ask it for anything.
bool trustedPeer(int fd, uid_t owner) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == owner || peer.uid == 0;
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
    delete server_;
    // The name is free the moment its socket closes, for the next copy to take.
    if (serverFd_ >= 0) ::close(serverFd_);
}

bool LocalInstanceGuard::anotherInstanceRunning() {
    if (otherRunning_) return *otherRunning_;
    // Binding the name is the whole check, and one step: of two copies starting together, one
    // binds and the other finds the name taken. Nothing is written: start-up does not wait for
    // the disk.
    sockaddr_un address;
    const socklen_t length = socketAddress(title_, address);
    const int fd =
        length > 0 ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        otherRunning_ = false;
        owner_ = ::geteuid();
        listen(fd);
        return false;
    }
    const int error = fd >= 0 ? errno : ENAMETOOLONG;
    if (fd >= 0) ::close(fd);
    otherRunning_ = error == EADDRINUSE;
    // A name that cannot be bound at all says nothing about other copies; refusing to start
    // would lock the user out.
    if (!*otherRunning_)
        qWarning("Other copies cannot be told from this one: %s", std::strerror(error));
    return *otherRunning_;
}

void LocalInstanceGuard::listen(int fd) {
    // The name stays bound even where requests cannot be taken: it still holds other copies off.
    serverFd_ = fd;
    if (::listen(fd, SOMAXCONN) != 0) {
        qWarning("Close requests cannot reach this copy: %s", std::strerror(errno));
        return;
    }
    server_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(server_, &QSocketNotifier::activated, this, &LocalInstanceGuard::acceptConnections);
}

void LocalInstanceGuard::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) return;
        if (!trustedPeer(fd, owner_)) {
            ::close(fd);
            continue;
        }
        auto* connection = new RequestConnection(fd, this, [this] { emit closeRequested(); });
        const QPointer<LocalInstanceGuard> alive(this);
        connection->readSome();
        if (!alive) return;
    }
}

bool LocalInstanceGuard::listening(const QString& appTitle) {
    sockaddr_un address;
    const socklen_t length = socketAddress(appTitle, address);
    if (length == 0) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Not waited for: a copy whose queue of connections is full is there all the same.
    const bool there =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EAGAIN;
    ::close(fd);
    return there;
}

bool LocalInstanceGuard::requestClose(const QString& appTitle) {
    sockaddr_un address;
    const socklen_t length = socketAddress(appTitle, address);
    if (length == 0) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A copy too busy to take the connection or the request is not waited for long.
    const timeval timeout{kRequestTimeoutMs / 1000, (kRequestTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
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
