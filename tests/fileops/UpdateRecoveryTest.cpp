#include <QDirIterator>

#include "fileops/BackupRowFixture.h"
#include "platform/desktop/MessageBox.h"
#include "support/FaultyFileSystem.h"

namespace qzn::test {
namespace {

using Row = std::vector<bool>;

const QString kBackupName = "ORGAN1 - 1A2B3C4D";

// Copies every entry under `from` (hidden ones and sub-folders included) to `to`.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// The disk as the program leaves it when it is killed just before the new backup takes the
// backup folder's name: a copy of the documents folder's backup entries taken at that rename.
class KilledAtTheLastRename : public FaultyFileSystem {
public:
    KilledAtTheLastRename(QString documents, QString copy)
        : documents_(std::move(documents)), copy_(std::move(copy)) {}

    bool killed = false;

    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override {
        if (!killed && QByteArray(to).endsWith(kBackupName.toUtf8())) {
            killed = true;
            for (const QString& name :
                 QDir(documents_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (name.contains(kBackupName))
                    copyTree(documents_ + "/" + name, copy_ + "/" + name);
        }
        return FaultyFileSystem::renameNoReplace(fromFolder, from, toFolder, to);
    }

private:
    QString documents_;
    QString copy_;
};

class UpdateRecovery : public BackupRowWindow {
protected:
    const QByteArray jazz = organBytes("S", "Jazz");

    QString besideBackup(const QString& suffix) const {
        return documents() + "/" + kBackupName + suffix;
    }
    QString hiddenBesideBackup(const QString& suffix) const {
        return documents() + "/." + kBackupName + suffix;
    }
    QStringList backupEntries() const { return namesIn(documents()).filter(kBackupName); }
    void forgetBackups() const {
        for (const QString& name : backupEntries()) {
            const QString path = documents() + "/" + name;
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
    QStringList trashedBytes() const {
        QStringList bytes;
        for (const auto& [from, to] : tp.trash.moved) bytes << QString::fromUtf8(readFile(to));
        bytes.sort();
        return bytes;
    }
    QString newBackupInPlaceText() const {
        return "An interrupted Update FROM Thumbdrive had copied every file but not yet put the "
               "new backup in place; it is now the backup folder \"" +
               backupFolder() + "\".";
    }
};

// The stick goes in again after a kill between the swap's renames: the new backup, whole,
// takes its place, the old one goes to the trash, and the row is that of a stick with a backup.
TEST_F(UpdateRecovery, AKillBetweenTheRenamesLeavesTheNewBackupInPlaceAtTheNextScan) {
    writeFile(backupFolder() + "/Jazz_#01.SPG", "last week's");
    writeFile(backupFolder() + "/old.txt", "gone from the stick");
    writeFile(backupFolder() + "/sub/inner.txt", "kept");
    QChar l = plugStick({{"SUPSET01.LPG", jazz}});
    const QString killedDisk = tp.home() + "/killed";
    KilledAtTheLastRename fs(documents(), killedDisk);
    w->CopyFileSystem = &fs;
    tp.messageBox.answer(Yes);
    clickRow(0);
    ASSERT_TRUE(fs.killed);
    w->CopyFileSystem = tp.platform.files;

    // The program is gone; its next start finds the disk as the kill left it.
    drives.unplug(l);
    forgetBackups();
    for (const QString& name : namesIn(killedDisk))
        ASSERT_TRUE(QDir().rename(killedDisk + "/" + name, documents() + "/" + name));
    ASSERT_TRUE(QFileInfo(besideBackup(".old")).isDir());
    ASSERT_FALSE(QFileInfo(backupFolder()).exists());
    tp.messageBox.clear();
    tp.trash.moved.clear();
    tp.messageBox.answer(Ok);
    l = drives.plug(drive(QFileInfo(organFolder).path()));

    EXPECT_EQ(boxTitles(), QStringList{"UPDATE COMPUTER"});
    EXPECT_EQ(boxTexts(), QStringList{newBackupInPlaceText()});
    EXPECT_EQ(stateOf(backupFolder()),
              (QMap<QString, QByteArray>{{"Jazz_#01.SPG", jazz}, {"sub/", QByteArray()}}));
    EXPECT_EQ(readFile(backupFolder() + "/sub/inner.txt"), "kept");
    EXPECT_EQ(trashedBytes(), (QStringList{"gone from the stick", "last week's"}));
    EXPECT_EQ(backupEntries(), QStringList{kBackupName});
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));
    EXPECT_EQ(w->flbDocs->Path(), backupFolder());
    EXPECT_EQ(entries(w->flbDocs), QStringList{"Jazz_#01.SPG"});
}

TEST_F(UpdateRecovery, TheScanPutsBackOnlyANewBackupMarkedWhole) {
    const struct {
        const char* title;
        QStringList folders;  // beside the backup folder, each with a file of its own; "": a
                              // plain file under the backup folder's name
        bool notice;
        QMap<QString, QByteArray> backup;  // afterwards; empty: none
        QStringList trashed;
        QStringList left;  // the backup entries afterwards
    } cases[] = {
        {"marked whole, no old backup (it was missing at the Update)",
         {".complete"},
         true,
         {{"Jazz_#01.SPG", "in .complete"}},
         {},
         {kBackupName}},
        {"marked whole, beside old backups the trash had refused",
         {".complete", ".old2", ".old10"},
         true,
         {{"Jazz_#01.SPG", "in .complete"}},
         {"in .old10", "in .old2"},
         {kBackupName}},
        {"marked whole, but a plain file bears the backup's name",
         {".complete", ""},
         false,
         {},
         {},
         {"." + kBackupName + ".complete", kBackupName}},
        {"not marked whole, beside two old backups",
         {".new", ".old2", ".old10"},
         false,
         {},
         {},
         {"." + kBackupName + ".new", kBackupName + ".old10", kBackupName + ".old2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        for (const QString& suffix : c.folders) {
            if (suffix.isEmpty()) {
                writeFile(backupFolder(), "a file of another program");
                continue;
            }
            const QString folder = suffix == ".old2" || suffix == ".old10"
                                       ? besideBackup(suffix)
                                       : hiddenBesideBackup(suffix);
            writeFile(folder + "/Jazz_#01.SPG", "in " + suffix.toUtf8());
        }
        tp.trash.moved.clear();
        if (c.notice) tp.messageBox.answer(Ok);
        const QChar l = plugStick({{"SUPSET01.LPG", jazz}});

        EXPECT_EQ(boxTexts(), c.notice ? QStringList{newBackupInPlaceText()} : QStringList{});
        EXPECT_EQ(stateOf(backupFolder()), c.backup);
        EXPECT_EQ(trashedBytes(), c.trashed);
        EXPECT_EQ(backupEntries(), c.left);
        EXPECT_EQ(row(), c.backup.isEmpty() ? (Row{false, false, true, true, true})
                                            : (Row{true, true, false, true, true}));
        EXPECT_TRUE(tp.messageBox.scriptUsedUp());

        tp.messageBox.clear();
        drives.unplug(l);
        forgetBackups();
        QDir(tp.home() + "/stick").removeRecursively();
    }
}

// A swap cut after it marked the new backup whole but before it touched the old one leaves
// the backup in place: the scan keeps it, and the next Update clears the older copy away.
TEST_F(UpdateRecovery, ANewBackupMarkedWholeBesideTheBackupIsClearedByTheNextUpdate) {
    writeFile(backupFolder() + "/Jazz_#01.SPG", "last week's");
    writeFile(hiddenBesideBackup(".complete") + "/Jazz_#01.SPG", "yesterday's");
    plugStick({{"SUPSET01.LPG", jazz}});
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(readFile(backupFolder() + "/Jazz_#01.SPG"), "last week's");
    EXPECT_EQ(row(), (Row{true, true, false, true, true}));

    tp.messageBox.answer(Yes);
    clickRow(0);
    EXPECT_EQ(boxTitles(), QStringList{"UPDATE COMPUTER"});
    EXPECT_EQ(stateOf(backupFolder()), (QMap<QString, QByteArray>{{"Jazz_#01.SPG", jazz}}));
    EXPECT_EQ(backupEntries(), QStringList{kBackupName});
    EXPECT_EQ(trashedBytes(), QStringList{"last week's"});
}

}  // namespace
}  // namespace qzn::test
