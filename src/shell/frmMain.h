#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/drives/core/DriveText.h"
#include "shell/AcceptedStick.h"
#include "shell/CodeModule.h"
#include "shell/EventGuard.h"
#include "shell/ScanState.h"
#include "shell/core/MainLayout.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/MediaControl.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QMenu;

namespace qzn {

class CommandContext;
class FileSystem;
class Routine;
class FileCommands;
class FileViewerCommand;
class frmContext;
struct PopupItems;

// The main window. It owns every control of the main window and the main-window state;
// its handlers are defined in the folder of the subsystem that owns them.
// The panes' own objects that the window holds, destroyed in the panes' files where their
// types are known: the shell below them does not include them.
struct PanesDelete {
    void operator()(frmContext* p) const;
    void operator()(FileCommands* p) const;
    void operator()(FileViewerCommand* p) const;
};
template <class T>
using PanesOwned = std::unique_ptr<T, PanesDelete>;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(CodeModule& cm, QWidget* parent = nullptr);
    ~frmMain() override;

    CodeModule& cm() { return cm_; }

    // ---- Controls -------------------------------------------------------------------
    QWidget* picButtonBar = nullptr;
    std::array<QPushButton*, 5> btnButtonBar{};
    std::array<QPushButton*, 5> btnUSB_Docs{};
    QPushButton* btnRenameVol = nullptr;
    QPushButton* btnSort = nullptr;
    QPushButton* btnCompare = nullptr;
    DriveListBox* dlbDocs = nullptr;
    QLineEdit* txtDocPath = nullptr;
    QLineEdit* txtUSBPath = nullptr;
    DirListBox* dirDocs = nullptr;
    FileListBox* flbDocs = nullptr;
    FileListBox* flbUSB = nullptr;
    QLabel* lblDriveInfo = nullptr;
    QLabel* lblFileInfo = nullptr;
    QLabel* lblDriveInfoDisplay = nullptr;
    QLabel* lblFileInfoDisplay = nullptr;
    MediaControl* mmcMain = nullptr;
    QProgressBar* pbarMain = nullptr;
    QStatusBar* sbarMain = nullptr;
    std::array<QLabel*, 4> sbarPanels{};  // panels 1 to 3; index 0 unused
    QLabel* bzrMain = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileRename = nullptr;
    QAction* mnuFileConvert = nullptr;
    QAction* mnuFileDelete = nullptr;
    QAction* mnuFileNewFldr = nullptr;
    QAction* mnuFileEmpty = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileFormat = nullptr;
    QAction* mnuFileQuit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditRefresh = nullptr;
    QAction* mnuEditFind = nullptr;
    QAction* mnuEditRename = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditPrefs = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction* mnuHelpManual = nullptr;
    QAction* mnuSU = nullptr;
    QAction* mnuA = nullptr;
    QAction* mnuE = nullptr;
    QAction* mnuALL = nullptr;
    QAction* mnuMakeFiles = nullptr;

    PanesOwned<frmContext> contextWindow;

    // ---- Main-window state ----------------------------------------------------------
    std::uint8_t OrganSeries = 0;
    QString LocalDataFolder;
    // Shown and handed to the drive routines as `UsbDriveLetter.text()`: the letter alone.
    DriveLetter UsbDriveLetter;
    QString UsbVolumeName;
    QString UsbSerialNumber;
    QString UsbFileSystem;
    // The device the last scan accepted (the drive table's device id); format and rename
    // act only while the letter still holds it.
    QString UsbDeviceId;
    // The same stick as one value, made by the scan that accepted it and gone with its
    // removal; the commands take their stick from here.
    std::optional<AcceptedStick> acceptedStick;
    int PresetCount = 0;
    int RecordingCount = 0;
    int Mp3Count = 0;
    int MidiCount = 0;
    int OtherFileCount = 0;
    int TotalFileCount = 0;
    std::array<QString, 1501> SelectedFiles;
    int SelectedFileCount = 0;
    int ClipboardSource = 0;
    QString ClipboardListName;
    QString CopySourceFolder;
    QString TargetListName;
    QString CopyTargetFolder;
    QString FilePattern;
    std::int32_t RegApiResult = 0;
    bool DeveloperMode = false;

    // ---- Start-up and layout (shell) --------------------------------------------------
    void Form_Load();
    // Runs on every change of the window's size or state.
    void Form_Resize();
    // The window's outer size in twips, from its client area and the design's allowances.
    OuterSize outerSize() const;
    void setOuterSize(OuterSize outer);

