/*
 * Builds the mkfs.fat and fatlabel argument lists and the UDisks2 Block.Format options for a FAT
 * volume. fatBitsFor chooses the FAT size, and both mkfsFatArguments and udisksFormatOptions pass
 * it as "-F", so a local format and one through UDisks2 ask for the same size.
 */
#include "platform/drives/core/VolumeTools.h"

namespace qzn {

int fatBitsFor(const QString& fileSystem, qint64 sizeBytes) {
    if (fileSystem == QLatin1String("FAT32")) return 32;
    // The comparison is strict: "FAT" at 8 MiB gives 12, and exactly 16 MiB (16777216 bytes)
    // already gives 16.
    if (fileSystem == QLatin1String("FAT")) return sizeBytes < 16 * 1024 * 1024 ? 12 : 16;
    return 0;
}

QStringList mkfsFatArguments(const QString& fileSystem, const QString& label, const QString& node,
                             qint64 sizeBytes) {
    QStringList args = {QStringLiteral("-F"), QString::number(fatBitsFor(fileSystem, sizeBytes))};
    if (!label.isEmpty()) args << QStringLiteral("-n") << label;
    // "--" ends the options, so a node starting with "-" is still read as the device.
    args << QStringLiteral("--") << node;
    return args;
}

QStringList fatlabelArguments(const QString& node, const QString& label) {
    // "--": a label such as "-R" is no option.
    if (label.isEmpty()) return {QStringLiteral("-r"), QStringLiteral("--"), node};
    return {QStringLiteral("--"), node, label};
}

QVariantMap udisksFormatOptions(const QString& fileSystem, const QString& label, bool quick,
                                qint64 sizeBytes) {
    QVariantMap options;
    options.insert(QStringLiteral("label"), label);
    // A quick format leaves "erase" unset.
    if (!quick) options.insert(QStringLiteral("erase"), QStringLiteral("zero"));
    options.insert(
        QStringLiteral("mkfs-args"),
        QStringList{QStringLiteral("-F"), QString::number(fatBitsFor(fileSystem, sizeBytes))});
    return options;
}

}  // namespace qzn
