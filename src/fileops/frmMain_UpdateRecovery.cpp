#include "fileops/BackupSwap.h"
#include "platform/desktop/MessageBox.h"
#include "platform/files/Trash.h"
#include "platform/text/core/RuntimeError.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"

namespace qzn {

namespace {

QString recoveredText(const CodeModule& cm, const CutSwapRecovery& recovery,
                      const QString& backupFolder) {
    if (recovery.outcome == CutSwapRecovery::OldBackupBack)
        return QStringLiteral(
                   "An interrupted Update FROM Thumbdrive had left the backup folder "
                   "\"") +
               backupFolder + QStringLiteral("\" aside; it has its name again.") + cm.CRCR +
               QStringLiteral("Use \"Update FROM Thumbdrive\" to bring it up to date.");
    QString text = QStringLiteral(
                       "An interrupted Update FROM Thumbdrive had copied every file "
                       "but not yet put the new backup in place; it is now the "
                       "backup folder \"") +
                   backupFolder + QStringLiteral("\".");
    if (recovery.left.files > 0)
        text += cm.CRCR + QString::number(recovery.left.files) +
                QStringLiteral(
                    " files of the old backup could not be moved to the trash; they "
                    "are kept in the folder \"") +
                recovery.left.folder + u'"';
    return text;
}

}  // namespace

void frmMain::recoverInterruptedUpdate(const QString& backupFolder) {
    // A swap of this program's own running Update is no interrupted one.
    const CommandClaim command(cm_);
    if (!command) return;
    runRoutine(cm_, QStringLiteral("frmMain.recoverInterruptedUpdate"), [&](Routine& r) {
        // The scan's own, as for the rest of its recovery: not a command's, whose calls a
        // test counts.
        FileSystem& fs = *cm_.platform().files;
        CutSwapRecovery recovery;
        // Every rename keeps what it moves, so a failure leaves the folders as they were;
        // Update and Add ALL try again, and say what failed, when the user starts them.
        try {
            recovery = recoverCutSwap(backupFolder, *cm_.platform().trash, fs);
        } catch (const RuntimeError&) {
            return;
        }
        if (recovery.outcome == CutSwapRecovery::Nothing) return;
        r.step(QString(), [&] {
            cm_.MsgBox(recoveredText(cm_, recovery, backupFolder), MsgStyleCode::Information,
                       QStringLiteral("UPDATE COMPUTER"));
        });
    });
}

}  // namespace qzn
