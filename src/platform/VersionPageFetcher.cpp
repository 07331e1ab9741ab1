#include "platform/VersionPageFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "config/BuildConfig.h"
#include "platform/PageTitle.h"

namespace qzn {

namespace {

// A host that stops sending is given up after this long without data, and any fetch
// after this long in all, so that a slow trickle cannot hold it either.
constexpr int kIdleTimeoutMs = 15000;
constexpr int kWholeFetchTimeoutMs = 30000;
constexpr int kMaxRedirects = 5;

bool isSuccess(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

}  // namespace

QString configuredUpdateAddress() {
    if (qEnvironmentVariableIsSet("QZN_UPDATE_URL")) return qEnvironmentVariable("QZN_UPDATE_URL");
    return QString::fromUtf8(build::kUpdateUrl);
}

NetworkVersionPageFetcher::NetworkVersionPageFetcher(QString updateAddress, QObject* parent)
    : VersionPageFetcher(parent), address_(std::move(updateAddress)) {}

NetworkVersionPageFetcher::~NetworkVersionPageFetcher() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void NetworkVersionPageFetcher::navigate(const QUrl& url) {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    // Made at the first fetch: start-up never waits for the network stack.
    if (!network_) network_ = new QNetworkAccessManager(this);
    page_.clear();
    pageComplete_ = false;

    QNetworkRequest request(url);
    // A redirect may keep its scheme or move to https, never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kIdleTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_->get(request);
    reply->setReadBufferSize(kMaxPageBytes);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, &NetworkVersionPageFetcher::readSome);
    connect(reply, &QNetworkReply::finished, this, &NetworkVersionPageFetcher::finish);
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(kWholeFetchTimeoutMs);
}

void NetworkVersionPageFetcher::readSome() {
    if (!reply_ || pageComplete_) return;
    page_ += reply_->read(kMaxPageBytes - page_.size());
    if (page_.size() >= kMaxPageBytes) {
        // Enough read: the rest of the page is never fetched.
        pageComplete_ = true;
        QNetworkReply* reply = reply_;
        QTimer::singleShot(0, this, [this, reply] {
            if (reply_ == reply) finish();
        });
    }
}

void NetworkVersionPageFetcher::finish() {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_.clear();
    reply->disconnect(this);
    const bool cutShort = pageComplete_;
    if (!cutShort) page_ += reply->read(kMaxPageBytes - page_.size());
    const bool ok = isSuccess(*reply) && (cutShort || reply->error() == QNetworkReply::NoError);
    const QUrl location = reply->url();
    if (reply->isRunning()) reply->abort();
    reply->deleteLater();
    if (ok)
        emit downloadComplete(location, firstPageTitle(page_));
    else
        emit downloadComplete(QUrl(), QString());
    page_.clear();
}

}  // namespace qzn
