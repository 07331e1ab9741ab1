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

// Puts the finished `staging` folder in place of `backupFolder`, its sibling. The staging
// folder is first marked whole by its name, then the old backup folder is renamed to its
// retiring name, so the new one takes its name in one step; should that fail, the old one
// gets its name back, the staging folder its own, and the failure is thrown. Then
// the old backup's plain files go to `trash`, and what a listing of plain files does not
// show (hidden files, sub-folders) moves into the new backup. Nothing is ever replaced.
OldBackupLeft swapInStaging(const QString& backupFolder, const QString& staging, Trash& trash,
                            FileSystem& fs);

// What became of a swap cut short between its renames, which left no backup folder.
struct CutSwapRecovery {
    enum Outcome {
        Nothing,           // there is a backup folder, or nothing to put in its place
        NewBackupInPlace,  // the new backup, marked whole, has the backup's name
        OldBackupBack,     // the staging folder was not marked whole: the old one came back
    };
    Outcome outcome = Nothing;
    OldBackupLeft left;  // of the old backups retired after the new one took its place
};

// Where the backup folder is missing, puts in its place the new backup a swap had marked
// whole, and retires the old ones as the swap would have; failing that, the old backup
// takes its name back when the swap was cut between its renames: a staging folder is there
// and a single retired folder. Nothing else is touched.
CutSwapRecovery recoverCutSwap(const QString& backupFolder, Trash& trash, FileSystem& fs);

// Retires every old backup beside the existing `backupFolder` as a swap retires the old
// backup, from under the visible name, so that the trash gives their files back into a
// folder the lists show.
OldBackupLeft retireOldBackups(const QString& backupFolder, Trash& trash, FileSystem& fs);

// What became of the old backups an interrupted swap had left beside the backup folder.
struct RetiredRecovery {
    bool putBack = false;  // the backup folder was missing and has been put back
    OldBackupLeft left;
    QStringList kept;  // the backup folder was missing and none was certain to be it
};

// Finishes what a swap killed half-way left: an old backup still under a retiring name,
// the visible one or the hidden one of older versions. Where the backup folder is missing,
// `recoverCutSwap` puts it back; where it cannot, the old ones all stay as they are, named
// in `kept`: what the trash refused to take stays under the same name, and is no backup.
// Beside the backup folder, they are retired (`retireOldBackups`). Nothing is ever replaced
// or deleted.
RetiredRecovery recoverRetiredBackups(const QString& backupFolder, Trash& trash, FileSystem& fs);

}  // namespace qzn
