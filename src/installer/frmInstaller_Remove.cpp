/*
 * Removes a recorded installation: after waiting for the running copy to exit, it begins a
 * Removing transaction over the old record, restores or deletes the recorded registry values,
 * deletes the keys it made, sets aside the recorded files that still match, and commits.
 * Everything left in place is gathered into one list shown to the user before the installer ends
 * with 0. Aborted, or a RuntimeError outside a step, undoes the transaction and ends with 1;
 * ProcessEndsHere ends with 2. Both passes walk record_->items from the end, undoing in the
 * reverse of the recorded order.
 */
#include <QApplication>

#include "installer/InstallTransaction.h"
#include "installer/core/InstallerNames.h"
#include "installer/frmInstaller.h"
#include "platform/desktop/MessageBox.h"
#include "platform/registry/Registry.h"
#include "platform/text/core/ListedNames.h"
#include "platform/text/core/RuntimeError.h"

namespace qzn::installer {

void frmInstaller::btnRemoveFiles_Click() {
    // Does nothing during a run, after the end, or when there is no earlier installation to
    // remove.
    if (running_ || ended_ || !record_) return;
    Routine r(stack_, QStringLiteral("btnRemoveFiles_Click"));
    if (!services_.runningCopy->waitUntilGone(services_.closeWaitMs)) {
        notice(QStringLiteral("QZN: Installer"),
               QStringLiteral("Quorin File Manager is still running.") + kCrLf +
                   QStringLiteral("Close it, then try again."));
        return;
    }
    running_ = true;
    // The buttons are disabled rather than hidden, since the window stays as it is.
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnInstall, btnRemoveFiles, btnBrowse, chkDesktop})
        w->setEnabled(false);
    InstallTransaction t(recordPath_, *services_.fs, *services_.registry, services_.atEachStep);
    t.setReader([this](const QString& path, const std::function<void()>& work) {
        readWhilePainting(path, work);
    });
    // Unlike an install, the work folders come from the record alone.
    t.setWorkFolders(workFolders(*record_, recordPlaces()));
    try {
        r.step(QString(),
               [&] { t.begin(*record_, InstallRecord::State::Removing, LocalDataFolder); });
        // Registry entries go before files, and commitRemove adds whatever it kept to the same
        // list.
        QStringList kept = removeRegistryEntries(r, t);
        kept += removeFiles(r, t);
        r.step(QString(), [&] { kept += t.commitRemove(); });
        pump();
        if (!kept.isEmpty()) {
            // A path can be kept both by removeFiles and by commitRemove, so duplicates are
            // dropped before listing.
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

namespace {

QString keyName(RegRoot root, const QString& key) {
    // Any root other than CurrentUser is shown as HKEY_LOCAL_MACHINE.
    return (root == RegRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER\\")
                                         : QStringLiteral("HKEY_LOCAL_MACHINE\\")) +
           key;
}

}  // namespace

QStringList frmInstaller::removeRegistryEntries(Routine& r, InstallTransaction& t) {
    const QString task = QStringLiteral("Remove Registry Entries");
    const QList<RecordItem>& items = record_->items;
    QStringList kept;
    // A value whose before has type None did not exist before and is deleted; any other is set
    // back to its earlier content.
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
    // The application's "Settings" goes with it, values and all, when nothing is below it.
    const QString settings = kAppKey + QStringLiteral("\\Settings");
    // Skipped when the key is missing, cannot be listed, or has any subkey.
    r.step(task, [&] {
        Registry& registry = *services_.registry;
        QStringList subKeys;
        QStringList values;
        if (!registry.keyExists(RegRoot::CurrentUser, settings) ||
            registry.listKey(RegRoot::CurrentUser, settings, subKeys, values) !=
                RegResult::Success ||
            !subKeys.isEmpty())
            return;
        for (const QString& name : values) t.deleteValue(RegRoot::CurrentUser, settings, name);
        t.deleteKey(RegRoot::CurrentUser, settings);
    });
    // A value the installation wrote is its own even where its deletion was ignored.
    auto holdsAnothers = [&](const RecordItem& key) {
        QStringList subKeys;
        QStringList values;
        // A key that cannot be listed counts as holding nothing else, so it is deleted.
        if (services_.registry->listKey(key.root, key.key, subKeys, values) != RegResult::Success)
            return false;
        // Any subkey counts as another's.
        if (!subKeys.isEmpty()) return true;
        for (const QString& name : values) {
            bool ours = false;
            // Names are compared without case, as registry names are.
            for (const RecordItem& v : items)
                ours = ours || (v.kind == RecordItem::Kind::Value && v.root == key.root &&
                                v.key.compare(key.key, Qt::CaseInsensitive) == 0 &&
                                v.name.compare(name, Qt::CaseInsensitive) == 0);
            if (!ours) return true;
        }
        return false;
    };
    QList<const RecordItem*> keptKeys;
    // Walking from the end, a subkey recorded after its parent goes first, leaving the parent
    // empty for its own turn.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RecordItem& it = items[i];
        if (it.kind != RecordItem::Kind::Key) continue;
        r.step(task, [&] {
            if (!services_.registry->keyExists(it.root, it.key)) return;
            // A key the installation made that now holds another's keys or values stays
            // with them.
            if (holdsAnothers(it)) {
                // These point into record_->items, which this method does not change.
                keptKeys << &it;
                return;
            }
            t.deleteKey(it.root, it.key);
        });
    }
    // Of the keys kept, those that hold what was not the installation's: their parents stay
    // for them.
    for (const RecordItem* it : keptKeys) {
        bool below = false;
        for (const RecordItem* other : keptKeys)
            below = below || (other->root == it->root &&
                              other->key.startsWith(it->key + u'\\', Qt::CaseInsensitive));
        // If both Software\X and Software\X\Y are kept, only Software\X\Y is listed, since X stays
        // merely to hold Y.
        if (!below) kept << keyName(it->root, it->key);
    }
    return kept;
}

// Returns the recorded files left in place.
QStringList frmInstaller::removeFiles(Routine& r, InstallTransaction& t) {
    QStringList kept;
    QStringList done;
    const QList<RecordItem>& items = record_->items;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RecordItem& it = items[i];
        // Each path is handled once, at its last appearance in the record.
        if (!it.isFile() || done.contains(it.path)) continue;
        done << it.path;
        r.step(QStringLiteral("Remove: ") + it.path, [&] {
            // A file that cannot be read says nothing about whether it changed: that is
            // the error box's, not a reason to keep it.
            FileSystem& fs = *services_.fs;
            // A file already gone is skipped silently, neither kept nor listed.
            if (entryKind(it.path, fs) == EntryKind::Missing) return;
            // What a link leads to is another's, wherever the record says it stands.
            if (!t.mayWorkOn(it.path)) {
                kept << it.path;
                return;
            }
            const FileFacts facts{it.size, it.sha256};
            // Only a plain file whose size and digest still equal the record is taken; a changed
            // file, or anything that is not a plain file, is kept and listed.
            if (entryKind(it.path, fs) == EntryKind::PlainFile &&
                factsWhilePainting(it.path) == facts)
                t.setAside(it.path, facts);
            else
                kept << it.path;
        });
    }
    return kept;
}

}  // namespace qzn::installer
