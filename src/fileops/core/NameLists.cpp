#include "fileops/core/NameLists.h"

#include "fileops/core/SortPlan.h"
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
    try {
        for (const QString& extension : extensions)
            names << FileLister::files(folder, ListPattern(QStringLiteral("*.") + extension),
                                       unnamable);
    } catch (const RuntimeError&) {
        names.clear();  // a folder that cannot be read holds no names
    }
    sortplan::exchangeSort(names);
    names.prepend(QString());
    return names;
}

}  // namespace qzn::namelists
