#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/files/core/CopyBatch.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/FaultyFileSystem.h"
#include "support/TestPlatform.h"
#include "support/TestTree.h"

namespace qzn::test {
namespace {

using Op = FaultyFileSystem::Op;

// Remembers, for each final name given, whether the file system had been written out since
// the copy was staged: a final name must never stand on data that may not be on the disk.
class OrderCheckingFileSystem : public FaultyFileSystem {
public:
    int openAt(int folder, const char* path, int flags, mode_t mode) override {
        if (flags & O_CREAT) writtenOut_ = false;
        return FaultyFileSystem::openAt(folder, path, flags, mode);
    }
    int syncFileSystem(int fd) override {
        const int rc = FaultyFileSystem::syncFileSystem(fd);
        if (rc == 0) writtenOut_ = true;
        return rc;
    }
    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (!writtenOut_) placedBeforeWriteOut << QString::fromUtf8(to);
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }
    int fsync(int fd) override {
        struct stat st {};
        ::fstat(fd, &st);
        ++(S_ISDIR(st.st_mode) ? folderFlushes : fileFlushes);
        return FaultyFileSystem::fsync(fd);
    }
    QStringList placedBeforeWriteOut;
    int folderFlushes = 0;
    int fileFlushes = 0;

private:
    bool writtenOut_ = false;
};

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class CopyBatchTest : public ::testing::Test {
protected:
    TestTree tree{{{"src/a.SPG", "first"},
                   {"src/b.SPG", QByteArray(300000, 'b')},
                   {"src/c.SPG", "third"},
                   {"dst/Taken.SPG", "already there"}}};
    OrderCheckingFileSystem fs;
    QString dst = tree.path("dst");
};

TEST_F(CopyBatchTest, CopiesGetFinalNamesOnlyAfterOneWriteOut) {
    ::utimensat(AT_FDCWD, QFile::encodeName(tree.path("src/a.SPG")).constData(),
                std::array<timespec, 2>{{{1000, 0}, {1600000000, 0}}}.data(), 0);
    {
        CopyBatch batch(dst, fs);
        for (const char* name : {"a.SPG", "b.SPG", "c.SPG"})
            batch.stage(tree.path(QString("src/") + name));
        // Staged copies are hidden temporaries, never under a name a user sees.
        EXPECT_EQ(QDir(dst).entryList(QDir::Files), QStringList({"Taken.SPG"}));
        EXPECT_EQ(batch.size(), 3);

        batch.writeOut();
        for (const char* name : {"A.SPG", "B.SPG", "C.SPG"}) batch.placeFirst(name);
        EXPECT_TRUE(batch.empty());
    }
    EXPECT_EQ(entriesOf(dst), QStringList({"A.SPG", "B.SPG", "C.SPG", "Taken.SPG"}));
    for (const auto& [copy, source] : {std::pair{"A.SPG", "a.SPG"}, {"B.SPG", "b.SPG"}})
        EXPECT_EQ(readFile(dst + "/" + copy), readFile(tree.path(QString("src/") + source)));
    EXPECT_EQ(QFileInfo(dst + "/A.SPG").lastModified().toSecsSinceEpoch(), 1600000000);
    EXPECT_TRUE(fs.placedBeforeWriteOut.isEmpty())
        << fs.placedBeforeWriteOut.join(' ').toStdString();
    // One write-out for the three, no flush of each file; the folder is flushed as well, as
    // on FAT only that sends the device's cache flush.
    EXPECT_EQ(fs.calls(Op::SyncFileSystem), 1);
    EXPECT_EQ(fs.fileFlushes, 0);
    EXPECT_EQ(fs.folderFlushes, 1);
    // Nor is the folder read again for each copy: with a thousand names that costs more
    // than the copies themselves.
    EXPECT_EQ(fs.calls(Op::List), 1);
    tree.expectUnchangedExcept({"dst/A.SPG", "dst/B.SPG", "dst/C.SPG"});
}

TEST_F(CopyBatchTest, ATakenNameInAnyCaseKeepsTheCopyStagedForAnother) {
    CopyBatch batch(dst, fs);
    batch.stage(tree.path("src/a.SPG"));
    batch.writeOut();
    EXPECT_EQ(errorNumberOf([&] { batch.placeFirst("TAKEN.spg"); }), Err::FileAlreadyExists);
    // Taken after the folder was read: the placing itself refuses it.
    writeFile(dst + "/Late.SPG", "another program's");
    EXPECT_EQ(errorNumberOf([&] { batch.placeFirst("Late.SPG"); }), Err::FileAlreadyExists);
    // The same in another letter case, which the kernel's no-replace rename lets stand beside
    // it on a case-sensitive disk.
    writeFile(dst + "/later.spg", "yet another program's");
    EXPECT_EQ(errorNumberOf([&] { batch.placeFirst("LATER.SPG"); }), Err::FileAlreadyExists);
    EXPECT_EQ(batch.size(), 1);
    batch.placeFirst("Free.SPG");
    EXPECT_EQ(readFile(dst + "/Free.SPG"), "first");
    EXPECT_EQ(readFile(dst + "/Taken.SPG"), "already there");
    EXPECT_EQ(readFile(dst + "/Late.SPG"), "another program's");
    EXPECT_FALSE(QFile::exists(dst + "/LATER.SPG"));
}

// Folder times that tell nothing of what was added: on a disk whose clock ticks coarsely
// another program's name falls into the tick of the last reading, and tar and rsync set a
// folder's times back after they fill it.
class StillFolderTimes : public FaultyFileSystem {
public:
    int statAt(int folder, const char* path, struct stat* st, int flags) override {
        return still(FaultyFileSystem::statAt(folder, path, st, flags), st);
    }
    int fstat(int fd, struct stat* st) override {
        return still(FaultyFileSystem::fstat(fd, st), st);
    }

private:
    static int still(int rc, struct stat* st) {
        if (rc == 0 && S_ISDIR(st->st_mode))
            st->st_atim = st->st_mtim = st->st_ctim = timespec{1600000000, 0};
        return rc;
    }
};

TEST_F(CopyBatchTest, ANameAddedInAnotherCaseIsRefusedWhateverTheFolderTimesSay) {
    const QByteArray folder = QFile::encodeName(dst);
    const auto native = [](const QString& path) { return QFile::encodeName(path); };
    writeFile(tree.path("src/moved.SPG"), "moved in");
    struct Way {
        const char* name;
        std::function<int(const QString& path)> add;
    };
    const Way ways[] = {
        {"a new file", [](const QString& p) { return writeFile(p, "new").isEmpty() ? -1 : 0; }},
        {"a second name of a file",
         [&](const QString& p) { return ::link(native(tree.path("src/c.SPG")), native(p)); }},
        {"a file moved in",
         [&](const QString& p) { return ::rename(native(tree.path("src/moved.SPG")), native(p)); }},
        {"a folder", [&](const QString& p) { return ::mkdir(native(p), 0755); }},
        {"a link", [&](const QString& p) { return ::symlink("Taken.SPG", native(p)); }},
    };
    StillFolderTimes still;
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Neither all in small nor all in capitals: no cheap probe of a few spellings finds it.
        const QString added = QStringLiteral("lAtE%1.sPg").arg(++n);
        CopyBatch batch(dst, still);
        batch.stage(tree.path("src/a.SPG"));
        batch.writeOut();
        struct stat atReading {};
        ASSERT_EQ(::stat(folder, &atReading), 0);
        ASSERT_EQ(way.add(dst + "/" + added), 0) << strerror(errno);
        const std::array<timespec, 2> times{atReading.st_atim, atReading.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder, times.data(), 0), 0);

