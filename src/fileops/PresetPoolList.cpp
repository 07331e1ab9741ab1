/*
 * Gives the sorted names a list shows, leaving out names ending in TXT, and the bytes of a file
 * listing them.
 */
#include "fileops/PresetPoolList.h"

#include "fileops/SortPlan.h"
#include "platform/Cp1252.h"

namespace qzn::presetpool {

QStringList listedNames(const QStringList& folderFiles) {
    QStringList names;
    for (const QString& name : folderFiles)
        if (name.right(3).toUpper() != QLatin1String("TXT")) names << name;
    sortplan::exchangeSort(names);
    return names;
}

QByteArray listFileBytes(const QStringList& names) {
    QByteArray bytes;
    // Each name becomes Windows-1252 bytes in double quotes, ended by CR LF.
    for (const QString& name : names) bytes += '"' + cp1252::encode(name) + "\"\r\n";
    return bytes;
}

}  // namespace qzn::presetpool
