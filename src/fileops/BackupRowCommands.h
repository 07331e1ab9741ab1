#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "fileops/BackupCopies.h"
#include "fileops/BackupRun.h"
#include "fileops/BackupStick.h"
#include "fileops/BackupSwap.h"

namespace qzn {

class CommandContext;
class Routine;
class frmMain;

// The bodies of the backup row's buttons and the frame around them, on the main window's
// controls and state. Each body takes its stick at the click, asks its question, checks the
// stick again, lists the organ folder afresh, plans every name and then copies.
class BackupRowCommands {
public:
    enum Button : std::int16_t {
        Update = 0,
        Restore = 1,
        AddAll = 2,
        AddPresets = 3,
        AddRecordings = 4
    };

    BackupRowCommands(frmMain& w, CommandContext& command);

    // Work list emptied, series ALL and "A&ll Files"; gives the series in force before.
    std::uint8_t prologue();
    // Work list and name lists emptied, the stick counted again, the series given back.
    void epilogue(std::uint8_t seriesAtStart);
    // The body of a button; true when it completed, false when it ended early.
    bool body(std::int16_t index);
    // The folder tree, the computer list and the thumbdrive list read again.
    void refreshLists();

private:
    bool updateFromThumbdrive();
    bool addAllToComputer();
    bool addToPool(bool presets);
    // Add to Pool's steps: the question (false on Cancel), the copying and its notices.
    bool confirmAddToPool(bool presets, const BackupStick& stick, const QString& pattern);
    void copyToPool(bool presets, const BackupStick& stick, const QString& pattern,
                    const QString& target);
    void noticePoolOutcome(bool presets, const BackupCopies::Outcome& outcome,
                           const QStringList& leftAlone, int duplicates);

    std::optional<BackupStick> stickAtClick();
    // The stick is still the one of the click; otherwise the one notice of a stop.
    bool stickStillThere(const BackupStick& stick);
    bool stickReachable(const BackupStick& stick) const;
    void noticeStickGone(const QString& whatStays);
    void noticeFailures(const QString& title, int failed, const QString& whatStays);
    std::optional<QString> backupFolderOrNotice(const BackupStick& stick);
    // What an interrupted Update left of the old backup finished with; the notices of files
    // and folders kept under `title`. True when the backup folder was missing and took the
    // old one back.
    bool recoverRetiredBackups(const QString& backupFolder, const QString& title);
    void noticeOldBackupLeft(const OldBackupLeft& left, const QString& title);
    // The one notice of the old backups left as they were beside a missing backup folder.
    void noticeRetiredKept(const QStringList& kept, const QString& backupFolder,
                           const QString& title);
    struct StickAndFolder {
        BackupStick stick;
        QString backupFolder;
    };
    // The stick of the click and its backup folder; otherwise the notice that says why.
    std::optional<StickAndFolder> stickAndBackupFolder();
    QStringList organListing(const BackupStick& stick, const QString& pattern,
                             QList<QByteArray>* unnamable = nullptr);
    // The one notice of the files of the stick a copy passes over because their names are
    // no text.
    void noticeUnnamable(const QList<QByteArray>& unnamable, const QString& title);
    // The copying of a run on `stick`, its progress shown in the window.
    BackupRun runOn(const BackupStick& stick);
    // The bar shown empty for a run of `total` files.
    void showBar(int total);
    // The folder made; otherwise the progress ended and the notice that `files` were not
    // copied given, and false.
    bool makeFolderOrNotice(FileSystem& fs, const QString& path, const QString& title, int files,
                            const QString& whatStays);
    void endProgress();
    void setButton(Button b, bool on);

    frmMain& w_;
    CommandContext& command_;
    Routine& r_;
};

}  // namespace qzn
