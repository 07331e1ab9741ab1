#pragma once

#include <QString>
#include <QStringList>

#include "platform/files/core/FileSystem.h"

namespace qzn::installer {

// True when `inner` is `outer` or lies below it (paths cleaned, compared as written).
bool sameOrInside(const QString& inner, const QString& outer);

// `path` with the links of its existing part followed: that part's real path, then the
// levels still missing. Empty when the existing part cannot be resolved.
QString resolvedFolder(const QString& path);

// Why the folder `chosen` cannot take the installation; empty when it can. It is absolute,
// free of control characters and itself no link; once the links above it are followed
// (`resolved`, the folder to use), it is outside each of `keepOut` and no ancestor of them,
// and new or empty unless it is `recorded` (the installation being replaced).
QString installFolderProblem(const QString& chosen, const QStringList& keepOut,
                             const QString& recorded, FileSystem& fs, QString* resolved = nullptr);

// Whether the package folder may go once the installation is done: only when it holds
// nothing but the installer's own file, and never "/", the home folder, one of the user's
// XDG folders, a mount point, or an ancestor of one of `inUse`.
bool mayRemovePackageFolder(const QString& folder, const QString& installerName,
                            const QStringList& userFolders, const QStringList& inUse,
                            FileSystem& fs);

}  // namespace qzn::installer
