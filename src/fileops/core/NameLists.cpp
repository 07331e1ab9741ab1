#include "fileops/core/NameLists.h"

#include <algorithm>

#include "platform/files/core/FileLister.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn::namelists {

QStringList presetExtensions() { return {"SPG", "APG", "EPG"}; }
QStringList recordingExtensions() { return {"SMR", "AMR", "EMR"}; }

QStringList folderNameList(const QString& folder, const QStringList& extensions) {
    QStringList names;
    // A name that is no text names no file the program could copy; Restore tells of those
    // by its own listing.
    QList<QByteArray> unnamable;
    // One listing for all the extensions: a backup folder of thousands of files is read once,
    // not once an extension.
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    try {
        names = FileLister::files(folder, ListPattern::anyOf(patterns), unnamable);
    } catch (const RuntimeError&) {
        names.clear();  // a folder that cannot be read holds no names
    }
    // Ordered by the names' characters; distinct names never compare equal, so any sort gives
    // the one order, and this one does not grow with the square of the count.
    std::sort(names.begin(), names.end());
    names.prepend(QString());
    return names;
}

}  // namespace qzn::namelists
