#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "fileops/core/FreeNames.h"
#include "fileops/core/OrganNames.h"

// The copy engine's choice of a name for each file it copies, apart from the copying, so
// that every naming rule can be checked against a list of folder entries.
namespace qzn::organnames {

enum class CopyDirection {
    Right,       // to the stick: presets and recordings get organ numbers
    Left,        // to the computer: organ files get their stored names
    Diff,        // between two computer folders: organ-numbered files get their stored names
    SameFolder,  // a duplicate beside the source
};

enum class FileKind {
    Pset,   // an organ preset name
    Song,   // an organ recording name
    Name,   // a computer name of a preset or recording (".SPG", ".AMR", ...)
    Other,  // anything else
};

struct ClassifiedFile {
    FileKind kind;
    const OrganForm* form;  // set for Pset and Song
    int ownNumber;          // the organ number of Pset and Song
    NameParts parts;        // the name split at its last point
    QString extension;      // upper-cased
};

ClassifiedFile classifyForCopy(const QString& fileName);

// What runs on from file to file through one copy.
struct CopyRunState {
    int RunningNumber = 0;
    int DuplicateCount = 0;
};

enum class PassOverReason {
    // An ".LPG" or ".LMR" file without an organ name: S and A share these extensions, so
    // its series, and with it the name on the other side, cannot be told.
    SeriesUnknown,
};

struct NamingDecision {
    std::optional<QString> targetName;                      // none: the file is passed over
    PassOverReason reason = PassOverReason::SeriesUnknown;  // why, when passed over
    bool beyondOrganRange = false;  // an organ number the organ does not list
};

// Gives the stored name of the source (read from its content); asked only when needed.
using StoredNameReader = std::function<QString()>;

// The name the file copied into a folder with `targetEntries` gets, advancing the run's
// numbers as the engine counts them. `NumberSeq` 1 continues the numbering from file to
// file; any other value restarts it. Every file advances the running number, also one
// that is passed over.
NamingDecision decideCopyName(CopyDirection direction, const QString& sourceName,
                              const StoredNameReader& storedName, const EntryNames& targetEntries,
                              int NumberSeq, CopyRunState& state);

}  // namespace qzn::organnames
