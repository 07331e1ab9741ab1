#pragma once

#include <QString>
#include <QStringList>

#include "platform/FileSystem.h"

namespace qzn::installer {

// True when `inner` is `outer` or lies below it (paths cleaned, compared as written).
bool sameOrInside(const QString& inner, const QString& outer);

// Why `folder` cannot take the installation; empty when it can. It is absolute, free of
// control characters, reached without a link, outside each of `keepOut` and no ancestor
// of them, and new or empty unless it is `recorded` (the installation being replaced).
QString installFolderProblem(const QString& folder, const QStringList& keepOut,
                             const QString& recorded, FileSystem& fs);

// Whether the package folder may go once the installation is done: only when it holds
// nothing but the installer's own file, and never "/", the home folder, one of the user's
// XDG folders, a mount point, or an ancestor of one of `inUse`.
bool mayRemovePackageFolder(const QString& folder, const QString& installerName,
                            const QStringList& userFolders, const QStringList& inUse,
                            FileSystem& fs);

}  // namespace qzn::installer
