#pragma once

#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/Platform.h"
#include "shell/core/RecycleDestination.h"

namespace qzn {

// Thrown by a test's process double when the program would end at once; never thrown
// by the real program, which ends the process instead.
struct ProcessEnded {
    int exitCode = 0;
};

// Program-wide state and the helpers every window shares. The application owns one and
// hands it to its windows; a test makes a fresh one.
class CodeModule {
public:
    explicit CodeModule(const Platform& platform);
    ~CodeModule();
    CodeModule(const CodeModule&) = delete;
    CodeModule& operator=(const CodeModule&) = delete;

    const Platform& platform() const { return platform_; }

    // Text constants.
    const QString CR = QStringLiteral("\r");
    const QString CRLF = QStringLiteral("\r\n");
    const QString CRCR = QStringLiteral("\r\r");
    const QString QUOTE = QStringLiteral("\"");

    // Message-box state: confirmations are built here and most keep their answer.
    QString MsgText;
    QString MsgTitle;
    int MsgStyle = 0;
    int MsgAnswer = 0;
    // Fills MsgTitle, MsgStyle and MsgText, shows that box and keeps its answer in MsgAnswer.
    int Ask(const QString& title, int style, const QString& text);
    // A short notice passed straight to the box; an empty title bears the application title.
    int MsgBox(const QString& text, int style = 0, const QString& title = QString());

    // Routine bookkeeping.
    static constexpr int kRoutineStackSize = 1001;
    std::array<QString, kRoutineStackSize> RoutineStack;
    std::int16_t RoutineDepth = 0;
    QString currentEntry() const;

    // Switches.
    bool DebugMode = false;
    bool ErrorTrapping = true;

    // Folders.
    QString ProgramFolder;
    QString DocumentsFolder;

    // Settings, read from and written to the settings file.
    int OrganSeriesSetting = 0;
    bool AutoSelectAllText = false;
    bool AutoBackup = false;
    int NumberSeq = 0;
    bool RememberWindowPositions = false;
    bool FormatChangeShown = false;
    // Rows 1 to 4 (main window, file viewer, preset-name editor, search dialog), columns
    // 1 to 4 (Left, Top, Width, Height) in twips; row and column 0 unused.
    std::array<std::array<std::int32_t, 5>, 5> WindowPositions{};
    std::int32_t CompFolderForeColor = 0;
    std::int32_t CompFolderBackColor = 0;
    std::int32_t CompFilesForeColor = 0;
    std::int32_t CompFilesBackColor = 0;
    std::int32_t UsbFilesForeColor = 0;
    std::int32_t UsbFilesBackColor = 0;

    // Thumbdrive and pane state.
    bool UsbPresent = false;
    QString ActiveListName;
    bool FileViewerOpen = false;

    // Program version: four digits per part joined by points, and the short form the
    // error box writes (no leading zeros, a zero part written as nothing).
    static QString ProgramVersionText();
    static QString ShortVersionText();

    // Trace log.
    bool openTraceLog(const QString& path);  // creates it afresh; false when it cannot be made
    void trace(const QString& line);         // writes in debug mode while the log is open
    QString traceTime() const;               // "yymmdd.hhmmss"

    // The central error box. Answers "RETRY", "IGNORE" or an empty text.
    QString MainErrorHandler(int ErrNumber, const QString& ErrDescription,
                             const QString& ErrRoutine, const QString& ErrTask,
                             const QString& source = QString());
    // Set once the program has been told to end at once; frames then give back nothing.
    bool processEnding = false;

    // File and folder existence as the Windows listing sees it.
    bool FileExists(const QString& path);
    bool FolderExists(const QString& path);

    // Settings file.
    void ReadIniFile();
    void WriteIniFile(bool reset);

    // Organ file positions: the 1-based byte position of a preset name or stored name.
    std::int32_t CalcAddress(const QString& series, const QString& fileType, const QString& slot);

    // Whether a drive's root lists neither a plain file nor a folder.
    bool DriveEmpty(const QString& drive);

    // ---- Further shared helpers: each subsystem adds its declarations in its own block ----
    // [thumbdrive]
    // [fileops]
    // The program's own recycle bin, where thumbdrive files go when deleted.
    QString RecycleBinFolder() const;
    // Removes the one file at `path` to `destination`: the desktop's trash, or a verified
    // move into the own bin (see moveIntoOwnBin). Nothing is ever deleted for good: every
    // `mode` asks for a delete that can be undone. False when the file stayed where it was;
    // `reason` (when given) then says why in the user's words.
    bool Recycle(const QString& path, int mode, RecycleDestination destination,
                 QString* reason = nullptr);

    // True while a long operation holds a BusyGuard: other file commands must not start, and
    // events that change the drives wait until it ends.
    bool busy() const { return busyCount_ > 0; }
    // Runs `fn` each time the outermost BusyGuard ends, so that what waits for the program to
    // be free need not keep asking. It runs inside the guard's destructor: it may only post
    // work (start a timer), never run a handler.
    void whenNoLongerBusy(std::function<void()> fn) { noLongerBusy_.push_back(std::move(fn)); }
    // Runs `fn` each time the outermost BusyGuard starts; the same rules hold.
    void whenBusy(std::function<void()> fn) { busy_.push_back(std::move(fn)); }

    // File numbers: the lowest number from 1 to 255 not taken by an open file.
    int FreeFile() const;
    void claimFileNumber(int n) { openFileNumbers_.insert(n); }
    void releaseFileNumber(int n) { openFileNumbers_.erase(n); }

private:
    friend class BusyGuard;
    Platform platform_;
    int busyCount_ = 0;
    std::vector<std::function<void()>> busy_;
    std::vector<std::function<void()>> noLongerBusy_;
    std::unique_ptr<QFile> traceLog_;
    std::set<int> openFileNumbers_;
};

// Marks the program busy for as long as a long operation runs, whichever way it ends.
// Guards nest: the program stays busy until the outermost one ends.
class BusyGuard {
public:
    explicit BusyGuard(CodeModule& cm) : cm_(cm) {
        if (cm_.busyCount_++ == 0)
            for (const auto& fn : cm_.busy_) fn();
    }
    ~BusyGuard() {
        if (--cm_.busyCount_ == 0)
            for (const auto& fn : cm_.noLongerBusy_) fn();
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    CodeModule& cm_;
};

// One command that writes, moves, renames or deletes files, or touches the stick, at a time.
// Such a command claims the program at its start and keeps it busy until it ends, its boxes
// and its event pumps included; a command that finds the program busy is refused and does
// nothing. Looking around (the folder tree, the lists, the file information, the viewer)
// never claims anything and stays free.
class CommandClaim {
public:
    explicit CommandClaim(CodeModule& cm) {
        if (!cm.busy()) guard_.emplace(cm);
    }
    CommandClaim(const CommandClaim&) = delete;
    CommandClaim& operator=(const CommandClaim&) = delete;

    // False when another command holds the program: this one must not start.
    explicit operator bool() const { return guard_.has_value(); }
    // Ends the claim before the command's last steps, which are no longer its own (the rescan
    // after a relabel or a format, which may start the first full backup itself).
    void release() { guard_.reset(); }

private:
    std::optional<BusyGuard> guard_;
};

}  // namespace qzn
