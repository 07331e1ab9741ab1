#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <cerrno>

#include "platform/desktop/Environment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SystemServices.h"
#include "platform/files/core/PathCase.h"
#include "platform/registry/Registry.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

const QString kUninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager");
constexpr std::uint32_t kLocalMachine = static_cast<std::uint32_t>(RegRoot::LocalMachine);

void endProcess(CodeModule& cm) {
    cm.processEnding = true;
    cm.platform().process->endNow(0);
}

// The developer mode needs both configured values, and never turns on while one is unset.
bool isDeveloper(const Environment& env) {
    const QString user = env.developerUser();
    const QString domain = env.developerDomain();
    if (user.isEmpty() || domain.isEmpty()) return false;
    return env.variable(QStringLiteral("USERNAME")) == user &&
           env.variable(QStringLiteral("USERDOMAIN")) == domain;
}

void makeDocumentsFolder(const QString& path) {
    // One level at a time: a missing parent is a failure, not something to make.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        throw RuntimeError::fromErrno(errno, true);
}

void readCommandLineSwitches(CodeModule& cm, const Environment& env) {
    cm.UsbPresent = false;
    cm.ErrorTrapping = true;
    cm.DebugMode = false;

    const QString commandLine = env.commandLine().toUpper();
    if (commandLine.contains(QLatin1String("-DEBUG"))) cm.DebugMode = false;
    if (commandLine.contains(QLatin1String("+DEBUG"))) cm.DebugMode = true;
    if (commandLine.contains(QLatin1String("-ERROR"))) cm.ErrorTrapping = false;
    if (commandLine.contains(QLatin1String("+ERROR"))) cm.ErrorTrapping = true;
}

// Start-up's steps once the administrator test has passed, in their order, each failure
// reaching the error box through the one routine.
class StartUp {
public:
    StartUp(frmMain& w, Environment& env, Routine& r) : w_(w), cm_(w.cm()), env_(env), r_(r) {}

    void run() {
        const bool anotherCopy = openTraceLog();
        r_.enter();
        if (anotherCopy) {
            endAsDuplicate();
            return;
        }
        if (!checkRegistryVersion()) return;
        resetControls();
        prepareDocumentsFolder();
        placeWindow();
        openDocumentsPane();
    }

private:
    // True when another copy of the program runs.
    bool openTraceLog() {
        r_.step(QString(), [&] {
            cm_.ProgramFolder =
                w_.regQuery_A_Key(kLocalMachine, kUninstallKey, QStringLiteral("InstallLocation"));
            if (cm_.ProgramFolder.isEmpty()) cm_.ProgramFolder = env_.currentFolder();
        });

        // Asked before the trace log is made, so that a second copy started with "+DEBUG"
        // leaves the running copy's log alone.
        bool anotherCopy = false;
        r_.step(QString(),
                [&] { anotherCopy = cm_.platform().instance->anotherInstanceRunning(); });

        // In debug mode the trace log's task is the one start-up names for every later
        // failure too, so each step from here on passes it.
        const QString logPath = cm_.ProgramFolder + QStringLiteral("/QZN_ErrorLog.txt");
        task_ = cm_.DebugMode
                    ? QStringLiteral("Open ") + logPath + QStringLiteral(" For Output As 256")
                    : QString();
        if (cm_.DebugMode) {
            if (!anotherCopy) {
                r_.step(task_, [&] {
                    if (!cm_.openTraceLog(logPath)) throw RuntimeError(Err::PathNotFound);
                });
                r_.step(task_, [&] {
                    cm_.trace(QStringLiteral("Quorin File Manager - Debugging Log"));
                    cm_.trace(QStringLiteral("Version: ") + CodeModule::ProgramVersionText());
                    cm_.trace(QString(42, u'-'));
                });
            }
        }
        return anotherCopy;
    }

    void endAsDuplicate() {
        cm_.trace(QStringLiteral("DUPLICATE INSTANCES PROHIBITED"));
        cm_.Ask(QStringLiteral("DUPLICATE INSTANCES PROHIBITED"), MsgStyleCode::Critical,
                QStringLiteral("The \"Quorin File Manager\" is already running."));
        cm_.trace(QStringLiteral("* Terminating *"));
        endProcess(cm_);
    }

