#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qzn {

// The FAT size mkfs.fat is asked for: 32 for "FAT32"; for "FAT" (FAT12/16 as Windows names
// them) 12 on volumes under 16 MiB, as Windows formats them, and 16 above; 0 for a file
// system that is no FAT.
int fatBitsFor(const QString& fileSystem, qint64 sizeBytes);

// The arguments of mkfs.fat for a volume on `node`; the label stands as one argument, so
// that no character of it can become an option or a file.
QStringList mkfsFatArguments(const QString& fileSystem, const QString& label, const QString& node,
                             qint64 sizeBytes);
// The arguments of fatlabel that write `label` (empty: remove the label) on `node`.
QStringList fatlabelArguments(const QString& node, const QString& label);

// The options of UDisks2's Block.Format for a FAT volume: the label, and zeros over the
// whole volume first for a full format. The FAT size reaches mkfs only where UDisks2 passes
// mkfs arguments on; elsewhere mkfs.fat chooses it by the volume's size.
QVariantMap udisksFormatOptions(const QString& fileSystem, const QString& label, bool quick,
                                qint64 sizeBytes);

}  // namespace qzn
