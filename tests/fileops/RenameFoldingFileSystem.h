#pragma once

#include <fcntl.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cerrno>

#include "support/FaultyFileSystem.h"

namespace qzn::test {

// A folder as a FAT stick's driver shows it, over a folder of the computer: a name finds the
// entry that bears it in any letter case (the exact spelling first), a new entry keeps the
// spelling it is given, and there are no hard links. So a rename that keeps the name "replaces"
// the entry itself, and a name taken by a case variant, the file's own included, is taken.
// Only names inside an open folder are folded; faults are planned as on FaultyFileSystem.
class FoldingFileSystem : public FaultyFileSystem {
public:
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        return FaultyFileSystem::openAt(folder, fold(folder, path).constData(), flags, mode);
    }
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        return FaultyFileSystem::statAt(folder, fold(folder, path).constData(), st, flags);
    }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        return FaultyFileSystem::renameNoReplace(fromFolder, fold(fromFolder, from).constData(),
                                                 toFolder, fold(toFolder, to).constData());
    }
    int rename(int fromFolder, const char* from, int toFolder, const char* to) override {
        return FaultyFileSystem::rename(fromFolder, fold(fromFolder, from).constData(), toFolder,
                                        fold(toFolder, to).constData());
    }
    int link(int, const char*, int, const char*) override {
        errno = EPERM;
        return -1;
    }
    int unlinkAt(int folder, const char* path, int flags) override {
        return FaultyFileSystem::unlinkAt(folder, fold(folder, path).constData(), flags);
    }
    int mkdirAt(int folder, const char* path, mode_t mode) override {
        return FaultyFileSystem::mkdirAt(folder, fold(folder, path).constData(), mode);
    }

private:
    // The spelling of the entry that `name` finds in the open folder, or `name` for a free one.
    QByteArray fold(int folder, const char* name) {
        const QByteArray asked(name);
        QList<QByteArray> names;
        if (folder == AT_FDCWD || asked.contains('/') || real_.listFolder(folder, names) != 0)
            return asked;
        if (names.contains(asked)) return asked;
        const QString wanted = QFile::decodeName(asked);
        for (const QByteArray& n : names)
            if (QFile::decodeName(n).compare(wanted, Qt::CaseInsensitive) == 0) return n;
        return asked;
    }
    FileSystem& real_ = realFileSystem();
};

}  // namespace qzn::test
