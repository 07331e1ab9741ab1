/*
 * Lists a folder's plain files by extension, one extension after another, then sorts them together
 * and puts an empty entry first.
 */
#include "fileops/NameLists.h"

#include "fileops/SortPlan.h"
#include "platform/WinListing.h"

namespace qzn::namelists {

QStringList presetExtensions() { return {"SPG", "APG", "EPG"}; }
QStringList recordingExtensions() { return {"SMR", "AMR", "EMR"}; }

QStringList folderNameList(const QString& folder, const QStringList& extensions) {
    QStringList names;
    for (const QString& extension : extensions)
        names << listMatching(folder + QStringLiteral("/*.") + extension, ListKind::PlainFiles);
    sortplan::exchangeSort(names);
    // Callers that want only the names skip this entry with mid(1), as the restore run does.
    names.prepend(QString());
    return names;
}

}  // namespace qzn::namelists