        EXPECT_EQ(errorNumberOf([&] { batch.placeFirst(added.toUpper()); }),
                  Err::FileAlreadyExists);
        EXPECT_FALSE(QFileInfo::exists(dst + "/" + added.toUpper()));
        batch.placeFirst(QStringLiteral("FREE%1.SPG").arg(n));
        EXPECT_EQ(readFile(dst + QStringLiteral("/FREE%1.SPG").arg(n)), "first");
    }
}

// The folder's watch refused (a network or FUSE disk, too many watches), or lost count of the
// names added, or ended: the folder's names are read instead.
class FailingWatch : public FaultyFileSystem {
public:
    int refuseWatch = 0;
    int failRead = 0;
    int failReadNth = 0;
    int watchAddedNames(int folder) override {
        if (refuseWatch == 0) return FaultyFileSystem::watchAddedNames(folder);
        errno = refuseWatch;
        return -1;
    }
    int readAddedNames(int watch, QList<QByteArray>& names) override {
        const qsizetype known = names.size();
        const int rc = FaultyFileSystem::readAddedNames(watch, names);
        if (++reads_ != failReadNth) return rc;
        names.resize(known);  // what the kernel dropped it cannot tell
        errno = failRead;
        return -1;
    }

private:
    int reads_ = 0;
};

