#pragma once

#include <sys/types.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The alphabetical sort of the organ folder worked out without touching the disk: which
// file gets which numbered name, and the names every step of the renaming passes through.
namespace qzn::sortplan {

// The first character of a file name and its last two ("APSET007.LPG" gives "APG"), as
// written.
QString typeKey(const QString& name);

// The order the organ has always put its files in: for each row i, every later row j whose
// key is smaller is exchanged with row i at once. Equal keys are never exchanged with each
// other, yet exchanges with other rows can reorder them, so this exact loop decides which
// of two equal keys comes first. Gives the positions of `keys` in the sorted order;
// `eachRow` hears each outer row (0-based) as the loop reaches it.
std::vector<qsizetype> exchangeOrder(const QStringList& keys,
                                     const std::function<void(qsizetype row)>& eachRow = {});

// Sorts `entries` by the same loop.
void exchangeSort(QStringList& entries);

// One file the listing of the organ folder found, with its sort key (its stored name made
// file-safe).
struct ListedFile {
    QString name;
    QString key;
};

// Tells one file from another that took its name: the file system's device and entry number,
// with the size and the modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;  // -1: not yet known
    qint64 modifiedNs = 0;

    bool known() const { return size >= 0; }
    bool operator==(const FileIdentity&) const = default;
};

struct SortRow {
    QString oldName;
    QString key;
    // The name of its safety copy in the work folder: key, ".", type key, with " (n)" in
    // front of the point when another row already has that name.
    QString workName;
    // The numbered name it ends under; empty for a file of none of the organ's six forms,
    // which keeps its name.
    QString newName;
    // The name it passes through on the stick while the numbered names are handed out.
    QString tempName;
    // The file the row renames, as it was when its safety copy was made.
    FileIdentity file = {};

    bool moves() const { return !newName.isEmpty() && newName != oldName; }
};

struct SortPlan {
    // In sorted order.
    std::vector<SortRow> rows;
    // New names that another entry of the folder (one the sort does not rename: a hidden
    // file, a folder, a file of another kind) already bears. The sort must not start.
    QStringList blockedNames;

    int movingCount() const;
};

// The plan for the files `listed`, in the order the organ folder's listing gave them (the
// presets' pattern first, then the recordings'); `folderEntries` are every entry of the
// organ folder, hidden ones included. `eachSortRow` as for exchangeOrder.
SortPlan makeSortPlan(const std::vector<ListedFile>& listed, const QStringList& folderEntries,
                      const std::function<void(qsizetype row)>& eachSortRow = {});

}  // namespace qzn::sortplan

namespace qzn::sortplan {

// The lowest-numbered name of the same organ form as `organName` that no name in
// `takenFolded` (case-folded) bears; empty when `organName` is of none of the six forms.
QString freeOrganName(const QString& organName, const QSet<QString>& takenFolded);

// `part` of `whole` as a whole percentage ("0%" format), a half rounded up; "0%" for an
// empty whole.
QString percentText(qint64 part, qint64 whole);

}  // namespace qzn::sortplan
