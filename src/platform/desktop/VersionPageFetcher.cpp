/*
 * Turns fetches of the version page into downloadComplete signals. On the first navigate the
 * module's factory is looked up and called, and the module's done callback is routed through
 * finish, which reduces the page to its first title. Without the module each navigate still ends
 * with one empty signal, posted to the event loop.
 */
#include "platform/desktop/VersionPageFetcher.h"

#include <QTimer>

#include "config/BuildConfig.h"
#include "platform/desktop/ProgramModule.h"
#include "platform/text/core/PageTitle.h"

namespace qzn {

QString configuredUpdateAddress() {
    // A variable that is set but empty still wins over the build's address, so an empty value
    // turns the check off.
    if (qEnvironmentVariableIsSet("QZN_UPDATE_URL")) return qEnvironmentVariable("QZN_UPDATE_URL");
    return QString::fromUtf8(build::kUpdateUrl);
}

NetworkVersionPageFetcher::NetworkVersionPageFetcher(QString updateAddress, QObject* parent)
    : VersionPageFetcher(parent), address_(std::move(updateAddress)) {}

NetworkVersionPageFetcher::~NetworkVersionPageFetcher() = default;

void NetworkVersionPageFetcher::navigate(const QUrl& url) {
    if (!download_) {
        // Static, so the symbol is looked up once per process, shared by every fetcher; a null
        // result stays null, and every later navigate takes the posted failure.
        static const auto make = reinterpret_cast<MakePageDownload>(resolveProgramModule(
            QLatin1String(kPageDownloadModuleFileName), kMakePageDownloadSymbol));
        if (make)
            download_.reset(make([this](bool ok, const QUrl& location, const QByteArray& page) {
                finish(ok, location, page);
            }));
    }
    if (download_) return download_->fetch(url);
    // Ends as a fetch that got no answer does: later, never within the call.
    QTimer::singleShot(0, this, [this] { finish(false, QUrl(), QByteArray()); });
}

void NetworkVersionPageFetcher::finish(bool ok, const QUrl& location, const QByteArray& page) {
    if (ok)
        emit downloadComplete(location, firstPageTitle(page));
    else
        emit downloadComplete(QUrl(), QString());
}

}  // namespace qzn
