#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "fileops/core/RecycleNames.h"
#include "platform/files/core/FileSystem.h"

namespace qzn {

// The program's own recycle bin: the folder below the documents folder whose name starts
// with a no-break space, so that it sorts ahead of the user's folders.
QString ownBinFolder(const QString& documentsFolder);

// How a caller takes part in a move into the own bin.
struct BinMoveHooks {
    // Runs one step that may fail with a RuntimeError: true when it completed, false when
    // the caller chose to go on without it (the file concerned is then kept). It may repeat
    // the step, or throw to stop the move altogether. Without it a failure keeps the file.
    std::function<bool(const std::function<void()>&)> step;
    // Runs before each source is copied, with its 0-based place in the list: progress, and
    // the events that may arrive meanwhile.
    std::function<void(qsizetype index, const QString& source)> beforeEach;
    // False once the sources' folder can no longer be reached (a stick pulled out): the
    // files not yet moved are kept with that reason and the move ends.
    std::function<bool()> sourcesReachable;
    // The cheap look before each source, where the whole one above costs too much to take
    // for every file: that one then runs once a batch and after a failure.
    std::function<bool()> sourcesStill;
};

struct BinMoveOutcome {
    // Each source moved and the name it has in the bin.
    std::vector<std::pair<QString, QString>> moved;
    std::vector<recycle::KeptFile> kept;
    bool sourcesGone = false;
};

// Moves the plain files `sources` (full paths, typically on the thumbdrive) into the own
// bin `binFolder`, each under its bin name (recycle::firstFreeBinName against every entry
// of the bin, in any letter case).
//
// A source is removed only once its copy in the bin is complete: the data written out to
// the disk, placed under its bin name without replacing any entry, that name written out as
// well, and the copy found as long as the source. A copy that fails, or whose failure the
// caller passes over, keeps its source and adds it to `kept`; so does a source whose removal
// fails (its copy then stays in the bin as well). No file is ever deleted without such a
// copy, and nothing in the bin is ever replaced. The sources' file system is written out
// before the function returns when anything was removed from it. A copy not placed leaves
// no temporary behind, unless the program ends during it; such a leftover is removed at the
// next move into the bin.
//
// The copies go by batches whose data reaches the disk at once, so a thousand
// small files cost about what copying them, one sync and removing them costs.
// The bin folder is made when it is missing. When a step throws, the move stops there;
// every source not yet removed stays where it was.
BinMoveOutcome moveIntoOwnBin(const QStringList& sources, const QString& binFolder,
                              const BinMoveHooks& hooks, FileSystem& fs);

}  // namespace qzn
