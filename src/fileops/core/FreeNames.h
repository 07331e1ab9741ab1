#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "fileops/core/OrganNames.h"

// Free names in a folder whose entries are given as a list, so that the searches are
// decided without touching the disk. The stick is FAT and the computer side must stay
// copyable to it, so a name counts as taken when any entry equals it without regard to
// letter case, whatever kind of entry it is.
namespace qzn::organnames {

// A name split at its last point: "notes.text" is "notes" and "text", "Mr. Piano.SPG" is
// "Mr. Piano" and "SPG"; "README" has no point and keeps its whole name as the stem.
struct NameParts {
    QString stem;
    QString extension;  // as written, without the point
    bool hasPoint = false;
};

NameParts splitAtLastPoint(const QString& name);
// The parts joined again: stem, then the point and the extension when there is one.
QString joinName(const NameParts& parts);
// The name with its extension upper-cased, as other files travel ("song.mp3" -> "song.MP3").
QString withUpperExtension(const QString& name);
// The clash form "stem (n).extension" ("Grand Piano (1).SPG", "README (2)").
QString clashName(const NameParts& parts, int number);

// The entry names of one folder.
class EntryNames {
public:
    EntryNames() = default;
    explicit EntryNames(const QStringList& names);

    bool taken(const QString& name) const;
    // A name just placed in the folder.
    void add(const QString& name);

private:
    QSet<QString> folded_;
};

struct FreeName {
    QString name;
    int runningNumber;  // where the search left the running number
    int takenCount;     // taken candidates met on the way
};

// The first free organ number at or above `runningNumber`; the running number is left at
// the number taken. No upper bound: the organ's range is not the folder's.
FreeName firstFreeOrganName(const OrganForm& form, int runningNumber, const EntryNames& entries);

// When the clash number rises relative to building the candidate from it.
enum class SuffixStep {
    UseThenRaise,  // first suffix is the running number itself
    RaiseThenUse,  // first suffix is one above it
};

// Tries `plainName` first, then the clash forms of `parts` numbered from the running
// number, until one is free.
FreeName firstFreeClashName(const QString& plainName, const NameParts& parts, int runningNumber,
                            SuffixStep step, const EntryNames& entries);

}  // namespace qzn::organnames
