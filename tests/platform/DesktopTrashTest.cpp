#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <utility>
#include <vector>

#include "platform/files/Trash.h"
#include "support/TestPlatform.h"
#include "support/TrashListing.h"
#include "support/Unprivileged.h"

namespace qzn::test {
namespace {

// The real desktop trash in the test program's own home. GLib reads the user's data folder
// once per process, so every test here shares the home trash the test program's environment
// names, and each starts and ends with it gone.
class DesktopTrashTest : public ::testing::Test {
protected:
    QTemporaryDir sandbox;
    DesktopTrash trash;
    QString trashFolder = DesktopTrash::homeTrashFolder();
    QString dataFolder = qEnvironmentVariable("XDG_DATA_HOME");
    std::vector<std::pair<QByteArray, mode_t>> modesBefore;

    void SetUp() override {
        ASSERT_TRUE(sandbox.isValid());
        // GLib takes the home trash from the data folder the environment names.
        ASSERT_FALSE(dataFolder.isEmpty());
        ASSERT_EQ(trashFolder, dataFolder + "/Trash");
        // A desktop makes the user's data folder; the trash is made in it on first use.
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        removeTrash();
    }
    void TearDown() override {
        for (auto it = modesBefore.rbegin(); it != modesBefore.rend(); ++it)
            ::chmod(it->first.constData(), it->second);
        removeTrash();
    }
    void removeTrash() {
        if (QFileInfo(trashFolder).isDir())
            QDir(trashFolder).removeRecursively();
        else
            QFile::remove(trashFolder);
    }
    // Changes the mode of `path`, which comes back at the test's end.
    void setMode(const QString& path, mode_t mode) {
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        modesBefore.emplace_back(native, st.st_mode & 07777);
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
    }
    void letPass(const QString& folder) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        setMode(folder, (st.st_mode & 07777) | S_IXOTH);
    }
    QString oldFile(const QString& name, const QByteArray& bytes) {
        return writeFile(sandbox.path() + "/old/" + name, bytes);
    }
    QStringList trashed() const {
        return QDir(trashFolder + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    QString infoOf(const QString& trashedName) const {
        return QString::fromUtf8(readFile(trashFolder + "/info/" + trashedName + ".trashinfo"));
    }
};

// What the desktop's trash clients read back: each file listed with the path it came from,
// and a restore that brings back its bytes, whatever characters its name holds.
TEST_F(DesktopTrashTest, EachFileIsListedWithItsOriginalPathAndRestoresByteForByte) {
    const QString names[] = {
        "Jazz.SPG",     "100% mix.txt",      "100%41.txt",    "Lead #3.SPG",
        "a  b#%20.txt", "Prélude Ärger.SPG", "Ωμέγα 50%.SMR", "鍵盤 #2.EPG",
    };
    QMap<QByteArray, QByteArray> bytesOf;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QByteArray bytes = name.toUtf8() + QByteArray("\0\r\n\xff", 4);
        const QString path = oldFile(name, bytes);
        bytesOf.insert(QFile::encodeName(path), bytes);
        QString reason;
        EXPECT_TRUE(trash.moveToTrash(path, &reason)) << reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    const TrashListing listing(trashFolder);
    const QMap<QString, QByteArray> entries = listing.entries();
    QStringList listed;
    for (const QByteArray& path : entries) listed << QFile::decodeName(path);
    listed.sort();
    QStringList deleted;
    for (const QByteArray& path : bytesOf.keys()) deleted << QFile::decodeName(path);
    deleted.sort();
    EXPECT_EQ(listed, deleted);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        SCOPED_TRACE(it.value().toStdString());
        ASSERT_TRUE(listing.restore(it.key()));
        EXPECT_EQ(readFile(QFile::decodeName(it.value())), bytesOf.value(it.value()));
    }
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(DesktopTrashTest, TheInformationFileSaysWhenTheFileWasDeleted) {
    const QString path = oldFile("Jazz.SPG", "preset");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(trash.moveToTrash(path));

    EXPECT_EQ(readFile(trashFolder + "/files/Jazz.SPG"), "preset");
    const QString info = infoOf("Jazz.SPG");
    const QString sandboxPath = QString::fromLatin1(QUrl::toPercentEncoding(sandbox.path(), "/"));
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + sandboxPath + "/old/Jazz.SPG\n"))
        << info.toStdString();
    const QRegularExpressionMatch date =
        QRegularExpression("\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n$")
            .match(info);
    ASSERT_TRUE(date.hasMatch()) << info.toStdString();
    EXPECT_GE(QDateTime::fromString(date.captured(1), Qt::ISODate), before);
}

// A name the trash holds already is never replaced: the second file gets a name of its own.
TEST_F(DesktopTrashTest, ASecondFileOfTheSameNameKeepsTheFirst) {
    EXPECT_TRUE(trash.moveToTrash(writeFile(sandbox.path() + "/a/Jazz.SPG", "first")));
    EXPECT_TRUE(trash.moveToTrash(writeFile(sandbox.path() + "/b/Jazz.SPG", "second")));

    const QStringList names = trashed();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(readFile(trashFolder + "/files/Jazz.SPG"), "first");
    const QString other = names.value(names.indexOf("Jazz.SPG") == 0 ? 1 : 0);
    EXPECT_EQ(readFile(trashFolder + "/files/" + other), "second");
    EXPECT_TRUE(infoOf("Jazz.SPG").contains("/a/Jazz.SPG\n"));
    EXPECT_TRUE(infoOf(other).contains("/b/Jazz.SPG\n"));
}

// An information file left without its file (another program's, or a crash's) takes the
// name; the file goes in beside it under another.
TEST_F(DesktopTrashTest, AnInformationFileAloneStillHoldsItsName) {
    writeFile(trashFolder + "/info/Jazz.SPG.trashinfo", "someone else's");
    EXPECT_TRUE(trash.moveToTrash(oldFile("Jazz.SPG", "preset")));

    EXPECT_EQ(readFile(trashFolder + "/info/Jazz.SPG.trashinfo"), "someone else's");
    ASSERT_EQ(trashed().size(), 1);
    EXPECT_NE(trashed().front(), "Jazz.SPG");
    EXPECT_EQ(readFile(trashFolder + "/files/" + trashed().front()), "preset");
}

TEST_F(DesktopTrashTest, AMissingFileIsRefusedWithItsReason) {
    QString reason;
    EXPECT_FALSE(trash.moveToTrash(sandbox.path() + "/old/gone.SPG", &reason));
    EXPECT_EQ(reason, "the file is no longer there");
    EXPECT_TRUE(trashed().isEmpty());
}

// A home whose data folder is not made yet: the trash makes it, and the file goes there,
// never into "files" and "info" of the current folder.
TEST_F(DesktopTrashTest, AHomeWithoutADataFolderYetGetsOneWithItsTrash) {
    ASSERT_TRUE(QDir().rmdir(dataFolder));
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sandbox.path()));
    const QString path = oldFile("100% mix.SPG", "preset");
    QString reason;
    EXPECT_TRUE(trash.moveToTrash(path, &reason)) << reason.toStdString();
    QDir::setCurrent(current);

    EXPECT_EQ(readFile(trashFolder + "/files/100% mix.SPG"), "preset");
    EXPECT_EQ(TrashListing(trashFolder).entries().value("100% mix.SPG"), QFile::encodeName(path));
    EXPECT_EQ(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"old"}));
}

