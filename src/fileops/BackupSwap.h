#pragma once

#include <QString>

#include "platform/FileSystem.h"

namespace qzn {

class Trash;

// What is left of the old backup after a swap: its files the trash refused, and the hidden
// folder they stay in (empty when nothing was left).
struct OldBackupLeft {
    int files = 0;
    QString folder;
};

// Puts the finished `staging` folder in place of `backupFolder`, its sibling. The old
// backup folder is first renamed to a hidden name, so the new one takes its name in one
// step; should that fail, the old one gets its name back and the failure is thrown. Then
// the old backup's plain files go to `trash`, and what a listing of plain files does not
// show (hidden files, sub-folders) moves into the new backup. Nothing is ever replaced.
OldBackupLeft swapInStaging(const QString& backupFolder, const QString& staging, Trash& trash,
                            FileSystem& fs = realFileSystem());

}  // namespace qzn
