#include "fileops/BackupSwap.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fileops/BackupPlan.h"
#include "platform/FileLister.h"
#include "platform/PathCase.h"
#include "platform/SafeFileOps.h"
#include "platform/Trash.h"
#include "thumbdrive/OrganFolder.h"

namespace qzn {

namespace {

// A free hidden name for the old backup while it is taken apart.
QString retiringName(const QString& documents, const QString& backupName) {
    const QString base = backupplan::retiringFolderName(backupName);
    QString name = base;
    for (int n = 2; nameTaken(documents, name); ++n) name = base + QString::number(n);
    return name;
}

bool moveNoReplace(FileSystem& fs, const QString& from, const QString& to) {
    return fs.renameNoReplace(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                              QFile::encodeName(to).constData()) == 0;
}

}  // namespace

OldBackupLeft swapInStaging(const QString& backupFolder, const QString& staging, Trash& trash,
                            FileSystem& fs) {
    const QString documents = QFileInfo(backupFolder).path();
    const QString backupName = QFileInfo(backupFolder).fileName();
    const QString existing = existingFolder(backupFolder);
    QString retiring;
    if (!existing.isEmpty()) {
        retiring = retiringName(documents, backupName);
        renameNoReplace(documents, QFileInfo(existing).fileName(), retiring, fs);
    }
    try {
        renameNoReplace(documents, QFileInfo(staging).fileName(), backupName, fs);
    } catch (const RuntimeError&) {
        if (!retiring.isEmpty()) renameNoReplace(documents, retiring, backupName, fs);
        throw;
    }
    OldBackupLeft left;
    if (retiring.isEmpty()) return left;
    const QString old = pathInFolder(documents, retiring);
    const QStringList plain = FileLister::files(old, ListPattern());
    for (const QString& name : plain)
        if (!trash.moveToTrash(pathInFolder(old, name))) ++left.files;
    const QStringList rest =
        QDir(old).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : rest) {
        if (plain.contains(name)) continue;
        if (nameTaken(backupFolder, name) ||
            !moveNoReplace(fs, pathInFolder(old, name), pathInFolder(backupFolder, name)))
            ++left.files;
    }
    if (left.files == 0)
        QDir(documents).rmdir(retiring);
    else
        left.folder = old;
    return left;
}

}  // namespace qzn