    // ---- One command at a time (shell) ------------------------------------------------
    // While a command that changes files or the stick runs (see CommandClaim), the controls
    // that start such commands are disabled; they come back as their own rules last set them.
    // A command button set while a command runs is set through here, so that its state is
    // the one it takes when the command has ended.
    void setCommandEnabled(QPushButton* button, bool on);
    // A menu item that starts such a command, held with the others while one runs.
    void holdWhileCommandRuns(QAction* item);

    // ---- File and registry helpers (shell) -------------------------------------------
    void regCreate_Key_Value(std::uint32_t lngRootKey, const QString& strRegKeyPath,
                             const QString& strRegSubKey, const QString& varRegData);
    // A text, or a number for a REG_DWORD value; empty text when missing.
    QString regQuery_A_Key(std::uint32_t lngRootKey, const QString& strRegKeyPath,
                           const QString& strRegSubKey);
    void ExecCmd(const QString& cmdline);
    bool CompareFiles(const QString& File1, const QString& File2, bool StringentCheck);

    // ---- Organ files and file information (thumbdrive) ------------------------------
    QString GetPresetName(const QString& FilePathname);
    QString GetFileVersion(const QString& FilePathname);
    QString CheckName(const QString& NameofPreset);
    void DisplayFileInfo(const QString& FileName);

    // ---- Drives (thumbdrive) --------------------------------------------------------
    std::int16_t GetDriveType(const QString& drive);

    // ---- Series menus, filter bar and popup menus (panes) ----------------------------
    // Loads the popup menus' window, hidden.
    void loadContextWindow();
    // Closed with the main window, so that none of its menus outlives it on the screen.
    void closeContextWindow();
    void mnuALL_Click();
    void mnuSU_Click();
    void mnuA_Click();
    void mnuE_Click();
    // Brings the series menus to the stored series setting (1 SU, 2 A, 3 E): shows that
    // series' item and runs the handler of the item before it in the cycle, which moves on
    // to the series. ALL, and any other value, leaves them as they are until the next start.
    void showSeriesSetting(int setting);
    void btnButtonBar_Click(std::int16_t Index);

