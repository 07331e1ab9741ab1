/*
 * Shows the one notice for a stick removed or changed mid-command, run through the routine's step
 * with an empty task text, and gives the words for a command that changed nothing.
 */
#include "fileops/StickRemovedNotice.h"

#include "platform/desktop/MessageBox.h"
#include "shell/CodeModule.h"
#include "shell/Routine.h"

namespace qzn {

void noticeStickRemoved(CodeModule& cm, Routine& r, const QString& whatStays) {
    r.step(QString(), [&] {
        cm.MsgBox(QStringLiteral("The thumbdrive was removed or changed, so the command stopped.") +
                      cm.CRCR + whatStays,
                  MsgStyleCode::Exclamation, QStringLiteral("THUMBDRIVE REMOVED"));
    });
}

QString nothingWasChanged() { return QStringLiteral("Nothing was changed."); }

}  // namespace qzn
