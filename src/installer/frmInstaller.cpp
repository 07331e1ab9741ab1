/*
 * Drives the installer's window: its controls, the start-up checks, the Browse command and helpers
 * that Install and Remove share. Form_Load works out the user and system folders and stops unless
 * it runs as administrator. It then recovers any half-finished run, reads the install record and
 * the package version, and refreshFolderState decides which buttons work from record_,
 * recordRefused_ and SourceFolder. Start-up work runs as Routine steps on stack_, and Form_Load
 * catches Aborted and ProcessEndsHere from them. Digest reads run on the global thread pool while
 * the window keeps painting.
 */
#include "installer/frmInstaller.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QStandardPaths>
#include <QStyle>
#include <QThreadPool>
#include <chrono>
#include <future>
#include <memory>

#include "installer/InstallTransaction.h"
#include "installer/PackageTable.h"
#include "installer/core/DesktopEntry.h"
#include "installer/core/FolderRules.h"
#include "installer/core/InstallerNames.h"
#include "installer/core/VersionFile.h"
#include "platform/desktop/Environment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/StandardFolders.h"
#include "platform/files/core/SafeFileOps.h"
#include "platform/registry/Registry.h"

namespace qzn::installer {

namespace {

// Twips at 96 dots per inch.
QRect twips(int left, int top, int width, int height) {
    // There are 1440 twips per inch, so 96 dpi gives 15 per pixel. Example: 5895 twips become 393
    // px; integer division drops the remainder.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

QString recordedInstallFolder(const InstallRecord& record) {
    for (const RecordItem& it : record.items) {
        // The first Moved item whose name is kProgramName marks the folder. Example: "/opt/app/"
        // followed by that name gives "/opt/app".
        if (it.kind == RecordItem::Kind::Moved && nameOf(it.path) == kProgramName)
            return parentOf(it.path);
    }
    return QString();
}

frmInstaller::frmInstaller(InstallerServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      stack_(*services_.messageBox, services_.atEachStep) {
    buildControls();
}

frmInstaller::~frmInstaller() = default;

void frmInstaller::buildControls() {
    setWindowTitle(QStringLiteral("QZN: Installer"));
    // 6135 × 2895 twips become a fixed 409 × 193 pixels.
    setFixedSize(6135 / 15, 2895 / 15);
    Image1 = new QLabel(this);
    Image1->setGeometry(twips(120, 120, 5895, 1156));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    lblLabel[0] = new QLabel(QStringLiteral("This will install the \"Quorin File Manger\" program "
                                            "to your computer."),
                             this);
    lblLabel[0]->setGeometry(twips(120, 1320, 5850, 240));
    lblLabel[1] = new QLabel(QStringLiteral("Install Location:"), this);
    lblLabel[1]->setGeometry(twips(120, 1680, 5925, 240));
    btnBrowse = new QToolButton(this);
    btnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnBrowse->setToolTip(QStringLiteral("Browse for a folder"));
    btnBrowse->setGeometry(twips(5640, 1680, 375, 255));
    txtInstallFolder = new QLineEdit(this);
    txtInstallFolder->setReadOnly(true);
    txtInstallFolder->setGeometry(twips(120, 1920, 5895, 375));
    pbrInstaller = new QProgressBar(this);
    // count() adds one per call, so 21 calls fill the bar.
    pbrInstaller->setRange(0, 21);
    pbrInstaller->setValue(0);
    pbrInstaller->setGeometry(twips(120, 2160, 5895, 375));
    pbrInstaller->hide();
    btnRemoveFiles = new QPushButton(QStringLiteral("Remove Installed Files"), this);
    btnRemoveFiles->setGeometry(twips(2880, 2400, 1815, 375));
    btnInstall = new QPushButton(QStringLiteral("&INSTALL"), this);
    btnInstall->setGeometry(twips(4800, 2400, 1215, 375));
    chkDesktop = new QCheckBox(QStringLiteral("Desktop Shortcut"), this);
    chkDesktop->setGeometry(twips(120, 2520, 2055, 255));
    connect(btnBrowse, &QToolButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnInstall, &QPushButton::clicked, this, [this] { btnInstall_Click(); });
    connect(btnRemoveFiles, &QPushButton::clicked, this, [this] { btnRemoveFiles_Click(); });
}

void frmInstaller::closeEvent(QCloseEvent* event) {
    // A half-run command cannot be cancelled; it ends the installer itself.
    if (running_)
        event->ignore();
    else
        event->accept();
}

int frmInstaller::WinVer() const {
    // The Windows version test has no Linux meaning: the system is taken as supported.
    return 10;
}

void frmInstaller::pump() { QCoreApplication::processEvents(); }

void frmInstaller::pause(int milliseconds) { services_.pacer->pause(milliseconds); }

// Advances the progress bar by one step.
void frmInstaller::count() { pbrInstaller->setValue(pbrInstaller->value() + 1); }

void frmInstaller::setProgress(const QString& text) { lblLabel[1]->setText(text); }

void frmInstaller::readWhilePainting(const QString& path, const std::function<void()>& work) {
    // The label's text is saved here and put back once the work ends.
    const QString shown = lblLabel[1]->text();
    setProgress(QStringLiteral("Checking ") + QUOTE + nameOf(path) + QUOTE + QStringLiteral("..."));
    // A pooled thread, not one made per file: a package check reads dozens of small files,
    // and making a thread costs more than hashing one of them.
    auto task = std::make_shared<std::packaged_task<void()>>(work);
    std::future<void> done = task->get_future();
    // The shared_ptr keeps the task alive in the pool's lambda even after this function returns.
    QThreadPool::globalInstance()->start([task] { (*task)(); });
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        // Paints and timers, not clicks: the command's buttons are already out of use.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Events are handled at least about every 10 ms until the work finishes.
        done.wait_for(std::chrono::milliseconds(10));
    }
    setProgress(shown);
    // get() rethrows on this thread any exception that work threw in the pool, after the label has
    // been restored.
    done.get();
}

FileFacts frmInstaller::factsWhilePainting(const QString& path) {
    FileFacts facts;
    // Capturing by reference works because readWhilePainting returns only after the work has
    // finished.
    readWhilePainting(path, [&] { facts = factsOf(path, *services_.fs); });
    return facts;
}

bool frmInstaller::matchesWhilePainting(const QString& path, const FileFacts& facts) {
    bool same = false;
    readWhilePainting(path, [&] { same = matches(path, facts, *services_.fs); });
    return same;
}

void frmInstaller::notice(const QString& title, const QString& text) {
    services_.messageBox->show(text, MsgStyleCode::Information, title);
}

void frmInstaller::endInstaller(int code) {
    // Clearing running_ lets closeEvent accept the window's close again.
    running_ = false;
    ended_ = true;
    exitCode_ = code;
    emit finished(code);
}

bool frmInstaller::FileExists(const QString& path) {
    Routine r(stack_, QStringLiteral("FileExists"));
    pump();
    bool exists = false;
    r.step(QStringLiteral("Check existing file: ") + path, [&] {
        // Only plain files count. A name starting with '.', such as a leftover writing temporary,
        // counts as absent.
        exists = entryKind(path, *services_.fs) == EntryKind::PlainFile &&
                 !nameOf(path).startsWith(u'.');
    });
    pump();
    return exists;
}

bool frmInstaller::FolderExists(const QString& path) {
    Routine r(stack_, QStringLiteral("FolderExists"));
    bool exists = false;
    // Any entry counts, including a plain file or a link.
    r.step(QString(), [&] { exists = entryKind(path, *services_.fs) != EntryKind::Missing; });
    return exists;
}

QString frmInstaller::regQuery_A_Key(RegRoot root, const QString& key, const QString& name) {
    Routine r(stack_, QStringLiteral("regQuery_A_Key"));
    RegValue value;
    // Any failed query gives an empty string.
    if (services_.registry->queryValue(root, key, name, value) != RegResult::Success)
        return QString();
    if (value.type == RegType::Sz) return value.textValue();
    if (value.type == RegType::Dword)
        return QString::number(static_cast<qint32>(value.dwordValue()));
    return QString();
}

namespace {

// The user's and the system's folders are taken as their links lead, once, so that every
// path the installer writes or compares is the one the system reaches.
QString followed(const QString& path) {
    const QString resolved = resolvedFolder(path);
    // When the path cannot be resolved, it is used as written.
    return resolved.isEmpty() ? path : resolved;
}

}  // namespace

void frmInstaller::computeFolders() {
    Environment& env = *services_.environment;
    DesktopFolder =
        followed(standardFolder(QStandardPaths::DesktopLocation, QStringLiteral("Desktop")));
    // The installer's own folders are not followed: a link there is refused, as everywhere
    // the installer makes or chooses.
    const QString localAppData = env.variable(QStringLiteral("LOCALAPPDATA"));
    // Only the applications folder is resolved; the product's subfolder is appended unresolved.
    UsersStartMenu = followed(localAppData + QStringLiteral("/applications")) +
                     QStringLiteral("/Quorin_File_Manager");
    LocalDataFolder =
        followed(localAppData) + QStringLiteral("/Kestovan Services/Quorin File Manager");
    // This depends on LocalDataFolder, so it must be computed afterwards.
    recordPath_ = LocalDataFolder + u'/' + kRecordName;
    registryFolder_ =
        services_.registryFolder.isEmpty() ? QString() : followed(services_.registryFolder);
    // Where the main program keeps the user's files; looked at, never made.
    documentsFolder_ =
        followed(standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents")) +
                 QStringLiteral("/Quorin File Manager"));
    // The package folder is the one holding the installer file, with its links followed.
    SourceFolder = followed(parentOf(services_.installerFile));
}

QStringList frmInstaller::keptOutOfInstallFolder() const {
    // The package folder may hold the user's own files, the home itself among them: the
    // rule is for the package's own entries, not for all that lies beside them.
    QStringList keepOut = {services_.installerFile, LocalDataFolder, documentsFolder_};
    // Each shipped entry is named by its path beside the installer in SourceFolder.
    for (const PackageEntry& e : packageTable())
        keepOut << SourceFolder + u'/' + fileName(e.shipped);
    return keepOut;
}

RecordPlaces frmInstaller::recordPlaces() const {
    RecordPlaces places;
    places.localData = LocalDataFolder;
    places.menuFolder = UsersStartMenu;
    places.desktopEntry = DesktopFolder + u'/' + desktopFileName(kProductName);
    places.registryFolder = registryFolder_;
    places.documents = documentsFolder_;
    places.packageEntries = keptOutOfInstallFolder();
    // Only the installer file and the package's own entries remain as packageEntries.
    places.packageEntries.removeAll(LocalDataFolder);
    places.packageEntries.removeAll(documentsFolder_);
    return places;
}

void frmInstaller::closeRunningCopy() {
    // When no copy is listening, nothing is asked.
    if (!services_.runningCopy->listening()) return;
    const int answer = services_.messageBox->show(
        QStringLiteral("Quorin File Manager is running. Close it now?"),
        MsgStyleCode::YesNo | MsgStyleCode::Question, QStringLiteral("QZN: Installer"));
    // The copy is only asked to close. Answering No, or a copy that stays open, does not stop
    // start-up.
    if (answer == MsgAnswerCode::Yes) services_.runningCopy->requestClose();
}

void frmInstaller::Form_Load() {
    Routine r(stack_, QStringLiteral("Form_Load"));
    if (WinVer() != 10) {
        services_.messageBox->show(QStringLiteral("This software can only run on Windows 10"),
                                   MsgStyleCode::Critical, QStringLiteral("NOT WINDOWS 10"));
    }
    computeFolders();
    if (!services_.environment->isAdministrator()) {
        services_.messageBox->show(
            QStringLiteral("This program needs Administrator privilages.\r\rRight-click on the "
                           "file or shortcut and select \r\n\"Run as administrator\""),
            MsgStyleCode::Critical, QStringLiteral("Quorin File Manager"));
        // A missing administrator right ends the installer with code 1, before any record or file
        // is touched.
        endInstaller(1);
        return;
    }
    closeRunningCopy();
    try {
        // A run that ended half way is finished or undone before anything else.
        const RecordPlaces places = recordPlaces();
        // Set before recovery so that an Aborted from either step leaves Install disabled; only a
        // successful readRecord clears it.
        recordRefused_ = true;
        r.step(QString(), [&] {
            // A false result from recovery is turned into a thrown error inside the step.
            if (!InstallTransaction::recover(recordPath_, places, *services_.fs,
                                             *services_.registry))
                throw RuntimeError(Err::PathFileAccessError);
        });
        r.step(QString(), [&] {
            record_ = readRecord(recordPath_, *services_.fs, &places);
            recordRefused_ = false;
        });
        InstallFolder = services_.environment->variable(QStringLiteral("ProgramFiles(x86)")) +
                        QStringLiteral("/Quorin File Manager");
        // The recorded folder, when there is one, replaces the default under ProgramFiles(x86).
        if (record_ && !recordedInstallFolder(*record_).isEmpty())
            InstallFolder = recordedInstallFolder(*record_);
        refreshFolderState();
        if (developerMode()) useDeveloperFolder(r);
        readVersionFile(r);
        showInstalledNotice(r);
    } catch (const Aborted&) {
        // Start-up stops where it is; the window stays open.
        if (recordRefused_) refreshFolderState();
    } catch (const ProcessEndsHere&) {
        // ProcessEndsHere ends the installer with code 2.
        endInstaller(2);
    }
}

bool frmInstaller::developerMode() const {
    const QString developer = services_.environment->developerUser();
    // Developer mode needs all three: a developer user, a download folder, and USERNAME equal to
    // that user.
    return !developer.isEmpty() && !services_.developerDownloadFolder.isEmpty() &&
           services_.environment->variable(QStringLiteral("USERNAME")) == developer;
}

void frmInstaller::useDeveloperFolder(Routine& r) {
    SourceFolder = services_.developerDownloadFolder;
    // Any existing entry at that path counts as present.
    if (FolderExists(SourceFolder)) return;
    const int answer = services_.messageBox->show(
        QStringLiteral("The DOWNLOADS folder does not contain the ") + kCrLf + QUOTE +
            kProductName + QUOTE + QStringLiteral(" folder.") + kCrLf + kCrLf +
            QStringLiteral("Shall I copy it now?"),
        MsgStyleCode::YesNo | MsgStyleCode::Critical, QStringLiteral("FOLDER NOT FOUND"));
    if (answer != MsgAnswerCode::Yes) return;
    // The build folder's own files, not its folders; nothing there is replaced.
    FileSystem& fs = *services_.fs;
    r.step(QStringLiteral("Copy ") + services_.developerBuildFolder, [&] {
        QStringList missing;
        // This climbs from SourceFolder to its first existing ancestor. Prepending makes the
        // folders top-down: with /a present, /a/b/c gives [/a/b, /a/b/c].
        for (QString p = SourceFolder; entryKind(p, fs) == EntryKind::Missing; p = parentOf(p))
            missing.prepend(p);
        for (const QString& p : missing) makeFolder(p, fs);
    });
    for (const QString& name : folderEntries(services_.developerBuildFolder, fs)) {
        const QString from = services_.developerBuildFolder + u'/' + name;
        r.step(QStringLiteral("Copy ") + from, [&] {
            // Only plain files are copied, and only where no entry of that name exists yet.
            if (entryKind(from, fs) == EntryKind::PlainFile &&
                entryKind(SourceFolder + u'/' + name, fs) == EntryKind::Missing)
                copyFileNoOverwrite(from, SourceFolder, name, fs);
        });
    }
}

void frmInstaller::refreshFolderState() {
    txtInstallFolder->setText(InstallFolder);
    // Remove works only while the shown folder is exactly the one the record names.
    const bool recorded = record_ && recordedInstallFolder(*record_) == InstallFolder;
    btnRemoveFiles->setEnabled(recorded);
    // Started as the uninstaller, from the local data folder, the installer only removes;
    // over a record it cannot use, it changes nothing.
    btnInstall->setEnabled(SourceFolder != LocalDataFolder && !recordRefused_);
}

void frmInstaller::readVersionFile(Routine& r) {
    const QString path = SourceFolder + u'/' + kVersionFileName;
    // A missing version file leaves NewVersion as it was.
    if (!FileExists(path)) return;
    // When no line has exactly 14 characters, versionFromFile gives an empty string.
    r.step(QString(), [&] { NewVersion = versionFromFile(readWholeFile(path, *services_.fs)); });
}

void frmInstaller::showInstalledNotice(Routine& r) {
    QString name;
    r.step(QString(), [&] {
        name =
            regQuery_A_Key(RegRoot::LocalMachine, kUninstallKey32, QStringLiteral("DisplayName"));
    });
    // The notice appears only when the 32-bit uninstall key's DisplayName is exactly kProductName.
    if (name != kProductName) return;
    const QString version =
        regQuery_A_Key(RegRoot::LocalMachine, kUninstallKey32, QStringLiteral("DisplayVersion"));
    const QString text = QStringLiteral("Quorin File Manager is already Installed.") + kCrLf +
                         kCrLf + QStringLiteral("This installer is NOT for updating.") + kCrLf +
                         kCrLf + QStringLiteral("Please use \"QZN_Downloader.exe\" or") + kCrLf +
                         kCrLf + QStringLiteral("OR") + kCrLf + kCrLf +
                         QStringLiteral("Uninstall this version before installing ") + NewVersion +
                         kCrLf + QStringLiteral("by running the QZN_Uninstall.exe") + kCrLf +
                         QStringLiteral("from the Start Menu.");
    notice(QStringLiteral("QZN: ") + version + QStringLiteral(" INSTALLED"), text);
}

void frmInstaller::btnBrowse_Click() {
    Routine r(stack_, QStringLiteral("btnBrowse_Click"));
    const QString chosen = services_.picker->pickFolder(QStringLiteral("Select a Folder"));
    if (!chosen.isEmpty()) {
        // cleanPath drops a doubled slash, so a chosen "/opt/" becomes "/opt" followed by the
        // product folder.
        const QString folder = QDir::cleanPath(chosen + QStringLiteral("/Quorin File Manager"));
        const QString recorded = record_ ? recordedInstallFolder(*record_) : QString();
        QString resolved;
        const QString problem = installFolderProblem(folder, keptOutOfInstallFolder(), recorded,
                                                     *services_.fs, &resolved);
        if (problem.isEmpty())
            InstallFolder = resolved;
        else
            notice(QStringLiteral("QZN: Installer"), problem);
    }
    // The buttons are refreshed even after a cancel or a refusal, so the state of Remove always
    // matches the folder shown.
    refreshFolderState();
}

}  // namespace qzn::installer
