// The version page module: built as a module of its own (see src/CMakeLists.txt), never
// linked into the program.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/desktop/VersionPageFetcherModule.h"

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

// One fetch at a time over HTTP(S), as the main window's browser once navigated.
class HttpPageDownload final : public QObject, public PageDownload {
public:
    explicit HttpPageDownload(Done done) : done_(std::move(done)) {}

    ~HttpPageDownload() override { giveUp(); }

    void fetch(const QUrl& url) override {
        giveUp();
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
        QNetworkReply* reply = network_.get(request);
        reply->setReadBufferSize(kMaxPageBytes);
        reply_ = reply;
        connect(reply, &QNetworkReply::readyRead, this, &HttpPageDownload::readSome);
        connect(reply, &QNetworkReply::finished, this, &HttpPageDownload::finish);
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline->start(kWholeFetchTimeoutMs);
    }

private:
    void giveUp() {
        if (!reply_) return;
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_.clear();
    }

    void readSome() {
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

    void finish() {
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
        const QByteArray page = std::exchange(page_, QByteArray());
        done_(ok, ok ? location : QUrl(), ok ? page : QByteArray());
    }

    Done done_;
    // Made with the download, at the first fetch: start-up never waits for the network stack.
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QByteArray page_;
    bool pageComplete_ = false;
};

}  // namespace
}  // namespace qzn

extern "C" Q_DECL_EXPORT qzn::PageDownload* qzn_make_page_download(qzn::PageDownload::Done done) {
    return new qzn::HttpPageDownload(std::move(done));
}
