/*
 * Builds and reads the update check. A configured text is cut down to a URL holding only a scheme
 * and a host, and the version page's address is placed on that host. When a download ends, its
 * location and title are judged into a newer version or nothing. Because onHost keeps only the
 * host part of a URL, every page asked for lies on the configured host.
 */
#include "shell/core/VersionPage.h"

namespace qzn {

namespace {

const QString kVersionPath = QStringLiteral("/QZN/QZN.ver");
// The page that stands for "nothing to report".
const QString kIgnoredPath = QStringLiteral("/QZN/clear.nav");

QUrl onHost(const QUrl& host, const QString& path) {
    QUrl url = host;
    url.setPath(path);
    return url;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<QUrl> updateHostUrl(const QString& configured) {
    const QString text = configured.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
    QUrl host;
    host.setScheme(scheme);
    host.setHost(url.host());
    // port() gives -1 when the text named no port, and that leaves the port unset here as well.
    host.setPort(url.port());
    return host;
}

QUrl versionPageUrl(const QUrl& host) { return onHost(host, kVersionPath); }

bool isVersionText(const QString& text) {
    // With a fixed width and fixed point positions, and a programVersion of the same form, the
    // string comparison in announcedVersion orders versions as numbers do: 0001.0002.0003 <
    // 0001.0010.0000.
    if (text.size() != 14) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool point = i == 4 || i == 9;
        if (point ? text.at(i) != u'.' : !isAsciiDigit(text.at(i))) return false;
    }
    return true;
}

std::optional<QString> announcedVersion(const QUrl& location, const QString& title,
                                        const QUrl& host, const QString& programVersion) {
    // A download that ended nowhere reports an empty location, or an address with a scheme and
    // nothing else.
    if (location.isEmpty() || location.toString() == QLatin1String("http:///")) return std::nullopt;
    // The ignored page is known by its place on the host, whichever scheme or port reached
    // it: taking too much for it only ever keeps an offer back.
    if (location.host().compare(host.host(), Qt::CaseInsensitive) == 0 &&
        location.path() == kIgnoredPath)
        return std::nullopt;
    const QString version = title.trimmed();
    if (!isVersionText(version) || !(programVersion < version)) return std::nullopt;
    return version;
}

}  // namespace qzn