TEST_F(CopyBatchTest, WithoutATrustyWatchTheFolderIsReadForTheNamesAdded) {
    struct Case {
        const char* name;
        int refuseWatch;
        int failRead;
        int failReadNth;
        int readings;  // of the folder, for the write-out and four placings
    };
    const Case cases[] = {
        {"watched", 0, 0, 0, 1},
        {"not watched on this file system", EOPNOTSUPP, 0, 0, 5},
        {"no watch left for the user", EMFILE, 0, 0, 5},
        {"the watch lost count once", 0, EOVERFLOW, 1, 2},
        {"the watch ended", 0, ENOENT, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree t{{{"src/a.SPG", "first"}, {"src/b.SPG", "second"}, {"dst/", ""}}};
        FailingWatch watch;
        watch.refuseWatch = c.refuseWatch;
        watch.failRead = c.failRead;
        watch.failReadNth = c.failReadNth;
        CopyBatch batch(t.path("dst"), watch);
        batch.stage(t.path("src/a.SPG"));
        batch.stage(t.path("src/b.SPG"));
        batch.writeOut();
        writeFile(t.path("dst/lAtE.sPg"), "another program's");
        EXPECT_EQ(errorNumberOf([&] { batch.placeFirst("LATE.SPG"); }), Err::FileAlreadyExists);
        batch.placeFirst("A.SPG");
        writeFile(t.path("dst/bee.SPG"), "another program's");
        EXPECT_EQ(errorNumberOf([&] { batch.placeFirst("BEE.SPG"); }), Err::FileAlreadyExists);
        batch.placeFirst("B.SPG");
        EXPECT_EQ(watch.calls(Op::List), c.readings);
        EXPECT_EQ(entriesOf(t.path("dst")), QStringList({"A.SPG", "B.SPG", "bee.SPG", "lAtE.sPg"}));
    }
}

// The kernel reports a failed write-out once and forgets the data it could not write: a
// second write-out succeeds over copies that read back as zeros.
TEST_F(CopyBatchTest, AFailedWriteOutCopiesTheBatchAgainBeforeItIsPlaced) {
    fs.failedWriteOutLosesData = true;
    fs.failNth(Op::SyncFileSystem, 1, EIO);
    CopyBatch batch(dst, fs);
    batch.stage(tree.path("src/a.SPG"));
    batch.stage(tree.path("src/b.SPG"));
    EXPECT_EQ(errorNumberOf([&] { batch.writeOut(); }), Err::DeviceIOError);
    // Nothing of the batch stands on the disk while the failure is reported.
    EXPECT_EQ(entriesOf(dst), QStringList({"Taken.SPG"}));

    batch.writeOut();
    batch.placeFirst("A.SPG");
    batch.placeFirst("B.SPG");
    EXPECT_EQ(readFile(dst + "/A.SPG"), "first");
    EXPECT_EQ(readFile(dst + "/B.SPG"), QByteArray(300000, 'b'));
    EXPECT_EQ(entriesOf(dst), QStringList({"A.SPG", "B.SPG", "Taken.SPG"}));
}

TEST_F(CopyBatchTest, AFailedPlacingLeavesNoTemporaryAndARetryCopiesAgain) {
    fs.failNth(Op::RenameNoReplace, 1, EIO);
    CopyBatch batch(dst, fs);
    batch.stage(tree.path("src/a.SPG"));
    batch.stage(tree.path("src/b.SPG"));
    batch.writeOut();
    EXPECT_EQ(errorNumberOf([&] { batch.placeFirst("A.SPG"); }), Err::DeviceIOError);
    EXPECT_EQ(entriesOf(dst), QStringList({"Taken.SPG"}));
    batch.placeFirst("A.SPG");
    batch.placeFirst("B.SPG");
    EXPECT_EQ(readFile(dst + "/A.SPG"), "first");
    EXPECT_EQ(entriesOf(dst), QStringList({"A.SPG", "B.SPG", "Taken.SPG"}));
}

// A copy that went out while the source was being written would hold a state the file
// never had.
class GrowingSource : public FaultyFileSystem {
public:
    QString source;
    ssize_t read(int fd, void* buffer, size_t count) override {
        const ssize_t n = FaultyFileSystem::read(fd, buffer, count);
        if (n > 0 && !grown_) {
            grown_ = true;
            QFile f(source);
            EXPECT_TRUE(f.open(QIODevice::Append));
            f.write("appended while copied");
        }
        return n;
    }

private:
    bool grown_ = false;
};

TEST_F(CopyBatchTest, ASourceWrittenToWhileCopiedFailsAndLeavesNothing) {
    GrowingSource growing;
    growing.failAlways(Op::CopyRange, EXDEV);
    growing.source = tree.path("src/b.SPG");
    CopyBatch batch(dst, growing);
    EXPECT_EQ(errorNumberOf([&] { batch.stage(growing.source); }), Err::PathFileAccessError);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(entriesOf(dst), QStringList({"Taken.SPG"}));
}

TEST_F(CopyBatchTest, CopiesKeepTheSourcesPermissionBitsLessTheUmask) {
    struct Case {
        mode_t source;
        mode_t copy;
    };
    const mode_t oldMask = ::umask(022);
    for (const Case& c : {Case{0600, 0600}, Case{0640, 0640}, Case{0755, 0755}, Case{0666, 0644},
                          Case{0400, 0400}}) {
        SCOPED_TRACE(c.source);
        ::chmod(QFile::encodeName(tree.path("src/a.SPG")).constData(), c.source);
        CopyBatch batch(dst, fs);
        batch.stage(tree.path("src/a.SPG"));
        batch.writeOut();
        batch.placeFirst("A.SPG");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dst + "/A.SPG").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.copy);
        QFile::remove(dst + "/A.SPG");
    }
    ::umask(oldMask);
}

