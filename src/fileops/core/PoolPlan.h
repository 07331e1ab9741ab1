#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "fileops/core/FreeNames.h"

// What the stick's presets and recordings are called in the two pool folders, decided from
// a listing of the organ folder and the names stored inside its files.
namespace qzn::poolplan {

enum class Pool { Presets, Recordings };

// The listing pattern of a pool's files on the stick: "*.?pg" or "*.?mr".
QString stickPattern(Pool pool);

// True for a name of one of the organ's numbered forms of the pool's kind, in any letter
// case ("SUPSET01.LPG", "asong002.lmr"); pictures, films and other names the pattern also
// matches are no pool files.
bool isPoolFile(Pool pool, const QString& name);

// Names the files of one run into one pool. Presets that clash take "_#" and a number that
// runs on over the whole run; recordings append " (n)" to the name tried before, numbered
// from 1 for each file, each candidate tried after a clash counted as a duplicate.
class PoolNamer {
public:
    PoolNamer(Pool pool, organnames::EntryNames taken);
    QString nameFor(const QString& entryName, const QString& storedName);
    void markTaken(const QString& name) { taken_.add(name); }
    int duplicates() const { return duplicates_; }

private:
    Pool pool_;
    organnames::EntryNames taken_;
    int clash_ = 0;
    int duplicates_ = 0;
};

struct PooledCopy {
    QString entryName;
    QString targetName;
};

struct Plan {
    QList<PooledCopy> copies;
    // Files the stick pattern matches that are no organ files; they stay where they are.
    QStringList leftAlone;
    int duplicates = 0;
};

// `listing`: the organ folder's plain files matching the pool's stick pattern, in listing
// order; `poolEntries`: what the pool folder holds.
Plan planPool(Pool pool, const QStringList& listing,
              const std::function<QString(const QString& entryName)>& storedNameOf,
              const organnames::EntryNames& poolEntries);

}  // namespace qzn::poolplan
