#pragma once

#include <QString>
#include <QStringList>

#include "platform/files/core/FileSystem.h"

namespace qzn {

class Trash;

// What is left of the old backup after a swap: its files the trash refused, and the folder
// they stay in (empty when nothing was left).
struct OldBackupLeft {
    int files = 0;
    QString folder;
};

// Puts the finished `staging` folder in place of `backupFolder`, its sibling. The old
// backup folder is first renamed to its retiring name, so the new one takes its name in one
// step; should that fail, the old one gets its name back and the failure is thrown. Then
// the old backup's plain files go to `trash`, and what a listing of plain files does not
// show (hidden files, sub-folders) moves into the new backup. Nothing is ever replaced.
OldBackupLeft swapInStaging(const QString& backupFolder, const QString& staging, Trash& trash,
                            FileSystem& fs);

// What became of the old backups an interrupted swap had left beside the backup folder.
struct RetiredRecovery {
    bool putBack = false;  // the backup folder was missing: the old one has its name again
    OldBackupLeft left;
    QStringList kept;  // the backup folder was missing and none was certain to be it
};

// Finishes what a swap killed half-way left: an old backup still under a retiring name,
// the visible one or the hidden one of older versions. Where the backup folder is missing,
// an old one takes its name back, whole, only when the swap was cut between its renames:
// the staging folder is still there and it is the only one. Otherwise they all stay as
// they are, named in `kept`: what the trash refused to take stays under the same name, and
// is no backup. Beside the backup folder, they are retired as a swap retires the old
// backup, from under the visible name, so that the trash gives their files back into a
// folder the lists show. Nothing is ever replaced or deleted.
RetiredRecovery recoverRetiredBackups(const QString& backupFolder, Trash& trash, FileSystem& fs);

}  // namespace qzn
