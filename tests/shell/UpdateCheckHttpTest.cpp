/*
 * Tests the fetcher that downloads the version page over real HTTP, and where its update address
 * comes from. LocalWebHost listens on loopback, answers each request path with a scripted
 * response, records every path it was asked in asked, and closes the connection after replying.
 * fetch starts one navigation and waits for the fetcher's downloadComplete signal, which carries
 * where the fetch ended and the page title. The cases cover redirects, error status, a redirect to
 * another scheme, the reading limit, a refused port, the environment override, and a first
 * activation of the main window that fetches and offers a version.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QMap>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include "config/BuildConfig.h"
#include "platform/desktop/VersionPageFetcher.h"
#include "shell/ActivateFixture.h"
#include "support/ScopedEnv.h"

namespace qzn::test {
namespace {

// A web host on 127.0.0.1 that answers each path with its scripted response and closes.
class LocalWebHost {
public:
    // Listening on port 0 of loopback takes any free port; address() reads it back from
    // serverPort, so every URL must be built after construction.
    LocalWebHost() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
    }
    QString address() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }
    QUrl url(const QString& path) const { return QUrl(address() + path); }

    // Content-Length comes from the body size and Connection: close is sent, so the client knows
    // where the page ends; the reason phrase is always "Status", whatever the code.
    void page(const QString& path, const QByteArray& html, int status = 200) {
        responses_[path] = "HTTP/1.1 " + QByteArray::number(status) +
                           " Status\r\nContent-Type: text/html\r\nContent-Length: " +
                           QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
    }
    void redirect(const QString& path, const QString& to) {
        responses_[path] = "HTTP/1.1 302 Found\r\nLocation: " + to.toUtf8() +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    QStringList asked;

private:
    // Drains every pending connection. Each socket's bytes are buffered until the blank line that
    // ends the headers, then the second space-separated word of the request line is the path. For
    // example, "GET /moved HTTP/1.1" yields "/moved". A path with no scripted response gets an
    // empty 404.
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_[socket] += socket->readAll();
                if (!request_[socket].contains("\r\n\r\n")) return;
                // take() removes the buffer, so the map holds nothing for sockets that have been
                // answered.
                const QString path = QString::fromLatin1(request_.take(socket).split(' ').value(1));
                asked << path;
                socket->write(responses_.value(path,
                                               "HTTP/1.1 404 Not Found\r\n"
                                               "Content-Length: 0\r\n\r\n"));
                socket->disconnectFromHost();
            });
            // The socket is the context of both connections, so they end when it is deleted after
            // disconnecting.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    QTcpServer server_;
    QMap<QString, QByteArray> responses_;
    QMap<QTcpSocket*, QByteArray> request_;
};

struct Fetched {
    QUrl location;
    QString title;
};

// The spy exists before navigate() so a signal sent at once is not missed. A fetch that never
// signals within 10 s records a failure and returns an empty location and title. More than one
// signal for one navigation also fails.
Fetched fetch(NetworkVersionPageFetcher& fetcher, const QUrl& url) {
    QSignalSpy spy(&fetcher, &VersionPageFetcher::downloadComplete);
    fetcher.navigate(url);
    if (!spy.wait(10000)) {
        ADD_FAILURE() << "the fetch never ended";
        return {};
    }
    EXPECT_EQ(spy.count(), 1);
    return {spy[0][0].toUrl(), spy[0][1].toString()};
}

TEST(VersionPageOverHttp, TheTitleAndWhereTheFetchEnded) {
    LocalWebHost host;
    // The title sits before 200 KiB of filler; late puts kMaxPageBytes of spaces first, so its
    // title starts past the reading limit.
    QByteArray big = "<html><head><title>2099.0001.0001</title></head><body>";
    big += QByteArray(200 * 1024, 'x');
    QByteArray late = "<html><body>" + QByteArray(NetworkVersionPageFetcher::kMaxPageBytes, ' ');
    late += "<title>2099.0001.0001</title>";
    // Mixed-case tags with an attribute; the expected title keeps its newlines and spaces, so the
    // fetcher does not trim.
    host.page("/QZN/QZN.ver", "<HTML><Head><TITLE lang=en>\n 2099.0001.0001\n</TITLE>");
    host.page("/big", big);
    host.page("/late", late);
    host.page("/missing", "<title>Not Found</title>", 404);
    host.page("/portal", "<title>Sign in</title>");
    host.redirect("/moved", host.address() + "/QZN/QZN.ver");
    host.redirect("/elsewhere", "ftp://127.0.0.1/QZN/QZN.ver");

    NetworkVersionPageFetcher fetcher(host.address());
    EXPECT_EQ(fetcher.updateAddress(), host.address());
    const struct {
        const char* path;
        const char* endsAt;  // empty: the fetch brought nothing
        const char* title;
    } cases[] = {
        {"/QZN/QZN.ver", "/QZN/QZN.ver", "\n 2099.0001.0001\n"},
        {"/moved", "/QZN/QZN.ver", "\n 2099.0001.0001\n"},
        {"/portal", "/portal", "Sign in"},
        {"/missing", "", ""},
        {"/elsewhere", "", ""},
        // A page longer than the reading limit is cut; a title past it is not seen.
        {"/big", "/big", "2099.0001.0001"},
        {"/late", "/late", ""},
    };
    // An empty endsAt means the expected location is an empty QUrl, not the host's root.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Fetched f = fetch(fetcher, host.url(c.path));
        EXPECT_EQ(f.location, *c.endsAt ? host.url(c.endsAt) : QUrl());
        EXPECT_EQ(f.title, QString::fromUtf8(c.title));
    }
}

// Binding and then closing a server leaves a loopback port with no listener, so the connection is
// refused and the fetch still signals once with nothing.
TEST(VersionPageOverHttp, AHostThatDoesNotAnswerBringsNothing) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString address = "http://127.0.0.1:" + QString::number(port);
    NetworkVersionPageFetcher fetcher(address);
    const Fetched f = fetch(fetcher, QUrl(address + "/QZN/QZN.ver"));
    EXPECT_TRUE(f.location.isEmpty());
    EXPECT_TRUE(f.title.isEmpty());
}

// With the variable unset the build's address is used; set to an empty string it still overrides,
// giving an empty address.
TEST(VersionPageOverHttp, TheEnvironmentOverridesTheBuildsUpdateAddress) {
    ScopedEnv updateUrl("QZN_UPDATE_URL");
    updateUrl.unset();
    EXPECT_EQ(configuredUpdateAddress(), QString::fromUtf8(build::kUpdateUrl));
    updateUrl.set("http://127.0.0.1:8080");
    EXPECT_EQ(configuredUpdateAddress(), "http://127.0.0.1:8080");
    updateUrl.set("");
    EXPECT_EQ(configuredUpdateAddress(), "");
}

// The whole way: the first activation fetches the page from the host over HTTP, and its
// title is offered.
class UpdateCheckOverHttp : public LivingWindow {};

// The real fetcher replaces the test platform's version page. Ok answers the format-change notice
// and No the offer, so nothing is launched. Waiting for both boxes shows the whole path through
// the host completed, and the host was asked exactly once.
TEST_F(UpdateCheckOverHttp, TheFirstActivationFetchesThePageAndOffersItsVersion) {
    LocalWebHost host;
    host.page("/QZN/QZN.ver", "<html><head><title>2099.0001.0001</title></head></html>");
    NetworkVersionPageFetcher fetcher(host.address());
    tp.platform.versionPage = &fetcher;
    tp.messageBox.answerAll({MsgAnswerCode::Ok, MsgAnswerCode::No});
    load();
    showActive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tp.messageBox.shown().size() == 2; }, 10000));
    EXPECT_EQ(host.asked, QStringList{"/QZN/QZN.ver"});
    EXPECT_EQ(boxTitles(), (QStringList{"FORMAT CHANGE", "VERSION 2099.0001.0001 AVAILABLE"}));
    EXPECT_TRUE(tp.launcher.started.empty());
}

}  // namespace
}  // namespace qzn::test
