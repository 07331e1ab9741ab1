#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

#include "platform/desktop/VersionPageFetcherModule.h"

namespace qzn {

// Fetches the maker's version page in the background, as the main window's browser once
// did: one navigation at a time, its end reported once.
class VersionPageFetcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The configured update host (scheme and host); empty when no check is wanted.
    virtual QString updateAddress() const = 0;
    // Starts fetching `url`; a fetch still running is given up.
    virtual void navigate(const QUrl& url) = 0;

signals:
    // Where the fetch ended (after redirects) and the page's title; a fetch that brought no
    // page (no answer, a refused redirect, an error status) ends with both empty.
    void downloadComplete(const QUrl& location, const QString& title);
};

// The update host the build names, unless the environment variable QZN_UPDATE_URL is set:
// then that, an empty value turning the check off.
QString configuredUpdateAddress();

// Fetches through the version page module, loaded at the first fetch (see
// VersionPageFetcherModule.h); without the module every fetch ends with no page.
class NetworkVersionPageFetcher : public VersionPageFetcher {
    Q_OBJECT
public:
    // A page is read up to this many bytes; its title must lie within them.
    static constexpr qint64 kMaxPageBytes = PageDownload::kMaxPageBytes;

    explicit NetworkVersionPageFetcher(QString updateAddress, QObject* parent = nullptr);
    ~NetworkVersionPageFetcher() override;

    QString updateAddress() const override { return address_; }
    void navigate(const QUrl& url) override;

private:
    void finish(bool ok, const QUrl& location, const QByteArray& page);

    QString address_;
    std::unique_ptr<PageDownload> download_;
};

}  // namespace qzn
