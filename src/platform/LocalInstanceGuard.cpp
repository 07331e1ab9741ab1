#include "platform/LocalInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>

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

}  // namespace

LocalInstanceGuard::LocalInstanceGuard(QString appTitle, QObject* parent)
    : InstanceGuard(parent), title_(std::move(appTitle)) {}

LocalInstanceGuard::~LocalInstanceGuard() {
    // The server goes before the lock: closing it removes the socket file, which must not
    // hit the socket of a copy that takes the lock over.
    delete server_;
    server_ = nullptr;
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
    const QString name = serverName(title_);
    // Holding the lock, any socket found under the name is a dead copy's.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LocalInstanceGuard::acceptConnections);
    if (!server_->listen(name)) {
        qWarning("Close requests cannot reach this copy: %s", qPrintable(server_->errorString()));
    }
}

void LocalInstanceGuard::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readRequests(socket);
    }
}

void LocalInstanceGuard::readRequests(QLocalSocket* socket) {
    bool closeAsked = false;
    while (socket->canReadLine()) {
        if (socket->readLine(kMaxRequestLength + 1).trimmed() == kCloseRequest) closeAsked = true;
    }
    if (socket->bytesAvailable() > kMaxRequestLength) socket->abort();
    // Last, since the receiver may well tear this guard down.
    if (closeAsked) emit closeRequested();
}

bool LocalInstanceGuard::requestClose(const QString& appTitle) {
    QLocalSocket socket;
    socket.connectToServer(serverName(appTitle));
    if (!socket.waitForConnected(kRequestTimeoutMs)) return false;
    const QByteArray request = QByteArray(kCloseRequest) + '\n';
    if (socket.write(request) != request.size()) return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kRequestTimeoutMs)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace qzn