// A home trash that cannot be used refuses the file, which stays where it was: nothing is
// moved into any other folder (such as "files" and "info" of the current folder).
TEST_F(DesktopTrashTest, AHomeTrashThatCannotBeMadeRefusesAndTheFileStays) {
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sandbox.path()));
    const QString path = oldFile("100% mix.SPG", "preset");

    writeFile(trashFolder, "a plain file where the trash folder goes");
    QString reason;
    EXPECT_FALSE(trash.moveToTrash(path, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(readFile(path), "preset");
    EXPECT_EQ(readFile(trashFolder), "a plain file where the trash folder goes");
    QDir::setCurrent(current);
    EXPECT_EQ(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"old"}));
}

// A data folder the user cannot write: no trash can be made in it, so the file stays. The
// same file goes once the folder can be written, so it was the folder that refused it.
TEST_F(DesktopTrashTest, ADataFolderThatCannotBeWrittenRefusesAndTheFileStays) {
    const QString path = oldFile("Lead #3.SPG", "preset");
    handToUnprivileged(sandbox.path() + "/old");
    // The unprivileged user may pass through the test program's home to its data folder.
    if (dropsPrivileges()) {
        const QString temp = QDir(QDir::tempPath()).canonicalPath();
        for (QDir above(QDir(dataFolder).canonicalPath());
             above.cdUp() && above.path().startsWith(temp + u'/');)
            letPass(above.path());
    }
    setMode(dataFolder, 0555);
    runUnprivileged([&] {
        QString reason;
        EXPECT_FALSE(trash.moveToTrash(path, &reason));
        EXPECT_TRUE(reason.contains("Permission denied")) << reason.toStdString();
        // A few words that fit a notice's line: no path.
        EXPECT_FALSE(reason.contains(u'/')) << reason.toStdString();
    });
    EXPECT_EQ(readFile(path), "preset");
    EXPECT_FALSE(QFileInfo::exists(trashFolder));

    setMode(dataFolder, 0777);
    runUnprivileged([&] {
        QString reason;
        EXPECT_TRUE(trash.moveToTrash(path, &reason)) << reason.toStdString();
    });
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(readFile(trashFolder + "/files/Lead #3.SPG"), "preset");
}

bool gioLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libgio-2.0.so");
}

// Run in a process of its own, whose user folders the trash library has not read yet; the
// exit code tells the first check that failed.
void trashTheFirstFile() {
    if (gioLoaded()) _exit(2);
    QTemporaryDir dir;
    // A data folder outside the home: the home trash follows the data folder.
    qputenv("HOME", QFile::encodeName(dir.path() + "/home"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/elsewhere"));
    QDir().mkpath(dir.path() + "/home");
    const QString path = writeFile(dir.path() + "/home/old/Jazz.SPG", "preset");
    DesktopTrash trash;
    const bool trashed = trash.moveToTrash(path);
    const QByteArray inTrash = readFile(dir.path() + "/elsewhere/Trash/files/Jazz.SPG");
    const QString folder = DesktopTrash::homeTrashFolder();
    const bool loaded = gioLoaded();
    dir.remove();
    if (!trashed) _exit(3);
    if (inTrash != "preset" || folder != dir.path() + "/elsewhere/Trash") _exit(4);
    if (!loaded) _exit(5);
    _exit(0);
}

TEST(DesktopTrashFirstUse, LoadsTheLibraryAndTakesTheDataFolderTheEnvironmentNames) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(trashTheFirstFile(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qzn::test
