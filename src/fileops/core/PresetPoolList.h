#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The list of the Preset Pool's files that File > Print Preset Pool writes.
namespace qzn::presetpool {

inline const QString kListFileName = QStringLiteral("ListOfPresets.txt");

// The names the list holds: every name but those ending in "TXT" (any letter case), in
// ascending order by character code over the whole name.
QStringList listedNames(const QStringList& folderFiles);

// The file's bytes: each name between double quotes, one a line, lines ended by CR LF, in
// Windows-1252 (one "?" for each character the code page lacks). No names give no bytes.
QByteArray listFileBytes(const QStringList& names);

}  // namespace qzn::presetpool
