#pragma once

#include "fileops/BackupRowFixture.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/core/SafeFileOps.h"

namespace qzn::test {

// A stick whose backup folder is on the computer, so that the scan enables Restore TO
// Thumbdrive and shows the backup in the computer list.
class RestoreWindow : public BackupRowWindow {
protected:
    static constexpr int kRestoreButton = 1;

    QMap<QString, QByteArray> backup;
    QMap<QString, QByteArray> stick;

    void SetUp() override {
        BackupRowWindow::SetUp();
        // A stick as large as the test needs, whatever the sandbox's disk holds.
        w->StickSpace = [](const QString&) { return std::pair<qint64, qint64>{1LL << 40, 4096}; };
    }

    QChar plugWithBackup(const QMap<QString, QByteArray>& backupFiles,
                         const QMap<QString, QByteArray>& stickFiles) {
        backup = backupFiles;
        stick = stickFiles;
        QDir().mkpath(backupFolder());
        for (auto it = backup.begin(); it != backup.end(); ++it)
            writeFile(backupFolder() + "/" + it.key(), it.value());
        return plugStick(stick);
    }

    QString bin() const { return cm->RecycleBinFolder(); }

    // The bytes of every original file, stick's and backup's, are somewhere whole: on the
    // stick, in the backup or in the own bin; the backup is as it was; and the stick holds no
    // copy temporary.
    void expectNothingLost() const {
        const auto onStick = stateOf(organFolder);
        const auto inBin = stateOf(bin());
        EXPECT_EQ(stateOf(backupFolder()), backup);
        QList<QByteArray> everywhere = onStick.values() + inBin.values() + backup.values();
        for (auto it = stick.begin(); it != stick.end(); ++it)
            EXPECT_TRUE(everywhere.contains(it.value())) << "lost " << it.key().toStdString();
        for (const QString& name : onStick.keys())
            EXPECT_FALSE(isCopyTemporaryName(name)) << name.toStdString();
        for (const QString& name : inBin.keys())
            EXPECT_FALSE(isCopyTemporaryName(name)) << name.toStdString();
    }
};

}  // namespace qzn::test
