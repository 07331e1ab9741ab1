#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <optional>

#include "installer/InstallRecord.h"
#include "installer/InstallTransaction.h"
#include "installer/InstallerRoutine.h"
#include "installer/InstallerServices.h"
#include "installer/core/InstallerFiles.h"

namespace qzn::installer {

// The installer's one window: start-up, Browse, Install and Remove.
class frmInstaller : public QWidget {
    Q_OBJECT
public:
    explicit frmInstaller(InstallerServices services, QWidget* parent = nullptr);
    ~frmInstaller() override;

    void Form_Load();
    void btnBrowse_Click();
    void btnInstall_Click();
    void btnRemoveFiles_Click();

    // True once the installer has ended (the administrator test, Install, Remove).
    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }

    QLabel* Image1 = nullptr;
    QLabel* lblLabel[2] = {nullptr, nullptr};
    QToolButton* btnBrowse = nullptr;
    QLineEdit* txtInstallFolder = nullptr;
    QProgressBar* pbrInstaller = nullptr;
    QPushButton* btnRemoveFiles = nullptr;
    QPushButton* btnInstall = nullptr;
    QCheckBox* chkDesktop = nullptr;

    QString InstallFolder;
    QString SourceFolder;
    QString DesktopFolder;
    QString UsersStartMenu;
    QString LocalDataFolder;
    QString NewVersion;
    const QString QUOTE = QStringLiteral("\"");

signals:
    void finished(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    int WinVer() const;
    void computeFolders();
    void closeRunningCopy();
    void readVersionFile(Routine& r);
    void showInstalledNotice(Routine& r);
    void refreshFolderState();
    bool developerMode() const;
    RecordPlaces recordPlaces() const;
    QStringList keptOutOfInstallFolder() const;
    void useDeveloperFolder(Routine& r);
    bool FileExists(const QString& path);
    bool FolderExists(const QString& path);
    QString regQuery_A_Key(RegRoot root, const QString& key, const QString& name);
    void notice(const QString& title, const QString& text);
    void endInstaller(int code);
    void pump();
    void pause(int milliseconds);
    void count();
    void setProgress(const QString& text);
    // Runs `work`, the reading of the file `path` for its digest, beside the window, which
    // keeps painting and says what it does.
    void readWhilePainting(const QString& path, const std::function<void()>& work);
    FileFacts factsWhilePainting(const QString& path);
    bool matchesWhilePainting(const QString& path, const FileFacts& facts);

    // Install's parts (frmInstaller_Install.cpp).
    bool installMayStart();
    std::optional<QMap<QString, FileFacts>> checkedPackage();
    void installSteps(Routine& r, InstallTransaction& t, const QMap<QString, FileFacts>& package);
    void setOldInstallationAside(Routine& r, InstallTransaction& t);
    void movePackageEntries(Routine& r, InstallTransaction& t,
                            const QMap<QString, FileFacts>& package);
    void createShortcuts(Routine& r, InstallTransaction& t);
    void createRegistryEntries(Routine& r, InstallTransaction& t);
    void checkInstallation(Routine& r, const QMap<QString, FileFacts>& package);
    QList<RecordItem> finalItems(const InstallTransaction& t);
    void showCompletion();
    void cleanUpPackageFolder();

    // Remove's parts (frmInstaller_Remove.cpp).
    // Gives the keys kept because they hold what the installation did not make.
    QStringList removeRegistryEntries(Routine& r, InstallTransaction& t);
    QStringList removeFiles(Routine& r, InstallTransaction& t);

    InstallerServices services_;
    RoutineStack stack_;
    std::optional<InstallRecord> record_;
    QString recordPath_;
    QString documentsFolder_;
    QString registryFolder_;
    bool recordRefused_ = false;
    bool running_ = false;
    bool ended_ = false;
    int exitCode_ = 0;
};

// The folder the record's installation lives in; empty when it names none.
QString recordedInstallFolder(const InstallRecord& record);

}  // namespace qzn::installer
