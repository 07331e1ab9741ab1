/*
 * Builds the Preset Pool list file. listedNames drops names ending in "TXT" and orders the rest
 * with sortplan's exchange sort. listFileBytes then quotes each name and writes it on its own CR
 * LF line in Windows-1252.
 */
#include "fileops/core/PresetPoolList.h"

#include "fileops/core/SortPlan.h"
#include "platform/text/core/Cp1252.h"

namespace qzn::presetpool {

QStringList listedNames(const QStringList& folderFiles) {
    QStringList names;
    for (const QString& name : folderFiles)
        if (name.right(3).toUpper() != QLatin1String("TXT")) names << name;
    sortplan::exchangeSort(names);
    return names;
}

namespace {

// One character outside the code page is one "?", also where it takes two code units.
QByteArray encodedName(const QString& name) {
    QString oneUnitEach;
    oneUnitEach.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A surrogate pair becomes one "?" before encoding, so it yields one "?" instead of two; a
        // lone surrogate goes to the encoder as it is.
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            oneUnitEach += u'?';
            ++i;
        } else {
            oneUnitEach += name[i];
        }
    }
    return cp1252::encode(oneUnitEach);
}

}  // namespace

QByteArray listFileBytes(const QStringList& names) {
    QByteArray bytes;
    // Every name gets its own CR LF, the last one included.
    for (const QString& name : names) bytes += '"' + encodedName(name) + "\"\r\n";
    return bytes;
}

}  // namespace qzn::presetpool
