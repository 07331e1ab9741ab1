#include "fileops/core/SortPlan.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <utility>

#include "fileops/core/OrganNames.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn::sortplan {

namespace {

using organnames::OrganForm;

QString folded(const QString& name) { return name.toCaseFolded(); }

// The organ's six forms, read without regard to letter case: the organ itself writes upper
// case, but a FAT stick can hand out any spelling.
const OrganForm* organFormOf(const QString& name) {
    const auto parsed = organnames::parseOrganFileName(name.toUpper());
    return parsed ? parsed->form : nullptr;
}

// Work names are file names on the computer: control characters and the characters Windows
// forbids are mapped, and a name taken by an earlier row gets the clash number.
QString uniqueWorkName(const ListedFile& file, QSet<QString>& taken) {
    const QString stem = organfile::fileSafeName(file.key);
    const QString tail = u'.' + typeKey(file.name);
    QString candidate = stem + tail;
    for (int n = 1; taken.contains(folded(candidate)); ++n)
        candidate = stem + QStringLiteral(" (") + QString::number(n) + u')' + tail;
    taken.insert(folded(candidate));
    return candidate;
}

// Names that exist nowhere in the folder, in the 8.3 form a FAT stick stores without a long
// name entry.
class TempNames {
public:
    explicit TempNames(const QSet<QString>& taken) : taken_(taken) {}
    QString next() {
        QString name;
        do name = QStringLiteral("~QS%1.TMP").arg(++counter_, 5, 10, QLatin1Char('0'));
        while (taken_.contains(folded(name)));
        return name;
    }

private:
    const QSet<QString>& taken_;
    int counter_ = 0;
};

}  // namespace

QString typeKey(const QString& name) { return name.left(1) + name.right(2); }

std::vector<qsizetype> exchangeOrder(const QStringList& keys,
                                     const std::function<void(qsizetype row)>& eachRow) {
    std::vector<qsizetype> order(static_cast<size_t>(keys.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The exchanges depend only on which key is greater, so the loop compares each key's rank
    // among the keys instead of the text: the same order, at a fraction of the cost.
    std::vector<qsizetype> byKey = order;
    std::sort(byKey.begin(), byKey.end(),
              [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    std::vector<qsizetype> rank(order.size());
    for (size_t at = 1; at < byKey.size(); ++at)
        rank[static_cast<size_t>(byKey[at])] = rank[static_cast<size_t>(byKey[at - 1])] +
                                               (keys[byKey[at - 1]] < keys[byKey[at]] ? 1 : 0);
    const qsizetype n = keys.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (eachRow) eachRow(i);
        for (qsizetype j = i + 1; j < n; ++j) {
            qsizetype& a = order[static_cast<size_t>(i)];
            qsizetype& b = order[static_cast<size_t>(j)];
            if (rank[static_cast<size_t>(a)] > rank[static_cast<size_t>(b)]) std::swap(a, b);
        }
    }
    return order;
}

void exchangeSort(QStringList& entries) {
    const std::vector<qsizetype> order = exchangeOrder(entries);
    QStringList sorted;
    sorted.reserve(entries.size());
    for (qsizetype at : order) sorted << entries[at];
    entries = std::move(sorted);
}

int SortPlan::movingCount() const {
    int count = 0;
    for (const SortRow& row : rows) count += row.moves() ? 1 : 0;
    return count;
}

SortPlan makeSortPlan(const std::vector<ListedFile>& listed, const QStringList& folderEntries,
                      const std::function<void(qsizetype row)>& eachSortRow) {
    // Work names are given in the order the files were found, as the files reach the work
    // folder in that order.
    QSet<QString> workTaken;
    QStringList keys;
    std::vector<SortRow> found;
    found.reserve(listed.size());
    for (const ListedFile& file : listed) {
        keys << file.key;
        found.push_back(SortRow{file.name, file.key, uniqueWorkName(file, workTaken), {}, {}});
    }

    SortPlan plan;
    for (qsizetype at : exchangeOrder(keys, eachSortRow))
        plan.rows.push_back(found[static_cast<size_t>(at)]);

    // Each of the six forms counts from 1 in the sorted order.
    QHash<const OrganForm*, int> counters;
    for (SortRow& row : plan.rows)
        if (const OrganForm* form = organFormOf(row.oldName))
            row.newName = organnames::organFileName(*form, ++counters[form]);

    QSet<QString> allEntries;
    for (const QString& entry : folderEntries) allEntries.insert(folded(entry));
    // What stays in the folder while the numbered names are handed out.
    QSet<QString> staying = allEntries;
    for (const SortRow& row : plan.rows)
        if (row.moves()) staying.remove(folded(row.oldName));
    TempNames temps(allEntries);
    for (SortRow& row : plan.rows) {
        if (!row.moves()) continue;
        row.tempName = temps.next();
        if (staying.contains(folded(row.newName))) plan.blockedNames << row.newName;
    }
    return plan;
}

}  // namespace qzn::sortplan

namespace qzn::sortplan {

QString freeOrganName(const QString& organName, const QSet<QString>& takenFolded) {
    const OrganForm* form = organFormOf(organName);
    if (!form) return {};
    for (int number = 1; number < organnames::kLargestOrganNumber; ++number) {
        const QString name = organnames::organFileName(*form, number);
        if (!takenFolded.contains(folded(name))) return name;
    }
    return {};
}

QString percentText(qint64 part, qint64 whole) {
    if (whole <= 0) return QStringLiteral("0%");
    return QString::number((200 * part + whole) / (2 * whole)) + u'%';
}

}  // namespace qzn::sortplan