    // Stores a newer program version in the registry; false when start-up ended the process.
    bool checkRegistryVersion() {
        const QString programVersion = CodeModule::ProgramVersionText();
        QString registryVersion;
        r_.step(task_, [&] {
            registryVersion =
                w_.regQuery_A_Key(kLocalMachine, kUninstallKey, QStringLiteral("DisplayVersion"));
        });
        if (registryVersion.isEmpty()) {
            cm_.trace(QStringLiteral("NO VERSION IN REGISTRY"));
            cm_.Ask(QStringLiteral("NO REGISTRY ENTRY"), MsgStyleCode::Critical,
                    QStringLiteral("Can't get VERSION of Quorin File Manager.") + cm_.CRCR +
                        QStringLiteral("It doesn't appear in the Registry.") + cm_.CRCR +
                        QStringLiteral("This program will terminate."));
            cm_.trace(QStringLiteral("* Terminating *"));
            endProcess(cm_);
            return false;
        }
        if (programVersion > registryVersion) {
            cm_.trace(QStringLiteral("SOFTWARE UPDATE"));
            r_.step(task_, [&] {
                w_.regCreate_Key_Value(kLocalMachine, kUninstallKey,
                                       QStringLiteral("DisplayVersion"), programVersion);
            });
            // The update is reported only once the registry really holds the new version.
            const bool stored =
                w_.regQuery_A_Key(kLocalMachine, kUninstallKey, QStringLiteral("DisplayVersion")) ==
                programVersion;
            if (stored) {
                cm_.Ask(
                    QStringLiteral("QZN: UPDATE"), MsgStyleCode::Information,
                    QStringLiteral("Update to ") + programVersion + QStringLiteral(" successful"));
            } else {
                cm_.trace(
                    QStringLiteral("SOFTWARE UPDATE FAILED: the registry refused the new version"));
            }
        }
        return true;
    }

    void resetControls() {
        r_.step(task_, [&] {
            w_.LocalDataFolder = env_.variable(QStringLiteral("LOCALAPPDATA")) +
                                 QStringLiteral("/Kestovan Services/Quorin File Manager");
        });

        r_.step(task_, [&] { w_.btnUSB_Docs[0]->setEnabled(false); });
        r_.step(task_, [&] { w_.btnUSB_Docs[1]->setEnabled(false); });
        r_.step(task_, [&] { w_.btnUSB_Docs[2]->setEnabled(false); });
        r_.step(task_, [&] { w_.btnUSB_Docs[3]->setEnabled(false); });
        r_.step(task_, [&] { w_.btnSort->setEnabled(false); });
        r_.step(task_, [&] { w_.btnRenameVol->setEnabled(false); });
        r_.step(task_, [&] { w_.SelectedFileCount = 0; });
        r_.step(task_, [&] { w_.btnCompare->setEnabled(false); });
        r_.step(task_, [&] { w_.mnuMakeFiles->setVisible(false); });

        if (isDeveloper(env_)) {
            w_.DeveloperMode = true;
            r_.step(task_, [&] { w_.mnuMakeFiles->setVisible(true); });
            r_.step(task_, [&] {
                if (!env_.setCurrentFolder(cm_.ProgramFolder))
                    throw RuntimeError(Err::PathNotFound);
            });
        }
    }

    // The documents folder with its four folders, and the settings kept there.
    void prepareDocumentsFolder() {
        r_.step(task_, [&] {
            // The existence test below ignores letter case, so a folder saved as "quorin file
            // manager" is the program's own: everything goes on under the name on the disk.
            cm_.DocumentsFolder = resolveExistingCase(env_.documentsFolder() +
                                                      QStringLiteral("/Quorin File Manager"));
        });
        const QString nbsp = QString(QChar(0x00A0));
        const QStringList folders = {
            cm_.DocumentsFolder,
            cm_.DocumentsFolder + u'/' + nbsp + QStringLiteral("Downloaded"),
            cm_.DocumentsFolder + u'/' + nbsp + QStringLiteral("Music Recordings"),
            cm_.DocumentsFolder + u'/' + nbsp + QStringLiteral("Preset Pool"),
            cm_.DocumentsFolder + u'/' + nbsp + QStringLiteral("Recycle Bin"),
        };
        for (const QString& folder : folders) {
            if (!cm_.FolderExists(folder)) r_.step(task_, [&] { makeDocumentsFolder(folder); });
        }

        r_.step(task_, [&] {
            if (cm_.FileExists(cm_.DocumentsFolder + QStringLiteral("/QZN.ini")))
                cm_.ReadIniFile();
            else
                cm_.WriteIniFile(true);
        });
    }