    // ---- Further handlers: each subsystem adds its declarations in its own block ----
    // [thumbdrive]
    void ScanForUSBs(std::int32_t DeviceType, std::int32_t DeviceID);
    QString GetDrive(std::int32_t DeviceType, std::int32_t DeviceID);
    std::int32_t GetSerialNumber(const QString& sDrive);
    void AnalyzeContent(QString NewUSBDrive);
    void SysInfo1_DeviceArrival(std::int32_t DeviceType, std::int32_t DeviceID);
    void SysInfo1_DeviceRemoveComplete(std::int32_t DeviceType, std::int32_t DeviceID);
    // Commands that the scan and the removal start: File > Format for the wrong-file-system
    // offer (set to mnuFileFormat_Click when the window is made; tests may put a double in),
    // the backup row's handler for the first full backup, and the unload of the file viewer.
    // Each does nothing while unset.
    std::function<void()> formatCommand;
    std::function<void(std::int16_t& Index)> backupRowCommand;
    std::function<void()> unloadFileViewer;
    // Holds device events back while a scan or a long operation runs; the window's own life
    // sees it as the scans' state.
    class DeviceEventGate* deviceEventGate = nullptr;
    ScanState* scanState = nullptr;
    // Rename USB Drive and File > Format hold the busy guard (cm().busy()) from their start
    // until just before their closing rescan; the drive system raises no device events for
    // the letter they relabel or format, so nothing of their own work reaches a scan.
    void btnRenameVol_Click();
    void mnuFileFormat_Click();
    // [panes]
    void dlbDocs_Change();
    void dlbDocs_KeyPress(int& KeyAscii);
    void dirDocs_Change();
    void dirDocs_Click();
    void dirDocs_GotFocus();
    void dirDocs_KeyPress(int& KeyAscii);
    void flbDocs_PathChange();
    void flbUSB_PathChange();
    // The tree's entry for the program's own recycle bin.
    QString recycleBinFolder() const;
    void applyConvertRule();
    QString folderAbove(const QString& path) const;
    void clearBothFileLists(Routine& r);
    // Design-time properties of the computer side's controls: tool tips, display-only boxes.
    void preparePaneControls();
    // Open and play: a double-click acts by the entry's kind; the media control's events.
    void flbDocs_DblClick();
    void flbUSB_DblClick();
    void mmcMain_Done(int NotifyCode);
    void mmcMain_StatusUpdate();
    void mmcMain_StopClick(bool& Cancel);
    // The name, without folder, of the media file started last; never cleared.
    QString PlayingFileName;
    void connectPlayer();
    // Selection record, keys and focus of the file lists, popup menus, drag and drop.
    void flbDocs_Click();
    void flbUSB_Click();
    void btnCompare_Click();
    void flbDocs_GotFocus();
    void flbUSB_GotFocus();
    void flbUSB_LostFocus();
    void flbDocs_KeyDown(int& KeyCode, int& Shift);
    void flbUSB_KeyDown(int& KeyCode, int& Shift);
    void flbDocs_KeyPress(int& KeyAscii);
    void flbUSB_KeyPress(int& KeyAscii);
    void dirDocs_MouseDown(int Button, int Shift, float X, float Y);
    void flbDocs_MouseDown(int Button, int Shift, float X, float Y);
    void flbUSB_MouseDown(int Button, int Shift, float X, float Y);
    // The list the selection record was last filled from ("flbDocs" or "flbUSB").
    QString SelectedListName;
    // The file commands and the file viewer, as the panes and the menus run them; the
    // commands that exist replace these, tests put in doubles.
    FileCommands& fileCommands();
    void setFileCommands(std::unique_ptr<FileCommands> commands);
    FileViewerCommand& fileViewer();
    void setFileViewer(std::unique_ptr<FileViewerCommand> viewer);

private:
    // The panes' shared handling of both file lists.
    void fileListClick(const char* routine, FileListBox* list, bool thumbdriveList);
    void collectSelection(Routine& r, FileListBox* list);
    void fileListGotFocus(const char* routine, FileListBox* list, FileListBox* other);
    void fileListKeyDown(const char* routine, FileListBox* list, int KeyCode, int Shift);
    void fileListKeyPress(const char* routine, FileListBox* list, int& KeyAscii);
    void fileListMouseDown(const char* routine, FileListBox* list, int Button);
    void showPopup(const PopupItems& items);
    // The popup window, loaded first where start-up did not.
    frmContext& popupWindow();
    void connectFileLists();
    PanesOwned<FileCommands> fileCommands_;
    PanesOwned<FileViewerCommand> fileViewer_;

public:
    // [fileops]
    // Installs the copy and paste commands.
    void connectFileops();
    // Copies the names the copy state records (`SelectedFiles`) by `Direction`.
    void Copyfiles(const QString& Direction);
    // The same for names given by the caller, as Paste gives its own record of them.
    void copyFileNames(const QString& Direction, const QStringList& names);
    // The names Edit > Copy recorded, kept apart from the selection record that each list
    // click rewrites.
    QStringList CopiedNames;
    // Where Copy, Convert, Delete, the backup row and Restore work: the platform's file
    // system, set when the commands are installed; tests put in one that fails on purpose.
    FileSystem* CopyFileSystem = nullptr;
    // Edit > Refresh's steps in the routine `r`: the folder tree, then the computer list and
    // the thumbdrive list re-read, and the file information emptied. A list whose folder
    // can no longer be reached is left alone when `skipUnreachableLists`, so a pulled
    // stick gives its one notice and not an error box of the list as well.
    void refreshViews(Routine& r, bool skipUnreachableLists = false);
    // [fileops: rename]
    // File > Rename on the entry with the focus of the list ActiveListName names.
    void mnuFileRename_Click();
    // Where renames are made: the platform's file system, set when the command is installed;
    // tests put in one that fails on purpose.
    FileSystem* RenameFileSystem = nullptr;
    // [fileops: convert]
    void mnuFileConvert_Click();
    void convertRetiredName(Routine& r, const QString& folder, const QString& entry, int& copies);
    // [fileops: delete, recycle bins, new folder]
    void mnuFileDelete_Click();
    void mnuFileNewFldr_Click();
    void mnuFileEmpty_Click();
    // [fileops: backup row, restore and pools]
    void btnUSB_Docs_Click(std::int16_t Index);
    // The row's tool tips, and the scan's first full backup wired to Add ALL to Computer.
    void prepareBackupRow();
    // The body of Restore TO Thumbdrive; true when it completed, false when it ended early.
    bool RestoreToThumbdrive(CommandContext& command);
    // The free bytes and the cluster size of the volume that holds a folder, for Restore's
    // check before it writes; unset, the file system's own. Tests give sticks of their size.
    std::function<std::pair<qint64, qint64>(const QString& folder)> StickSpace;
    // [fileops: sort and name lists]
    // Fill PresetFileList or RecordingFileList with the computer names of a folder's presets
    // or recordings, sorted; `PathFilename` is the folder without a trailing separator.
    void ReadPresetNames(const QString& PathFilename);
    void ReadRecordingsNames(const QString& PathFilename);
    // Offers to complete or undo a sort of the stick just accepted that was cut short; the
    // scan calls it for the organ folder it found.
    void offerInterruptedSort(const QString& organFolder);
    // Puts back the backup folder `backupFolder` that an Update cut short between its renames
    // left missing, with one notice; the scan calls it before it looks for the backup.
    void recoverInterruptedUpdate(const QString& backupFolder);
    // Where the sort works (the platform's file system, set when the command is installed),
    // the monotonic clock (milliseconds) it times itself by, and a listener to each point it
    // passes (each journal write and each file done); tests put in a file system that fails
    // on purpose, a clock of their own and a stop.
    FileSystem* SortFileSystem = nullptr;
    std::function<std::int64_t()> SortClockMs;
    std::function<void(const QString& point)> SortPointReached;
    // Sorted names of a folder's presets and recordings, filled by ReadPresetNames and
    // ReadRecordingsNames for Restore; entry 0 is the sort's exchange buffer. The backup
    // row's epilogue empties both.
    QStringList PresetFileList;
    QStringList RecordingFileList;
    void btnSort_Click();
    void mnuFilePrint_Click();
    // [tools]
    void connectTools();
    // [tools: search and test files]
    void mnuEditFind_Click();
    void mnuMakeFiles_Click();
    // What the test-file generator draws from (a source started from a seed the clock gives
    // at each OK), beeps with and writes through; unset, the run time's generator and the
    // desktop's beep. It writes through the platform's file system, set when the tools are
    // installed. Tests put in doubles.
    std::function<std::function<double()>(std::uint64_t seed)> makeFilesRandom;
    std::function<void()> makeFilesBeep;
    FileSystem* MakeFilesFileSystem = nullptr;
    // [tools: preset-name editor]
    void mnuEditRename_Click();
    // Where the preset-name editor reads and writes: the platform's file system, set when the
    // tools are installed; tests put in one that fails on purpose.
    FileSystem* presetEditorFileSystem = nullptr;
    // [tools: end]
    // [shell dialogs]
    void mnuEditPrefs_Click();
    void mnuHelpAbout_Click();
    void mnuHelpManual_Click();
    // [shell] First activation, update check and shut-down
    // True from the first activation of this run on.
    bool MainWindowActivated = false;
    void Form_Activate();
    // The version page's fetch has ended where `LocationURL` names, with that page's title.
    void bzrMain_DownloadComplete(const QUrl& LocationURL, const QString& DocumentTitle);
    void Form_Unload();
    void mnuFileQuit_Click();

protected:
    // Activation runs Form_Activate; a close runs Form_Unload once no command is running.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void holdCommandsWhileBusy();
    void holdCommandControls(bool held);
    // The menu items of the commands; disabled as a group while a command runs, which keeps
    // each item's own state for afterwards.
    QActionGroup* commandItems_ = nullptr;
    // The command buttons with the state their own rules want once no command runs.
    std::vector<std::pair<QPushButton*, bool>> commandButtons_;
    void connectLayout();
    void keepMinimumSize();
    int menuBarHeight(int windowWidth) const;
    // Each subsystem wires the handlers it defines, beside them in its own folder.
    void connectPanes();
    void connectThumbdrive();
    void connectShellDialogs();
    void connectShell();
    // Holds back closes and update offers while a command runs (shell/WindowLife.h).
    class WindowLife* windowLife_ = nullptr;

    // A slot that runs a handler of this window (a member or any callable) behind the event
    // guard, so that nothing it throws reaches the event loop.
    template <class Handler>
    auto guarded(Handler handler) {
        return [this, handler] {
            guardedHandler(cm_, [&] {
                if constexpr (std::is_member_function_pointer_v<Handler>)
                    (this->*handler)();
                else
                    handler();
            });
        };
    }
    void seriesStep(const char* routine, QAction* own, QAction* next, std::uint8_t series);

    CodeModule& cm_;
};

}  // namespace qzn
