#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "fileops/core/SortPlan.h"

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

    // The text ends with a checksum over all that comes before it.
    QByteArray toText() const;
    // The text is input: empty unless it is whole (its checksum matches), every name in it is
    // one plain entry name of a folder, and its stage and rows agree with each other.
    static std::optional<SortJournal> fromText(const QByteArray& text);
    // `body` with the checksum line that closes a journal's text.
    static QByteArray sealed(const QByteArray& body);

    // Whether a save waits until the journal is on the disk, or leaves it to a write-out of the
    // disk that the caller makes before anything relies on the journal.
    enum class Flush { Now, Later };

    // Writes the journal to `path` through a temporary; a failure throws RuntimeError. The old
    // journal stays whole until the new one takes its name.
    void save(const QString& path, Flush flush = Flush::Now) const;
    // The name of the temporary a save with Flush::Later writes first; a run ended in between
    // leaves it behind.
    static QString pendingPath(const QString& path);
    // Empty when there is no journal at `path`, or none fromText accepts.
    static std::optional<SortJournal> load(const QString& path);
};

// A name that stands for one entry of a folder and for nothing else: not empty, not "." or
// "..", and free of "/", "\", NUL and other control characters.
bool isPlainEntryName(const QString& name);

// The file name of the journal inside the work folder. It cannot clash with a work name:
// those end in a point and a three-letter type key.
inline const QString kSortJournalName = QStringLiteral("sort-journal.txt");

}  // namespace qzn
