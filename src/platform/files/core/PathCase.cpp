#include "platform/files/core/PathCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QStringList>

#include "platform/files/core/NativeName.h"

namespace qzn {

namespace {

bool entryExists(const QString& path) {
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

// The entry of `folder` equal to `name` without regard to case; empty when none is.
QString caseInsensitiveEntry(const QString& folder, const QString& name) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return QString();
    QString found;
    while (const dirent* e = ::readdir(dir)) {
        const QString entry = QFile::decodeName(e->d_name);
        if (entry == QLatin1String(".") || entry == QLatin1String("..")) continue;
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        // readdir's order differs between runs and file systems; byte order does not.
        if (found.isEmpty() || QFile::encodeName(entry) < QFile::encodeName(found)) found = entry;
    }
    ::closedir(dir);
    return found;
}

}  // namespace

QString resolveExistingCase(const QString& path) {
    const QStringList parts = path.split(u'/');
    const bool absolute = path.startsWith(u'/');
    // An absolute path's first part is the empty text before its leading slash.
    qsizetype i = absolute ? 1 : 0;
    QString resolved;
    auto within = [&](const QString& name) {
        if (absolute || i > 0) return resolved + u'/' + name;
        return name;
    };
    for (; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            resolved = within(part);
            continue;
        }
        const QString exact = within(part);
        if (entryExists(exact)) {
            resolved = exact;
            continue;
        }
        const QString folder =
            resolved.isEmpty() ? (absolute ? QStringLiteral("/") : QStringLiteral(".")) : resolved;
        const QString found = caseInsensitiveEntry(folder, part);
        if (found.isEmpty()) break;
        resolved = within(found);
    }
    for (; i < parts.size(); ++i) resolved = within(parts.at(i));
    return resolved;
}

}  // namespace qzn