    // The stored series, window place and list colours.
    void placeWindow() {
        r_.step(task_, [&] { w_.showSeriesSetting(cm_.OrganSeriesSetting); });

        // Window rectangles are outer ones, frame and menu bar included, as they are stored.
        r_.step(task_, [&] {
            if (cm_.RememberWindowPositions) {
                const auto& row = cm_.WindowPositions[1];
                w_.move(twipsToPixels(row[1]), twipsToPixels(row[2]));
                w_.setOuterSize({static_cast<double>(row[3]), static_cast<double>(row[4])});
            } else {
                const QRect screen = QGuiApplication::primaryScreen()->geometry();
                const OuterSize outer = w_.outerSize();
                const float screenW = static_cast<float>(pixelsToTwips(screen.width()));
                const float screenH = static_cast<float>(pixelsToTwips(screen.height()));
                const float left = screenW / 2.0f - static_cast<float>(outer.width) / 2.0f;
                const float top = screenH / 2.0f - static_cast<float>(outer.height) / 2.0f;
                w_.move(twipsToPixels(left), twipsToPixels(top));
            }
        });

        r_.step(task_, [&] {
            applyListColors(w_.dirDocs, cm_.CompFolderForeColor, cm_.CompFolderBackColor);
        });
        r_.step(task_,
                [&] { w_.flbDocs->setColors(cm_.CompFilesForeColor, cm_.CompFilesBackColor); });
        r_.step(task_, [&] { w_.flbUSB->setColors(cm_.UsbFilesForeColor, cm_.UsbFilesBackColor); });
    }

    // No file is chosen yet: the file commands wait, and the tree opens the documents folder.
    void openDocumentsPane() {
        for (QAction* item : {w_.mnuFileOpen, w_.mnuFileRename, w_.mnuFileDelete, w_.mnuFileEmpty,
                              w_.mnuEditRename, w_.mnuEditCopy, w_.mnuEditPaste})
            r_.step(task_, [&] { item->setEnabled(false); });

        r_.step(task_, [&] { w_.FilePattern = QStringLiteral("*.*"); });
        r_.step(task_, [&] { w_.loadContextWindow(); });
        r_.step(task_, [&] { w_.dlbDocs->setDrive(cm_.DocumentsFolder); });
        r_.step(task_, [&] { w_.dirDocs->setPath(cm_.DocumentsFolder); });
    }

    frmMain& w_;
    CodeModule& cm_;
    Environment& env_;
    Routine& r_;
    // What the error box names for each step from the trace log on.
    QString task_;
};

}  // namespace

void frmMain::Form_Load() {
    Environment& env = *cm_.platform().environment;

    // Administrator test, before anything else exists.
    if (!env.isAdministrator()) {
        cm_.Ask(QStringLiteral("Quorin File Manager"), MsgStyleCode::Critical,
                QStringLiteral("This program needs Administrator privilages.") +
                    QStringLiteral("\r\r") +
                    QStringLiteral("Right-click on the file or shortcut and select ") +
                    QStringLiteral("\r\n") + QStringLiteral("\"Run as administrator\""));
        endProcess(cm_);
        return;
    }

    readCommandLineSwitches(cm_, env);

    // Trapping starts here; the routine's level is taken only once the trace log exists.
    Routine r(cm_, QStringLiteral("frmMain.Form_Load"), Routine::Kind::Standard,
              /*enterNow=*/false);
    try {
        StartUp(*this, env, r).run();
    } catch (const LeaveRoutine&) {
    }
}

}  // namespace qzn
