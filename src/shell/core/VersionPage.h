#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace qzn {

// The maker's web host as configured: scheme and host (and port) alone. Nothing else is
// taken, so a configured text can never point the check at a path or carry a login;
// empty, malformed or of another scheme, it gives nothing and the check is off.
std::optional<QUrl> updateHostUrl(const QString& configured);

// The page on the update host whose title names the newest version.
QUrl versionPageUrl(const QUrl& host);

// Four digits, a point, four digits, a point, four digits: the form of the program's
// version text, and the only title that can name a version.
bool isVersionText(const QString& text);

// What a completed download of the version page announces: the newer version's text, or
// nothing for a page that ended nowhere, on the ignored page, or whose title is no version
// or no newer one than `programVersion`.
std::optional<QString> announcedVersion(const QUrl& location, const QString& title,
                                        const QUrl& host, const QString& programVersion);

}  // namespace qzn
