#include "fileops/BackupSwap.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "fileops/core/BackupPlan.h"
#include "platform/files/Trash.h"
#include "platform/files/core/FileLister.h"
#include "platform/files/core/PathCase.h"
#include "platform/files/core/SafeFileOps.h"
#include "thumbdrive/core/OrganFolder.h"

namespace qzn {

namespace {

// A free name for the old backup while it is taken apart.
QString retiringName(const QString& documents, const QString& backupName, FileSystem& fs) {
    const QString base = backupplan::retiringFolderName(backupName);
    QString name = base;
    for (int n = 2; nameTaken(documents, name, fs); ++n) name = base + QString::number(n);
    return name;
}

bool moveNoReplace(FileSystem& fs, const QString& from, const QString& to) {
    return fs.renameNoReplace(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                              QFile::encodeName(to).constData()) == 0;
}

// Sends the plain files of the old backup `old` to the trash and moves what else it holds
// into `backupFolder`; removes it once empty.
void retire(const QString& old, const QString& backupFolder, Trash& trash, FileSystem& fs,
            OldBackupLeft& left) {
    int kept = 0;
    QList<QByteArray> unnamable;
    const QStringList plain = FileLister::files(old, ListPattern(), unnamable);
    for (const QString& name : plain)
        if (!trash.moveToTrash(pathInFolder(old, name))) ++kept;
    // A file whose name is no text cannot be named to the trash: it moves by its bytes into
    // the new backup, as the files a listing does not show do.
    QSet<QString> movedByBytes;
    for (const QByteArray& name : unnamable) {
        movedByBytes.insert(QFile::decodeName(name));
        const QByteArray from = QFile::encodeName(old) + '/' + name;
        const QByteArray to = QFile::encodeName(backupFolder) + '/' + name;
        if (fs.renameNoReplace(AT_FDCWD, from.constData(), AT_FDCWD, to.constData()) != 0) ++kept;
    }
    const QStringList rest =
        QDir(old).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : rest) {
        if (plain.contains(name) || movedByBytes.contains(name)) continue;
        if (nameTaken(backupFolder, name, fs) ||
            !moveNoReplace(fs, pathInFolder(old, name), pathInFolder(backupFolder, name)))
            ++kept;
    }
    if (kept == 0 && QDir(QFileInfo(old).path()).rmdir(QFileInfo(old).fileName())) return;
    left.files += kept;
    if (left.folder.isEmpty()) left.folder = old;
}

// The number a retiring name ends in: none is the first.
int retiredNumber(const QString& name, const QString& backupName) {
    const qsizetype from =
        backupplan::retiringFolderName(backupName).size() + (name.startsWith(u'.') ? 1 : 0);
    bool ok = false;
    const int n = QStringView(name).mid(from).toInt(&ok);
    return ok ? n : 1;
}

// The old backups beside the backup folder: the visible names first, as they are this
// version's and so the most recent, each form by its number.
QStringList retiredFolders(const QString& documents, const QString& backupName) {
    QStringList retired;
    for (const QString& name :
         QDir(documents).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (backupplan::isRetiringFolderName(name, backupName)) retired << name;
    std::sort(retired.begin(), retired.end(), [&](const QString& a, const QString& b) {
        const bool aHidden = a.startsWith(u'.');
        const bool bHidden = b.startsWith(u'.');
        if (aHidden != bHidden) return bHidden;
        return retiredNumber(a, backupName) < retiredNumber(b, backupName);
    });
    return retired;
}

}  // namespace

OldBackupLeft swapInStaging(const QString& backupFolder, const QString& staging, Trash& trash,
                            FileSystem& fs) {
    const QString documents = QFileInfo(backupFolder).path();
    const QString backupName = QFileInfo(backupFolder).fileName();
    const QString complete = backupplan::completeStagingFolderName(backupName);
    // Marked whole first: a swap cut short after this knows the new backup is complete.
    renameNoReplace(documents, QFileInfo(staging).fileName(), complete, fs);
    const QString existing = existingFolder(backupFolder);
    QString retiring;
    try {
        if (!existing.isEmpty()) {
            const QString name = retiringName(documents, backupName, fs);
            renameNoReplace(documents, QFileInfo(existing).fileName(), name, fs);
            retiring = name;
        }
        renameNoReplace(documents, complete, backupName, fs);
    } catch (const RuntimeError&) {
        if (!retiring.isEmpty()) renameNoReplace(documents, retiring, backupName, fs);
        // Back under the staging name, which the caller clears away.
        moveNoReplace(fs, pathInFolder(documents, complete), staging);
        throw;
    }
    OldBackupLeft left;
    if (!retiring.isEmpty())
        retire(pathInFolder(documents, retiring), backupFolder, trash, fs, left);
    return left;
}

CutSwapRecovery recoverCutSwap(const QString& backupFolder, Trash& trash, FileSystem& fs) {
    CutSwapRecovery recovery;
    const QString documents = QFileInfo(backupFolder).path();
    const QString backupName = QFileInfo(backupFolder).fileName();
    // Whatever else bears the name (a plain file, a link) is left alone, and so is all the rest.
    if (nameTaken(documents, backupName, fs)) return recovery;
    const auto isFolder = [&](const QString& name) {
        const QFileInfo info(pathInFolder(documents, name));
        return info.isDir() && !info.isSymLink();
    };
    const QString complete = backupplan::completeStagingFolderName(backupName);
    if (isFolder(complete)) {
        renameNoReplace(documents, complete, backupName, fs);
        recovery.outcome = CutSwapRecovery::NewBackupInPlace;
        // An old backup that cannot be retired now is retired by the next Update.
        try {
            recovery.left = retireOldBackups(backupFolder, trash, fs);
        } catch (const RuntimeError&) {
        }
        return recovery;
    }
    // The staging folder of a swap cut short by an older version, which did not mark it
    // whole: it may hold part of a backup, so the old one comes back. The old files go to
    // the trash only once the new backup has the backup's name, so a single retired folder
    // is whole; of several, none is certain to be the backup.
    const QStringList retired = retiredFolders(documents, backupName);
    if (retired.size() == 1 && isFolder(backupplan::stagingFolderName(backupName))) {
        renameNoReplace(documents, retired.front(), backupName, fs);
        recovery.outcome = CutSwapRecovery::OldBackupBack;
    }
    return recovery;
}

OldBackupLeft retireOldBackups(const QString& backupFolder, Trash& trash, FileSystem& fs) {
    OldBackupLeft left;
    const QString documents = QFileInfo(backupFolder).path();
    const QString backupName = QFileInfo(backupFolder).fileName();
    for (const QString& name : retiredFolders(documents, backupName)) {
        QString visible = name;
        if (name.startsWith(u'.')) {
            visible = retiringName(documents, backupName, fs);
            renameNoReplace(documents, name, visible, fs);
        }
        retire(pathInFolder(documents, visible), backupFolder, trash, fs, left);
    }
    return left;
}

RetiredRecovery recoverRetiredBackups(const QString& backupFolder, Trash& trash, FileSystem& fs) {
    RetiredRecovery recovery;
    const CutSwapRecovery cut = recoverCutSwap(backupFolder, trash, fs);
    if (cut.outcome != CutSwapRecovery::Nothing) {
        recovery.putBack = true;
        recovery.left = cut.left;
        return recovery;
    }
    const QString documents = QFileInfo(backupFolder).path();
    const QString backupName = QFileInfo(backupFolder).fileName();
    if (existingFolder(backupFolder).isEmpty()) {
        // Without the staging folder of its swap, a retired folder may hold no more than what
        // the trash refused.
        for (const QString& name : retiredFolders(documents, backupName))
            recovery.kept << pathInFolder(documents, name);
        return recovery;
    }
    recovery.left = retireOldBackups(backupFolder, trash, fs);
    return recovery;
}

}  // namespace qzn
