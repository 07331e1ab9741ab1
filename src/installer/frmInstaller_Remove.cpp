#include <QApplication>

#include "installer/InstallTransaction.h"
#include "installer/InstallerNames.h"
#include "installer/frmInstaller.h"
#include "platform/ListedNames.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace qzn::installer {

void frmInstaller::btnRemoveFiles_Click() {
    if (running_ || ended_ || !record_) return;
    Routine r(stack_, QStringLiteral("btnRemoveFiles_Click"));
    if (!services_.runningCopy->waitUntilGone(services_.closeWaitMs)) {
        notice(QStringLiteral("QZN: Installer"),
               QStringLiteral("Quorin File Manager is still running.") + kCrLf +
                   QStringLiteral("Close it, then try again."));
        return;
    }
    running_ = true;
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnInstall, btnRemoveFiles, btnBrowse, chkDesktop})
        w->setEnabled(false);
    InstallTransaction t(recordPath_, *services_.fs, *services_.registry, services_.atEachStep);
    try {
        r.step(QString(),
               [&] { t.begin(*record_, InstallRecord::State::Removing, LocalDataFolder); });
        removeRegistryEntries(r, t);
        QStringList kept = removeFiles(r, t);
        r.step(QString(), [&] { kept += t.commitRemove(); });
        pump();
        if (!kept.isEmpty()) {
            kept.removeDuplicates();
            notice(QStringLiteral("QZN: FILES KEPT"),
                   QStringLiteral("These were not made by the installation, or have changed "
                                  "since, and were kept:") +
                       kCrLf + listedNames(kept, kCrLf));
        }
        endInstaller(0);
    } catch (const Aborted&) {
        t.undo();
        endInstaller(1);
    } catch (const RuntimeError&) {
        // A failure outside any step: the removal is undone as after Abort.
        t.undo();
        endInstaller(1);
    } catch (const ProcessEndsHere&) {
        endInstaller(2);
    }
}

void frmInstaller::removeRegistryEntries(Routine& r, InstallTransaction& t) {
    const QString task = QStringLiteral("Remove Registry Entries");
    const QList<RecordItem>& items = record_->items;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RecordItem& it = items[i];
        if (it.kind != RecordItem::Kind::Value) continue;
        r.step(task, [&] {
            if (it.before.type == RegType::None)
                t.deleteValue(it.root, it.key, it.name);
            else
                t.setValue(it.root, it.key, it.name, it.before);
        });
    }
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RecordItem& it = items[i];
        if (it.kind != RecordItem::Kind::Key) continue;
        // A key that now holds keys of other programs cannot go: the box says so, and
        // Ignore keeps it.
        r.step(task, [&] { t.deleteKey(it.root, it.key); });
    }
}

QStringList frmInstaller::removeFiles(Routine& r, InstallTransaction& t) {
    QStringList kept;
    QStringList done;
    const QList<RecordItem>& items = record_->items;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RecordItem& it = items[i];
        if (!it.isFile() || done.contains(it.path)) continue;
        done << it.path;
        r.step(QStringLiteral("Remove: ") + it.path, [&] {
            // A file that cannot be read says nothing about whether it changed: that is
            // the error box's, not a reason to keep it.
            FileSystem& fs = *services_.fs;
            if (entryKind(it.path, fs) == EntryKind::Missing) return;
            if (entryKind(it.path, fs) == EntryKind::PlainFile &&
                factsOf(it.path, fs) == FileFacts{it.size, it.sha256})
                t.setAside(it.path);
            else
                kept << it.path;
        });
    }
    return kept;
}

}  // namespace qzn::installer
