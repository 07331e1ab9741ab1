/*
 * Runs the install button's sequence: it waits for the running copy to exit, resolves and checks
 * the install folder, and compares every shipped file with its expected SHA-256 digest before
 * anything is touched. It then drives an InstallTransaction through the numbered steps, each
 * wrapped in Routine::step. The map built by checkedPackage carries each file's size and digest
 * from that check, through the moves, to the read-back in checkInstallation. An earlier record_
 * supplies the files to set aside, the prior contents of registry values and the leftover folders,
 * and after the commit record_ becomes the transaction's record.
 */
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include "installer/InstallTransaction.h"
#include "installer/InstallerSettings.h"
#include "installer/PackageTable.h"
#include "installer/core/DesktopEntry.h"
#include "installer/core/FolderRules.h"
#include "installer/core/InstallerNames.h"
#include "installer/core/VersionFile.h"
#include "installer/frmInstaller.h"
#include "platform/desktop/Environment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/StandardFolders.h"
#include "platform/desktop/SystemServices.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/registry/Registry.h"
#include "platform/text/core/ListedNames.h"

namespace qzn::installer {

namespace {

// Pause between visible steps so the progress text can be read; createRegistryEntries waits twice
// this.
constexpr int kStepPause = 1000;

// The settings strings are held as UTF-8 bytes, so they are decoded explicitly rather than through
// QString's implicit char conversion.
QString utf8Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString destinationFolder(const frmInstaller& w, const PackageEntry& e) {
    // Any destination other than LocalDataFolder maps to the chosen install folder.
    return e.destination == Destination::LocalDataFolder ? w.LocalDataFolder : w.InstallFolder;
}

// The shortcut table; the desktop row last.
QList<std::pair<QString, ShortcutRow>> shortcutRows(const frmInstaller& w) {
    // All rows point at the one icon in the install folder.
    const QString icon = w.InstallFolder + QStringLiteral("/quorin_base_logo.ico");
    // The document flag defaults to false; only the manual's row sets it.
    auto row = [&](const QString& base, const QString& description, const QString& target,
                   const QString& folder, bool document = false) {
        return ShortcutRow{base, description, target, folder, icon, document};
    };
    const QString program = w.InstallFolder + u'/' + kProgramName;
    // Order matters: createShortcuts treats index 4 as the desktop row and stops there when the
    // box is unchecked, so a new row must go before it.
    return {
        {w.UsersStartMenu, row(kProductName, kProductName, program, w.InstallFolder)},
        {w.UsersStartMenu,
         row(QStringLiteral("QZN_Downloader"), QStringLiteral("QZN: Downloader"),
             w.InstallFolder + QStringLiteral("/QZN_Downloader"), w.InstallFolder)},
        {w.UsersStartMenu,
         row(QStringLiteral("QZN_Uninstaller"), QStringLiteral("QZN: Uninstaller"),
             w.LocalDataFolder + u'/' + kUninstallerName, w.LocalDataFolder)},
        {w.UsersStartMenu,
         row(QStringLiteral("Users_Manual"), QStringLiteral("QZN: User's Manual"),
             w.InstallFolder + QStringLiteral("/User's Manual.pdf"), w.InstallFolder, true)},
        {w.DesktopFolder, row(kProductName, kProductName, program, w.InstallFolder)},
    };
}

}  // namespace

bool frmInstaller::installMayStart() {
    // Returns false, after telling the user, when the running copy does not exit within
    // closeWaitMs or when installFolderProblem reports anything.
    if (!services_.runningCopy->waitUntilGone(services_.closeWaitMs)) {
        notice(QStringLiteral("QZN: Installer"),
               QStringLiteral("Quorin File Manager is still running.") + kCrLf +
                   QStringLiteral("Close it, then try again."));
        return false;
    }
    // With no earlier installation, an empty string stands for the recorded folder.
    const QString recorded = record_ ? recordedInstallFolder(*record_) : QString();
    QString resolved;
    const QString problem = installFolderProblem(InstallFolder, keptOutOfInstallFolder(), recorded,
                                                 *services_.fs, &resolved);
    if (!problem.isEmpty()) {
        notice(QStringLiteral("QZN: Installer"), problem);
        return false;
    }
    // Only on success does InstallFolder take the resolved form, which the later steps and the
    // InstallLocation value then use.
    InstallFolder = resolved;
    return true;
}

// Every problem is collected, not just the first, and all of them are shown in one notice before
// nullopt is returned.
std::optional<QMap<QString, FileFacts>> frmInstaller::checkedPackage() {
    FileSystem& fs = *services_.fs;
    QMap<QString, FileFacts> package;
    QStringList problems;
    QByteArray ownDigest;
    try {
        // If this read fails, ownDigest stays empty, so the uninstaller entry is later skipped as
        // not part of the package, while the error is still listed.
        ownDigest = factsWhilePainting(services_.installerFile).sha256;
    } catch (const RuntimeError& e) {
        problems << nameOf(services_.installerFile) + QStringLiteral(": ") + e.description();
    }
    for (const PackageEntry& e : packageTable()) {
        const QString name = fileName(e.shipped);
        const QString path = SourceFolder + u'/' + name;
        const bool mandatory = mandatoryEntries().contains(name);
        // The uninstaller is compared with the installer file itself rather than the manifest; a
        // name the manifest lacks yields an empty digest.
        const QByteArray expected = name == QLatin1String("QZN_Uninstaller.ex_")
                                        ? ownDigest
                                        : services_.manifest.value(name);
        try {
            const EntryKind kind = entryKind(path, fs);
            // A missing optional entry is skipped silently; only a missing mandatory one is a
            // problem.
            if (kind == EntryKind::Missing) {
                if (mandatory) problems << name + QStringLiteral(": missing");
                continue;
            }
            if (expected.isEmpty()) continue;  // not part of this package
            // Anything other than a plain file gets empty facts, whose digest cannot equal a
            // non-empty expected one, so it is reported as the wrong file.
            const FileFacts facts =
                kind == EntryKind::PlainFile ? factsWhilePainting(path) : FileFacts{};
            if (facts.sha256 != expected) {
                problems << name + QStringLiteral(": not the file this installer ships");
                continue;
            }
            package.insert(name, facts);
        } catch (const RuntimeError& err) {
            problems << name + QStringLiteral(": ") + err.description();
        }
    }
    // The version text is checked here with the files, so a bad one is listed alongside them.
    if (!isVersionText(NewVersion))
        problems << QStringLiteral("QZN.ver: no version line dddd.dddd.dddd");
    if (problems.isEmpty()) return package;
    notice(QStringLiteral("QZN: Installer"), QStringLiteral("The package in ") + SourceFolder +
                                                 QStringLiteral(" cannot be installed:") + kCrLf +
                                                 listedNames(problems, kCrLf));
    return std::nullopt;
}

void frmInstaller::btnInstall_Click() {
    // Ignored while a run is in progress or after the installer has ended; running_ is set only
    // once both checks pass, so a refused start leaves the button usable.
    if (running_ || ended_) return;
    Routine r(stack_, QStringLiteral("btnInstall_Click"));
    if (!installMayStart()) return;
    const std::optional<QMap<QString, FileFacts>> package = checkedPackage();
    if (!package) return;
    running_ = true;
    InstallTransaction t(recordPath_, *services_.fs, *services_.registry, services_.atEachStep);
    // The transaction's file reads go through readWhilePainting, the same path the package check
    // used.
    t.setReader([this](const QString& path, const std::function<void()>& work) {
        readWhilePainting(path, work);
    });
    // The transaction may work in the old record's folders plus the new install folder; with no
    // record, an empty InstallRecord supplies none.
    t.setWorkFolders(workFolders(record_.value_or(InstallRecord{}), recordPlaces()) +
                     QStringList{InstallFolder});
    try {
        installSteps(r, t, *package);
    } catch (const Aborted&) {
        // Step 1 sets a wait cursor and installSteps restores it only on success, so it is
        // restored here before undoing.
        QApplication::restoreOverrideCursor();
        t.undo();
        endInstaller(1);
    } catch (const RuntimeError&) {
        // A failure outside any step: the run is undone as after Abort.
        QApplication::restoreOverrideCursor();
        t.undo();
        endInstaller(1);
    } catch (const ProcessEndsHere&) {
        // ProcessEndsHere skips the undo: the installer ends with code 2 and the transaction is
        // left as it stands.
        endInstaller(2);
    }
}

// Runs the visible steps in order, each setting its progress text before its work and calling
// count after it. The order matters: old files are set aside before new ones move in, registry
// values are written before checkInstallation reads them back, and the commit comes only after
// that check passes.
void frmInstaller::installSteps(Routine& r, InstallTransaction& t,
                                const QMap<QString, FileFacts>& package) {
    // Step 1.
    setProgress(QStringLiteral("Installing..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The setup controls are hidden for the rest of the run; nothing here shows them again.
    for (QWidget* w : std::initializer_list<QWidget*>{lblLabel[0], txtInstallFolder, btnBrowse,
                                                      btnRemoveFiles, btnInstall, chkDesktop})
        w->hide();
    pbrInstaller->show();
    pump();
    pause(kStepPause);
    // Step 2.
    if (chkDesktop->isChecked()) pbrInstaller->setMaximum(pbrInstaller->maximum() + 1);

    r.step(QString(), [&] {
        // The transaction starts from the old record, or from an empty one on a first install,
        // marked Installing.
        t.begin(record_.value_or(InstallRecord{}), InstallRecord::State::Installing, QString());
    });
    // Only an earlier installation has files to set aside.
    if (record_) setOldInstallationAside(r, t);

    // Step 3.
    setProgress(QStringLiteral("Installing... Creating ") + QUOTE + InstallFolder + QUOTE);
    r.step(QString(), [&] { t.makeFolders(QString(), InstallFolder); });
    count();
    pump();
    pause(kStepPause);
    // Step 4: the local data folder came with the record.
    setProgress(QStringLiteral("Installing... Creating ") + QUOTE +
                QStringLiteral("Local Data Files") + QUOTE);
    // Steps 4 and 5 do no work, but each still calls count, so the bar advances once per numbered
    // step.
    count();
    pump();
    // Step 5: no clean-up script is written; the installer cleans up itself (step 12).
    count();
    pump();
    pause(kStepPause);

    movePackageEntries(r, t, package);
    createShortcuts(r, t);
    createRegistryEntries(r, t);

    // Step 10: nothing to register on Linux.
    setProgress(QStringLiteral("Installing... Registering files"));
    pause(kStepPause);
    count();
    pump();
    pause(kStepPause);

    // Throws Aborted if any installed file or read-back value is wrong; since nothing is committed
    // yet, the caller undoes the whole run.
    checkInstallation(r, package);
    // The items are computed once, so the commit and the folder sweep below both see the same
    // list.
    const QList<RecordItem> items = finalItems(t);
    r.step(QString(), [&] { t.commitInstall(items); });
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const RecordItem& it = items[i];
        // Folders only the old installation used go once its files have, the deepest first;
        // one that cannot stays recorded for the removal.
        if (it.kind != RecordItem::Kind::Folder || sameOrInside(InstallFolder, it.path) ||
            sameOrInside(LocalDataFolder, it.path) || sameOrInside(UsersStartMenu, it.path))
            continue;
        try {
            // A RuntimeError here is dropped, so after the commit it never reaches
            // btnInstall_Click and its undo.
            removeEmptyFolder(it.path, *services_.fs);
        } catch (const RuntimeError&) {
        }
    }
    // From here record_ describes the committed installation, which a later removal works from.
    record_ = t.record();

    // Step 11.
    setProgress(QStringLiteral("Installing... COMPLETE"));
    pbrInstaller->hide();
    pause(kStepPause);
    showCompletion();
    // Step 12.
    QApplication::restoreOverrideCursor();
    // The step's result is ignored here, unlike in checkInstallation, and the run ends with code 0
    // after it.
    r.step(QStringLiteral("Cleanup Downloads"), [&] { cleanUpPackageFolder(); });
    endInstaller(0);
}

void frmInstaller::setOldInstallationAside(Routine& r, InstallTransaction& t) {
    // Each old file is set aside only while its size and digest still match the record; one that
    // no longer matches is left where it stands.
    for (const RecordItem& it : record_->items) {
        if (!it.isFile()) continue;
        // Each file is its own step, so an error names that path.
        r.step(QStringLiteral("Set aside: ") + it.path, [&] {
            const FileFacts facts{it.size, it.sha256};
            if (matchesWhilePainting(it.path, facts)) t.setAside(it.path, facts);
        });
    }
}

void frmInstaller::movePackageEntries(Routine& r, InstallTransaction& t,
                                      const QMap<QString, FileFacts>& package) {
    // Moves each table entry from the source folder to its destination under its installed name,
    // in table order.
    for (const PackageEntry& e : packageTable()) {
        const QString name = fileName(e.shipped);
        const QString from = SourceFolder + u'/' + name;
        const QString to = destinationFolder(*this, e) + u'/' + e.installed;
        setProgress(QStringLiteral("Installing... Copying file ") + QUOTE + e.shipped + QUOTE);
        const QString task = e.shipped;
        // Paced entries wait before their copy.
        if (e.paced) pause(kStepPause);
        // Entries not marked testedFirst are always attempted; testedFirst ones only when the
        // source exists and passed checkedPackage, so an optional file absent from the download is
        // skipped without an error.
        if (!e.testedFirst || (FileExists(from) && package.contains(name))) {
            // The mode is set only when the move step succeeded and the entry is executable; 0755
            // gives the owner read, write and execute and everyone else read and execute.
            if (r.step(task, [&] { t.move(from, to, package.value(name)); }) && e.executable)
                r.step(task, [&] { setMode(to, 0755, *services_.fs); });
        }
        // Uncounted entries do not advance the bar.
        if (!e.counted) continue;
        count();
        if (e.testedFirst) pump();
    }
}

void frmInstaller::createShortcuts(Routine& r, InstallTransaction& t) {
    const QString menuText = QStringLiteral("Installing... Creating Start Menu Shortcuts");
    setProgress(menuText);
    // The start menu folder is made first, so the menu rows have somewhere to go.
    r.step(QString(), [&] { t.makeFolders(QString(), UsersStartMenu); });
    const auto rows = shortcutRows(*this);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // shortcutRows keeps the desktop row at index 4, the last, so breaking here skips only it.
        const bool desktop = i == 4;
        if (desktop && !chkDesktop->isChecked()) break;
        const auto& [folder, row] = rows[i];
        const QString path = folder + u'/' + desktopFileName(row.fileBase);
        pump();
        r.step(QStringLiteral("Create Shortcut"), [&] {
            // An existing file at the path is set aside through the transaction before the new
            // entry is written.
            if (entryKind(path, *services_.fs) != EntryKind::Missing) t.setAside(path);
        });
        pump();
        if (desktop)
            setProgress(QStringLiteral("Installing... Creating Desktop Shortcut"));
        else if (i > 0)
            setProgress(menuText);
        // An entry is made only for a target that is in place.
        r.step(QStringLiteral("Create Shortcut: Save"), [&] {
            // A row whose target is missing, such as an absent manual, writes nothing but still
            // advances the bar; the desktop entry is written 0755 and the menu entries 0644.
            if (entryKind(row.target, *services_.fs) == EntryKind::PlainFile)
                t.write(path, desktopEntryText(row).toUtf8(), desktop ? 0755 : 0644);
        });
        count();
        pump();
        pause(kStepPause);
    }
}

void frmInstaller::createRegistryEntries(Routine& r, InstallTransaction& t) {
    // Each key and value is its own step, named by its section number, so a failure names the
    // value.
    setProgress(QStringLiteral("Installing... Creating Registry Entries"));
    pause(2 * kStepPause);
    pump();
    using settings::kUpdateHost;
    const RegRoot hkcu = RegRoot::CurrentUser;
    const RegRoot hklm = RegRoot::LocalMachine;
    r.step(QStringLiteral("Registry Section #1-1"), [&] {
        // The store's folder, where missing, is the installation's own like its keys.
        if (!registryFolder_.isEmpty()) t.makeFolders(QString(), registryFolder_);
        t.createKey(hkcu, kAppKey);
    });
    // The empty name is the key's default value.
    const QList<std::tuple<QString, QString, RegValue>> appValues = {
        {QStringLiteral("#1-2"), QString(), RegValue::text(kProductName)},
        {QStringLiteral("#1-3"), QStringLiteral("Author"),
         RegValue::text(utf8Text(settings::kAuthor))},
        {QStringLiteral("#1-4"), QStringLiteral("Company"),
         RegValue::text(utf8Text(settings::kCompany))},
    };
    for (const auto& [task, name, value] : appValues)
        r.step(QStringLiteral("Registry Section ") + task,
               [&] { t.setValue(hkcu, kAppKey, name, value); });

    r.step(QStringLiteral("Registry Section #2-1"), [&] { t.createKey(hklm, kUninstallKey); });
    // dd-MMM-yy gives a two-digit day, the current locale's short month name and a two-digit year,
    // taken from the injected clock.
    const QString date =
        QLocale().toString(services_.clock->now().date(), QStringLiteral("dd-MMM-yy"));
    const QList<std::tuple<QString, QString, RegValue>> uninstallValues = {
        {QStringLiteral("#2-2"), QStringLiteral("Comments"),
         RegValue::text(utf8Text(settings::kComments))},
        {QStringLiteral("#2-3"), QStringLiteral("Contact"),
         RegValue::text(utf8Text(settings::kContact))},
        {QStringLiteral("#2-4"), QStringLiteral("DisplayIcon"),
         RegValue::text(InstallFolder + QStringLiteral("/quorin_base_logo.ico"))},
        {QStringLiteral("#2-5"), QStringLiteral("DisplayName"), RegValue::text(kProductName)},
        {QStringLiteral("#2-6"), QStringLiteral("DisplayVersion"), RegValue::text(NewVersion)},
        {QStringLiteral("#2-7"), QStringLiteral("EstimatedSize"), RegValue::dword(5259)},
        {QStringLiteral("#2-8"), QStringLiteral("HelpLink"),
         RegValue::text(QStringLiteral("mailto:") + utf8Text(settings::kSupportAddress) +
                        QStringLiteral("?subject=QZN: Support Request"))},
        {QStringLiteral("#2-9"), QStringLiteral("HelpTelephone"),
         RegValue::text(utf8Text(settings::kTelephone))},
        {QStringLiteral("#2-10"), QStringLiteral("InstallDate"), RegValue::text(date)},
        {QStringLiteral("#2-11"), QStringLiteral("InstallLocation"), RegValue::text(InstallFolder)},
        {QStringLiteral("#2-12"), QStringLiteral("NoModify"), RegValue::dword(1)},
        {QStringLiteral("#2-13"), QStringLiteral("NoRepair"), RegValue::dword(1)},
        {QStringLiteral("#2-14"), QStringLiteral("Publisher"),
         RegValue::text(utf8Text(settings::kCompany))},
        {QStringLiteral("#2-15"), QStringLiteral("Readme"),
         RegValue::text(InstallFolder + QStringLiteral("/README.txt"))},
        {QStringLiteral("#2-16"), QStringLiteral("URLInfoAbout"),
         RegValue::text(utf8Text(settings::kProductPage))},
        {QStringLiteral("#2-17"), QStringLiteral("URLUpdateInfo"),
         RegValue::text(utf8Text(kUpdateHost) + QStringLiteral("/QZN/QZN.ver"))},
    };
    for (const auto& [task, name, value] : uninstallValues)
        r.step(QStringLiteral("Registry Section ") + task,
               [&] { t.setValue(hklm, kUninstallKey, name, value); });
    // The whole registry section advances the bar once.
    count();
    pump();
}

// Reads back each moved file and two registry values; any mismatch or read error becomes Aborted,
// so the caller undoes the run.
void frmInstaller::checkInstallation(Routine& r, const QMap<QString, FileFacts>& package) {
    // What the main program cannot start without, read back as it will read it.
    auto require = [&](const QString& task, const std::function<bool()>& holds) {
        // A false result throws PathFileAccessError inside the step, and a step that does not
        // succeed becomes Aborted.
        if (!r.step(task, [&] {
                if (!holds()) throw RuntimeError(Err::PathFileAccessError);
            }))
            throw Aborted{};
    };
    FileSystem& fs = *services_.fs;
    for (const PackageEntry& e : packageTable()) {
        const QString name = fileName(e.shipped);
        const QString path = destinationFolder(*this, e) + u'/' + e.installed;
        // Every file moved is checked in place; the mandatory ones must be there.
        if (!mandatoryEntries().contains(name) && entryKind(path, fs) == EntryKind::Missing)
            continue;
        // An entry with no facts in the package was never moved, so there is nothing to compare.
        if (!package.contains(name)) continue;
        require(QStringLiteral("Check installed file: ") + path,
                [&] { return matchesWhilePainting(path, package.value(name)); });
    }
    // The installed version and location must read back exactly as NewVersion and InstallFolder.
    require(QStringLiteral("Registry Section #2-6"), [&] {
        return regQuery_A_Key(RegRoot::LocalMachine, kUninstallKey32,
                              QStringLiteral("DisplayVersion")) == NewVersion;
    });
    require(QStringLiteral("Registry Section #2-11"), [&] {
        return regQuery_A_Key(RegRoot::LocalMachine, kUninstallKey32,
                              QStringLiteral("InstallLocation")) == InstallFolder;
    });
}

QList<RecordItem> frmInstaller::finalItems(const InstallTransaction& t) {
    // Starts from what the transaction placed; with no earlier record that is the whole list.
    QList<RecordItem> items = t.placedItems();
    if (!record_) return items;
    // What stood before the first installation is what a removal puts back.
    for (RecordItem& it : items) {
        for (const RecordItem& old : record_->items)
            if (it.kind == RecordItem::Kind::Value && it.sameTarget(old)) it.before = old.before;
    }
    // Old items with no counterpart in the new list are carried over: every non-file item, and any
    // file that still matches.
    for (const RecordItem& old : record_->items) {
        bool known = false;
        for (const RecordItem& it : items) known = known || it.sameTarget(old);
        if (known) continue;
        // An old file that stayed where it was (its setting aside was ignored) stays recorded,
        // so that a removal still takes it.
        if (!old.isFile() || matchesWhilePainting(old.path, {old.size, old.sha256}))
            items.push_back(old);
    }
    return items;
}

void frmInstaller::showCompletion() {
    const QStringList paragraphs = {
        QStringLiteral("The installation is complete."),
        QStringLiteral("A shortcut has been placed on your Desktop.  It is required to run the "
                       "\"Quorin File Manager\" as and administrator.  This should already be "
                       "configured in the shortcut and a blue and yellow shield should appear on "
                       "the shortcut icon."),
        QStringLiteral("If there is no shield, you may verify this by..."),
        QStringLiteral("1. Right-clicking the shortcut and selecting \"Properties\""),
        QStringLiteral("2. Select the \"Compatability\" tab."),
        QStringLiteral("3. Verify the checkbox, next to \"Run this program as an administrator\", "
                       "is checked."),
        QStringLiteral("The folder \"Quorin File Manager\" in your \"Downloads\" folder, may be "
                       "deleted, along with any files, if it's still there."),
    };
    // The paragraphs are separated by blank lines, two CRLFs each.
    services_.messageBox->show(paragraphs.join(kCrLf + kCrLf), MsgStyleCode::Information,
                               QStringLiteral("INSTALL COMPLETE"));
}

// Deletes the installer file, then its folder, only when mayRemovePackageFolder agrees, given the
// user's standard folders and the folders the installation uses.
void frmInstaller::cleanUpPackageFolder() {
    QStringList userFolders;
    for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                          QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                          QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
                          QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation})
        userFolders << QStandardPaths::writableLocation(location);
    const QStringList inUse = {InstallFolder, LocalDataFolder, documentsFolder_, DesktopFolder,
                               UsersStartMenu};
    if (!mayRemovePackageFolder(SourceFolder, nameOf(services_.installerFile), userFolders, inUse,
                                *services_.fs))
        return;
    removeFile(services_.installerFile, *services_.fs);
    // The folder goes only if it is empty once the installer file is gone.
    removeEmptyFolder(SourceFolder, *services_.fs);
}

}  // namespace qzn::installer
