#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "fileops/SortPlan.h"

namespace qzn {

// The stick a sort works on, as the scan accepted it.
struct StickIdentity {
    QString drive;
    QString serial;
    QString label;
    QString organFolder;

    // The same stick, wherever it is mounted now.
    bool sameStick(const StickIdentity& other) const {
        return serial == other.serial && label == other.label;
    }
    bool operator==(const StickIdentity&) const = default;
};

// The record a sort keeps in its work folder, so that a run cut short (the stick pulled,
// the program ended) can be completed or undone later. Only the files that change their
// names are recorded. Written whole through a temporary each time its stage changes.
struct SortJournal {
    // Where the run stands. Copying: the stick is untouched, safety copies are being made.
    // Renaming: each file bears its old name or its temporary one. Placing: each file bears
    // its temporary name or its new one.
    enum class Stage { Copying, Renaming, Placing };

    StickIdentity stick;
    Stage stage = Stage::Copying;
    std::vector<sortplan::SortRow> rows;

    QByteArray toText() const;
    // Empty when the text is no journal of this program.
    static std::optional<SortJournal> fromText(const QByteArray& text);

    // Writes the journal to `path` through a temporary; a failure throws RuntimeError.
    void save(const QString& path) const;
    // Empty when there is no readable journal at `path`.
    static std::optional<SortJournal> load(const QString& path);
};

// The file name of the journal inside the work folder. It cannot clash with a work name:
// those end in a point and a three-letter type key.
inline const QString kSortJournalName = QStringLiteral("sort-journal.txt");

}  // namespace qzn