TEST_F(CopyBatchTest, WhatIsNotPlacedLeavesNothingBehind) {
    {
        CopyBatch batch(dst, fs);
        batch.stage(tree.path("src/a.SPG"));
        batch.stage(tree.path("src/b.SPG"));
        batch.stage(tree.path("src/c.SPG"));
        batch.writeOut();
        batch.placeFirst("A.SPG");
        batch.dropFirst();  // b is not placed
        EXPECT_EQ(batch.size(), 1);
    }  // nor is c
    EXPECT_EQ(entriesOf(dst), QStringList({"A.SPG", "Taken.SPG"}));
    tree.expectUnchangedExcept({"dst/A.SPG"});
}

TEST_F(CopyBatchTest, FailuresLeaveSourcesAndNoFinalNameOnMissingData) {
    struct Case {
        const char* name;
        Op op;
        int nth;
        int error;
    };
    const Case cases[] = {
        {"the second file's write", Op::Write, 2, ENOSPC},
        {"the write-out", Op::SyncFileSystem, 1, EIO},
        {"the second placing", Op::RenameNoReplace, 2, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree t{{{"src/a.SPG", "first"}, {"src/b.SPG", "second"}, {"dst/", ""}}};
        FaultyFileSystem faulty;
        faulty.failAlways(Op::CopyRange, EXDEV);  // data by read and write, as onto a stick
        faulty.failNth(c.op, c.nth, c.error);
        QStringList placed;
        {
            CopyBatch batch(t.path("dst"), faulty);
            for (const char* name : {"a.SPG", "b.SPG"}) {
                try {
                    batch.stage(t.path(QString("src/") + name));
                } catch (const RuntimeError& e) {
                    EXPECT_EQ(e.number(), RuntimeError::fromErrno(c.error).number());
                }
            }
            try {
                batch.writeOut();
                for (const char* name : {"A.SPG", "B.SPG"}) {
                    if (batch.empty()) break;
                    batch.placeFirst(name);
                    placed << name;
                }
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), RuntimeError::fromErrno(c.error).number());
            }
        }
        EXPECT_EQ(faulty.nthFailuresDone(), 1);
        QStringList expectChanged;
        for (const QString& name : placed) {
            expectChanged << "dst/" + name;
            EXPECT_EQ(readFile(t.path("dst/" + name)),
                      readFile(t.path("src/" + name.left(1).toLower() + ".SPG")));
        }
        t.expectUnchangedExcept(expectChanged);
    }
}

TEST_F(CopyBatchTest, IsFullOnceItHoldsManyMegabytes) {
    const QString big = tree.path("src/big.wav");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(CopyBatch::kMostBytesStaged));  // sparse: cheap to make, read as zeros
    file.close();

    CopyBatch batch(dst, fs);
    batch.stage(tree.path("src/a.SPG"));
    EXPECT_FALSE(batch.full());
    batch.stage(big);
    EXPECT_TRUE(batch.full());
    batch.writeOut();
    batch.placeFirst("A.SPG");
    batch.placeFirst("BIG.WAV");
    EXPECT_FALSE(batch.full());
    EXPECT_EQ(QFileInfo(dst + "/BIG.WAV").size(), CopyBatch::kMostBytesStaged);
}

TEST_F(CopyBatchTest, RefusesAMissingFolderAndASourceThatIsNoPlainFile) {
    EXPECT_EQ(errorNumberOf([&] { CopyBatch batch(tree.path("gone"), fs); }), Err::PathNotFound);
    CopyBatch batch(dst, fs);
    EXPECT_EQ(errorNumberOf([&] { batch.stage(tree.path("src")); }), Err::PathFileAccessError);
    EXPECT_EQ(errorNumberOf([&] { batch.stage(tree.path("src/none.SPG")); }), Err::FileNotFound);
    EXPECT_TRUE(batch.empty());
    tree.expectUnchangedExcept();
}

}  // namespace
}  // namespace qzn::test
