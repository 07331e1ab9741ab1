/*
 * Exercises the file helpers on the real file system: case-insensitive name lookup, copies and
 * renames that never replace an entry, atomic replacement of a file, reads that report their
 * cause, and volume sync. Each test works in its own folders under a temporary directory, so
 * entries never leak from one case to the next. Most tests are tables of cases, checked both by
 * the error number a lambda throws and by the exact sorted contents of the folder afterwards. The
 * last test needs root and a kernel with vfat, and is skipped otherwise.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/msdos_fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/drives/core/FatAttributes.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/files/core/WinListing.h"
#include "platform/text/core/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/TestPlatform.h"

namespace qzn::test {
namespace {

// Lists every entry, hidden and system ones included, sorted so that tests can compare whole
// folders; the sort is case-sensitive, so "B.SPG" comes before "a.spg" and "Moved" before "free".
QStringList allEntries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

class SafeFileOpsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Creates tmp/name, with any missing parents, and returns its path; a folder that already
    // exists is simply reused.
    QString folder(const QString& name) {
        const QString path = tmp.path() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(SafeFileOpsTest, NameTakenIgnoresCaseAndSeesHiddenEntries) {
    const QString dir = folder(QStringLiteral("d"));
    writeFile(dir + QStringLiteral("/Organ1.SPG"), "x");
    writeFile(dir + QStringLiteral("/.Hidden"), "x");
    QDir().mkpath(dir + QStringLiteral("/Sub"));

    struct Case {
        const char* name;
        bool taken;
        const char* realName;
    };
    // "Organ1.SP" and "Organ1.SPG " show that only case is ignored: a prefix or a trailing space
    // is another name, and realEntryName then gives an empty string.
    const Case cases[] = {
        {"Organ1.SPG", true, "Organ1.SPG"}, {"organ1.spg", true, "Organ1.SPG"},
        {".hidden", true, ".Hidden"},       {"SUB", true, "Sub"},
        {"Organ1.SP", false, ""},           {"Organ1.SPG ", false, ""},
    };
    // Each name is checked twice: whether it is taken, and which spelling the folder really holds.
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(nameTaken(dir, name, realFileSystem()), c.taken) << c.name;
        EXPECT_EQ(realEntryName(dir, name, realFileSystem()), QString::fromUtf8(c.realName))
            << c.name;
    }
}

TEST_F(SafeFileOpsTest, RealEntryNamePrefersTheExactSpelling) {
    // Linux folders can hold names that differ only in case; the exact one is the one meant.
    const QString dir = folder(QStringLiteral("d"));
    writeFile(dir + QStringLiteral("/song.mp3"), "a");
    writeFile(dir + QStringLiteral("/SONG.mp3"), "b");
    EXPECT_EQ(realEntryName(dir, QStringLiteral("SONG.mp3"), realFileSystem()),
              QStringLiteral("SONG.mp3"));
    EXPECT_EQ(realEntryName(dir, QStringLiteral("song.mp3"), realFileSystem()),
              QStringLiteral("song.mp3"));
}

// The folder itself is missing, so the error names the path rather than the file.
TEST_F(SafeFileOpsTest, NameTestOfAMissingFolderFailsWithPathNotFound) {
    EXPECT_EQ(errorNumberOf(
                  [&] { nameTaken(tmp.path() + QStringLiteral("/none"), "a", realFileSystem()); }),
              Err::PathNotFound);
}

TEST_F(SafeFileOpsTest, CopyPutsTheWholeFileInPlaceWithItsTime) {
    // The source is given a fixed modification time, which the copy must carry over.
    const QString src = writeFile(folder(QStringLiteral("src")) + QStringLiteral("/A.SPG"),
                                  QByteArray(300000, 'p'));
    const QDateTime old(QDate(2020, 5, 4), QTime(3, 2, 1));
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QString dst = folder(QStringLiteral("dst"));
    // The target name differs from the source name, so the copy is found only under the name asked
    // for.
    copyFileNoOverwrite(src, dst, QStringLiteral("B.SPG"), realFileSystem());
    EXPECT_EQ(allEntries(dst), QStringList{QStringLiteral("B.SPG")});
    EXPECT_EQ(readFile(dst + QStringLiteral("/B.SPG")), QByteArray(300000, 'p'));
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("/B.SPG")).lastModified(), old);
}

// The kernel copies in place where it can; where it cannot, or where a file claims no size
// although it has content, the copy goes by read and write and is as whole.
TEST_F(SafeFileOpsTest, CopyIsWholeOnOneFileSystemAcrossTwoAndFromAFileClaimingNoSize) {
    // A second temporary folder under /dev/shm, usually a memory file system, so that the kernel
    // cannot copy within one file system.
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/qzn-copy-XXXXXX"));
    ASSERT_TRUE(otherFileSystem.isValid());
    const QByteArray song(300000, 's');
    struct Case {
        const char* what;
        QString source;
    };
    // /proc/self/mountinfo reports a size of 0 yet yields text when read.
    const Case cases[] = {
        {"one file system", writeFile(folder(QStringLiteral("src")) + "/song.SPG", song)},
        {"two file systems", writeFile(otherFileSystem.path() + "/song.SPG", song)},
        {"a file claiming no size", QStringLiteral("/proc/self/mountinfo")},
    };
    const QString dst = folder(QStringLiteral("dst"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case copies to its own name, copy1.SPG to copy3.SPG, in one shared target folder.
        const QString name = QStringLiteral("copy%1.SPG").arg(++n);
        copyFileNoOverwrite(c.source, dst, name, realFileSystem());
        const QByteArray copied = readFile(dst + u'/' + name);
        // The mount table differs from machine to machine, so only a line for the root mount,
        // which contains " / ", is looked for.
        if (c.source.startsWith(QLatin1String("/proc")))
            EXPECT_TRUE(copied.contains(" / ")) << "the root's mount line";
        else
            EXPECT_EQ(copied, song);
    }
}

TEST_F(SafeFileOpsTest, CopyRefusesEveryClashAndLeavesTheTargetFolderAsItWas) {
    const QString src =
        writeFile(folder(QStringLiteral("src")) + QStringLiteral("/new.spg"), "NEW");
    struct Case {
        const char* existing;
        const char* target;
        int error;
    };
    // The last two cases are names that cannot be placed at all: an empty one, and one with a path
    // separator.
    const Case cases[] = {
        {"Song.SPG", "Song.SPG", Err::FileAlreadyExists},
        {"Song.SPG", "SONG.spg", Err::FileAlreadyExists},  // only the case differs
        {".keep", ".KEEP", Err::FileAlreadyExists},        // hidden entries count too
        {"Folder", "folder", Err::FileAlreadyExists},      // a folder of that name
        {"x", "", Err::BadFileNameOrNumber},
        {"x", "a/b", Err::BadFileNameOrNumber},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh folder, dst0 to dst5, for each case, so that earlier copies do not create extra
        // clashes.
        const QString dst = folder(QStringLiteral("dst%1").arg(n++));
        const QString existing = dst + u'/' + QString::fromUtf8(c.existing);
        if (QString::fromUtf8(c.existing) == QLatin1String("Folder"))
            QDir().mkpath(existing);
        else
            writeFile(existing, "OLD");
        // The folder is taken before the call, so any entry left behind, even a temporary one,
        // shows in the comparison.
        const QStringList before = allEntries(dst);
        EXPECT_EQ(errorNumberOf([&] {
                      copyFileNoOverwrite(src, dst, QString::fromUtf8(c.target), realFileSystem());
                  }),
                  c.error)
            << c.target;
        EXPECT_EQ(allEntries(dst), before) << c.target;
        // A folder cannot be read as a file, so only file contents are checked.
        if (!QFileInfo(existing).isDir()) {
            EXPECT_EQ(readFile(existing), "OLD") << c.target;
        }
    }
}

TEST_F(SafeFileOpsTest, CopyFailsWithTheCauseWhenSourceOrFolderIsMissing) {
    const QString dst = folder(QStringLiteral("dst"));
    // A missing source file reports FileNotFound.
    EXPECT_EQ(errorNumberOf([&] {
                  copyFileNoOverwrite(tmp.path() + QStringLiteral("/none.spg"), dst, "a.spg",
                                      realFileSystem());
              }),
              Err::FileNotFound);
    const QString src = writeFile(folder(QStringLiteral("src")) + QStringLiteral("/a.spg"), "A");
    // A missing target folder reports PathNotFound.
    EXPECT_EQ(errorNumberOf([&] {
                  copyFileNoOverwrite(src, tmp.path() + QStringLiteral("/gone"), "a.spg",
                                      realFileSystem());
              }),
              Err::PathNotFound);
    // The failed copy from a missing source must not have created anything in the existing target
    // folder.
    EXPECT_TRUE(allEntries(dst).isEmpty());
}

// Limits the size of files this process may write, so a copy fails part-way, as on a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
    // process; the hard limit is kept and only the soft one is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back both the old limit and the old handler, so later tests write without bound.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(SafeFileOpsTest, CopyThatFailsPartWayLeavesNeitherPartialFileNorTemporary) {
    // A 1 MiB source against a 64 KiB limit: the copy fails after writing part of it.
    const QString src = writeFile(folder(QStringLiteral("src")) + QStringLiteral("/big.mp3"),
                                  QByteArray(1 << 20, 'm'));
    const QString dst = folder(QStringLiteral("dst"));
    writeFile(dst + QStringLiteral("/other.mp3"), "keep");
    int error = 0;
    {
        // The limit lives only within the braces, so it is lifted before the checks that follow.
        FileSizeLimit limit(64 * 1024);
        error = errorNumberOf(
            [&] { copyFileNoOverwrite(src, dst, QStringLiteral("big.mp3"), realFileSystem()); });
    }
    // Any error will do; what matters is that nothing half-written is left.
    EXPECT_NE(error, 0);
    EXPECT_EQ(allEntries(dst), QStringList{QStringLiteral("other.mp3")});
    // The source must be untouched by the failed copy.
    EXPECT_EQ(readFile(src).size(), 1 << 20);
}

TEST_F(SafeFileOpsTest, RenameNeverReplacesAnotherEntry) {
    struct Case {
        const char* from;
        const char* to;
        int error;
        QStringList after;
    };
    // Each case starts from a.spg and B.SPG; "b.spg" is refused because it matches B.SPG in
    // another case, and an error of 0 means the rename is expected to succeed.
    const Case cases[] = {
        {"a.spg", "c.spg", 0, {"B.SPG", "c.spg"}},
        {"A.SPG", "c.spg", 0, {"B.SPG", "c.spg"}},  // the old name found without regard to case
        {"a.spg", "B.SPG", Err::FileAlreadyExists, {"B.SPG", "a.spg"}},
        {"a.spg", "b.spg", Err::FileAlreadyExists, {"B.SPG", "a.spg"}},
        {"none.spg", "c.spg", Err::FileNotFound, {"B.SPG", "a.spg"}},
        {"a.spg", "x/y", Err::BadFileNameOrNumber, {"B.SPG", "a.spg"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh folder, r0 to r5, for each case, so that one rename does not change the next
        // case's starting state.
        const QString dir = folder(QStringLiteral("r%1").arg(n++));
        writeFile(dir + QStringLiteral("/a.spg"), "A");
        writeFile(dir + QStringLiteral("/B.SPG"), "B");
        EXPECT_EQ(errorNumberOf([&] {
                      renameNoReplace(dir, QString::fromUtf8(c.from), QString::fromUtf8(c.to),
                                      realFileSystem());
                  }),
                  c.error)
            << c.from << " -> " << c.to;
        EXPECT_EQ(allEntries(dir), c.after) << c.from << " -> " << c.to;
        // Whatever happens to a.spg, the other file keeps its content.
        EXPECT_EQ(readFile(dir + QStringLiteral("/B.SPG")), "B");
    }
}

TEST_F(SafeFileOpsTest, RenameThatOnlyChangesCaseRenamesTheSameEntry) {
    const QString dir = folder(QStringLiteral("d"));
    writeFile(dir + QStringLiteral("/organ.spg"), "A");
    // Only the case changes, so the entry found under the new name is the entry being renamed and
    // is not a clash.
    renameNoReplace(dir, QStringLiteral("organ.spg"), QStringLiteral("ORGAN.SPG"),
                    realFileSystem());
    EXPECT_EQ(allEntries(dir), QStringList{QStringLiteral("ORGAN.SPG")});
    EXPECT_EQ(readFile(dir + QStringLiteral("/ORGAN.SPG")), "A");

    // A second entry that differs only in case is another file, and is not replaced.
    writeFile(dir + QStringLiteral("/organ.spg"), "B");
    // organ.spg and ORGAN.SPG now both exist, so renaming ORGAN.SPG to Organ.spg would hit
    // organ.spg, which is a different file.
    EXPECT_EQ(errorNumberOf([&] {
                  renameNoReplace(dir, QStringLiteral("ORGAN.SPG"), QStringLiteral("Organ.spg"),
                                  realFileSystem());
              }),
              Err::FileAlreadyExists);
    EXPECT_EQ(readFile(dir + QStringLiteral("/organ.spg")), "B");
    EXPECT_EQ(readFile(dir + QStringLiteral("/ORGAN.SPG")), "A");
}

// Each fallback that a file system without RENAME_NOREPLACE gets must keep the same promise.
TEST_F(SafeFileOpsTest, EveryPlacementMovesOnlyToAFreeName) {
    using detail::Placement;
    // All three ways of placing an entry are run against the same folder layout.
    const Placement placements[] = {Placement::NoReplaceRename, Placement::LinkThenUnlink,
                                    Placement::LockedCheckAndRename};
    int n = 0;
    for (Placement p : placements) {
        const QString dir = folder(QStringLiteral("p%1").arg(n++));
        writeFile(dir + QStringLiteral("/from"), "F");
        writeFile(dir + QStringLiteral("/taken"), "T");
        QDir().mkpath(dir + QStringLiteral("/Sub"));
        // One directory descriptor serves as both source and target folder.
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        // placeNoReplace returns an errno value, not an exception: EEXIST for a taken name, 0 on
        // success.
        EXPECT_EQ(detail::placeNoReplace(fd, "from", fd, "taken", p, realFileSystem()), EEXIST);
        EXPECT_EQ(detail::placeNoReplace(fd, "from", fd, "free", p, realFileSystem()), 0);
        // A folder cannot be hard-linked; the link fallback passes it on to the last resort.
        EXPECT_EQ(detail::placeNoReplace(fd, "Sub", fd, "Moved", p, realFileSystem()), 0);
        ::close(fd);
        // After the three calls, from has become free, Sub has become Moved, and taken is
        // untouched.
        EXPECT_EQ(allEntries(dir), (QStringList{QStringLiteral("Moved"), QStringLiteral("free"),
                                                QStringLiteral("taken")}));
        EXPECT_EQ(readFile(dir + QStringLiteral("/taken")), "T");
        EXPECT_EQ(readFile(dir + QStringLiteral("/free")), "F");
    }
}

TEST_F(SafeFileOpsTest, LastResortPlacementAlsoRefusesANameTakenInAnotherCase) {
    const QString dir = folder(QStringLiteral("d"));
    writeFile(dir + QStringLiteral("/from"), "F");
    writeFile(dir + QStringLiteral("/Taken"), "T");
    // Only LockedCheckAndRename is run here, with a target that differs from an existing name only
    // in case.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // "TAKEN" differs from "Taken" only in case, so this placement must still see a clash and
    // return EEXIST.
    EXPECT_EQ(detail::placeNoReplace(fd, "from", fd, "TAKEN",
                                     detail::Placement::LockedCheckAndRename, realFileSystem()),
              EEXIST);
    ::close(fd);
    // Both entries are left exactly as they were.
    EXPECT_EQ(allEntries(dir), (QStringList{QStringLiteral("Taken"), QStringLiteral("from")}));
}

TEST_F(SafeFileOpsTest, ReplaceKeepsThePermissionsAndLeavesNoTemporary) {
    const QString dir = folder(QStringLiteral("r"));
    const QString target = writeFile(dir + QStringLiteral("/a.ini"), "old");
    // Permissions of 0640 that differ from the default, so that keeping them is visible.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions before = QFileInfo(target).permissions();
    // With true, a missing folder would be reported as PathNotFound; see the end of the next test.
    replaceFileAtomically(target, QByteArray("new content"), true, realFileSystem());
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(QFileInfo(target).permissions(), before);
    // The temporary used for the replacement must be gone once it has been renamed over the
    // target.
    EXPECT_EQ(allEntries(dir), QStringList{QStringLiteral("a.ini")});

    // A target that does not exist yet is simply created.
    replaceFileAtomically(dir + QStringLiteral("/b.ini"), QByteArray("fresh"), true,
                          realFileSystem());
    EXPECT_EQ(readFile(dir + QStringLiteral("/b.ini")), "fresh");
}

TEST_F(SafeFileOpsTest, FailedReplaceLeavesTheOldFileAndNoTemporary) {
    const QString dir = folder(QStringLiteral("r"));
    const QString target = writeFile(dir + QStringLiteral("/a.ini"), "old");
    // The fill writes part of the data and then fails, as on a full disk; its error must reach the
    // caller unchanged.
    const auto failingFill = [](int fd) {
        writeAll(fd, "part", 4, realFileSystem());
        throw RuntimeError(Err::DiskFull);
    };
    EXPECT_EQ(errorNumberOf(
                  [&] { replaceFileAtomically(target, failingFill, true, {}, realFileSystem()); }),
              Err::DiskFull);
    // A rename that always fails with EACCES, so the failure comes after the temporary is fully
    // written.
    const RenameOver refused = [](const QString&, const QString&) { return EACCES; };
    EXPECT_EQ(errorNumberOf([&] {
                  replaceFileAtomically(
                      target, [](int fd) { writeAll(fd, "x", 1, realFileSystem()); }, true, refused,
                      realFileSystem());
              }),
              Err::PermissionDenied);
    // After both failures the old content is still in place, and no temporary remains next to it.
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(allEntries(dir), QStringList{QStringLiteral("a.ini")});

    // A missing folder is named by the number the caller asks for.
    const QString lost = tmp.path() + QStringLiteral("/gone/a.ini");
    // The folder gone does not exist, so with true a missing folder reports PathNotFound, and with
    // false it reports FileNotFound.
    EXPECT_EQ(errorNumberOf(
                  [&] { replaceFileAtomically(lost, QByteArray("x"), true, realFileSystem()); }),
              Err::PathNotFound);
    EXPECT_EQ(errorNumberOf(
                  [&] { replaceFileAtomically(lost, QByteArray("x"), false, realFileSystem()); }),
              Err::FileNotFound);
}

TEST_F(SafeFileOpsTest, ReadsFailWithTheirCause) {
    const QString dir = folder(QStringLiteral("r"));
    const QString target = writeFile(dir + QStringLiteral("/a.bin"), "0123456789");
    // A file that can be read is returned whole.
    EXPECT_EQ(readWholeFile(target, realFileSystem()), "0123456789");
    EXPECT_EQ(
        errorNumberOf([&] { readWholeFile(dir + QStringLiteral("/none"), realFileSystem()); }),
        Err::FileNotFound);
    // missingFileError chooses the number from the errno and the path: ENOENT in an existing
    // folder gives FileNotFound, ENOENT under a missing folder gives PathNotFound, and EACCES
    // gives PermissionDenied.
    EXPECT_EQ(missingFileError(dir + QStringLiteral("/none"), ENOENT).number(), Err::FileNotFound);
    EXPECT_EQ(missingFileError(dir + QStringLiteral("/gone/none"), ENOENT).number(),
              Err::PathNotFound);
    EXPECT_EQ(missingFileError(dir + QStringLiteral("/none"), EACCES).number(),
              Err::PermissionDenied);

    const Fd fd(::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    char bytes[4] = {};
    // Four bytes from offset 6 of the ten-byte file "0123456789" are "6789".
    preadFully(fd.get(), 6, bytes, 4, realFileSystem());
    EXPECT_EQ(QByteArray(bytes, 4), "6789");
    // From offset 8 only two bytes remain, so asking for four is an error, not a short read.
    EXPECT_EQ(errorNumberOf([&] { preadFully(fd.get(), 8, bytes, 4, realFileSystem()); }),
              Err::InputPastEndOfFile);
}

TEST_F(SafeFileOpsTest, SyncVolumeSucceedsOnAFolderAndFailsOnAMissingOne) {
    // Syncing a folder that exists must not throw.
    EXPECT_NO_THROW(syncVolume(tmp.path(), realFileSystem()));
    // A missing folder reports PathNotFound.
    EXPECT_EQ(
        errorNumberOf([&] { syncVolume(tmp.path() + QStringLiteral("/none"), realFileSystem()); }),
        Err::PathNotFound);
}

bool runQuietly(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // True only when the program ends within 60 seconds, by itself and with exit code 0; its
    // output is never read.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A FAT image mounted through a loop device; only root on a kernel with vfat can make one.
class MountedFatImage {
public:
    // Each step that fails returns early and leaves mounted_ false, so the test skips rather than
    // fails.
    MountedFatImage() {
        if (::geteuid() != 0) return;
        const QString image = tmp_.path() + QStringLiteral("/fat.img");
        mountPoint_ = tmp_.path() + QStringLiteral("/mnt");
        QDir().mkpath(mountPoint_);
        QFile f(image);
        // resize makes a 34 MiB file for mkfs.fat to format.
        if (!f.open(QIODevice::WriteOnly) || !f.resize(34 * 1024 * 1024)) return;
        f.close();
        if (!runQuietly(QStringLiteral("mkfs.fat"), {image})) return;
        mounted_ = runQuietly(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                               QStringLiteral("loop"), image, mountPoint_});
    }
    // The image is unmounted only if it was mounted; the temporary folder is removed afterwards as
    // tmp_ is destroyed.
    ~MountedFatImage() {
        if (mounted_) runQuietly(QStringLiteral("umount"), {mountPoint_});
    }
    bool mounted() const { return mounted_; }
    QString path() const { return mountPoint_; }

private:
    QTemporaryDir tmp_;
    QString mountPoint_;
    bool mounted_ = false;
};

// Sets FAT attribute bits through the vfat ioctl; a failed open ends only this helper, through
// ASSERT, and not the calling test.
void setFatAttributes(const QString& path, std::uint32_t attributes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes), 0) << path.toStdString();
    ::close(fd);
}

TEST(FatVolume, ListingsHideHiddenAndSystemEntriesAndNamesKeepWindowsRules) {
    MountedFatImage fat;
    if (!fat.mounted()) GTEST_SKIP() << "no FAT file system can be mounted here";
    const QString root = fat.path();
    ASSERT_TRUE(isOnFatFileSystem(root));
    writeFile(root + QStringLiteral("/plain.spg"), "P");
    writeFile(root + QStringLiteral("/hidden.spg"), "H");
    writeFile(root + QStringLiteral("/system.spg"), "S");
    QDir().mkpath(root + QStringLiteral("/System Volume Information"));
    setFatAttributes(root + QStringLiteral("/hidden.spg"), FatAttribute::Hidden);
    setFatAttributes(root + QStringLiteral("/system.spg"), FatAttribute::System);
    setFatAttributes(root + QStringLiteral("/System Volume Information"),
                     FatAttribute::Hidden | FatAttribute::System);

    // With "*.*", hidden files, system files and the folder marked both hidden and system are all
    // left out.
    EXPECT_EQ(listMatching(root + QStringLiteral("/*.*"), ListKind::FilesAndFolders),
              QStringList{QStringLiteral("plain.spg")});
    // Naming a hidden file outright still does not list it.
    EXPECT_TRUE(listMatching(root + QStringLiteral("/hidden.spg"), ListKind::PlainFiles).isEmpty());
    EXPECT_EQ(listMatching(root + QStringLiteral("/plain.spg"), ListKind::PlainFiles),
              QStringList{QStringLiteral("plain.spg")});
    // Name checks must see hidden entries even though listings hide them.
    EXPECT_TRUE(nameTaken(root, QStringLiteral("HIDDEN.SPG"), realFileSystem()));

    // FAT finds an entry under any case: a change of case goes through a temporary name.
    renameNoReplace(root, QStringLiteral("plain.spg"), QStringLiteral("Plain.SPG"),
                    realFileSystem());
    EXPECT_EQ(realEntryName(root, QStringLiteral("plain.spg"), realFileSystem()),
              QStringLiteral("Plain.SPG"));
    // The source lies in the temporary folder above the mount point, outside the FAT volume.
    const QString src = writeFile(fat.path() + QStringLiteral("/../new.spg"), "N");
    // PLAIN.spg clashes with Plain.SPG on FAT just as it would on Linux.
    EXPECT_EQ(errorNumberOf([&] {
                  copyFileNoOverwrite(src, root, QStringLiteral("PLAIN.spg"), realFileSystem());
              }),
              Err::FileAlreadyExists);
    // The refused copy must leave the existing file's content untouched.
    EXPECT_EQ(readFile(root + QStringLiteral("/Plain.SPG")), "P");
    EXPECT_NO_THROW(syncVolume(root, realFileSystem()));
}

}  // namespace
}  // namespace qzn::test
