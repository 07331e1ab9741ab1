#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "fileops/CopyNaming.h"
#include "fileops/StagedCopies.h"
#include "platform/DriveSystem.h"
#include "platform/DriveText.h"
#include "platform/MessageBox.h"
#include "platform/PathCase.h"
#include "platform/SafeFileOps.h"
#include "platform/WinListing.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/OrganFolder.h"
#include "thumbdrive/ScreenPointer.h"

namespace qzn {

namespace {

using organnames::CopyDirection;
using organnames::CopyRunState;
using organnames::EntryNames;

constexpr int kAddPresetsButton = 3;

std::optional<CopyDirection> namingOf(const QString& Direction) {
    if (Direction == QLatin1String("RIGHT")) return CopyDirection::Right;
    if (Direction == QLatin1String("LEFT")) return CopyDirection::Left;
    if (Direction == QLatin1String("DIFF")) return CopyDirection::Diff;
    if (Direction == QLatin1String("flbDocs") || Direction == QLatin1String("flbUSB"))
        return CopyDirection::SameFolder;
    return std::nullopt;
}

// Every entry counts as taken, hidden ones and folders included, in any letter case.
EntryNames entriesOf(const QString& folder) {
    return EntryNames(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot));
}

// What one run did, for the closing notice.
struct RunTally {
    int placed = 0;
    int passedOver = 0;   // no name can be told on the other side
    int failed = 0;       // a copy whose failure was answered Ignore
    int beyondRange = 0;  // placed under an organ number the organ does not list
    bool folderGone = false;
};

QString closingNotice(const RunTally& t) {
    QStringList lines;
    if (t.passedOver > 0)
        lines << QString::number(t.passedOver) +
                     QStringLiteral(
                         " files were not copied: their organ series cannot be told "
                         "from their names.");
    if (t.failed > 0)
        lines << QString::number(t.failed) +
                     QStringLiteral(" files were not copied because their copy failed.");
    if (t.beyondRange > 0)
        lines << QString::number(t.beyondRange) +
                     QStringLiteral(" copied files carry organ numbers the organ will not show.");
    return lines.join(QStringLiteral("\r\r"));
}

}  // namespace

void frmMain::Copyfiles(const QString& Direction) {
    int count = SelectedFileCount;
    if (count == 0) count = SelectedFiles[0].toInt();
    count = std::clamp(count, 0, static_cast<int>(SelectedFiles.size()) - 1);
    QStringList names;
    for (int i = 1; i <= count; ++i) names << SelectedFiles[i];
    copyFileNames(Direction, names);
}

void frmMain::copyFileNames(const QString& Direction, const QStringList& names) {
    // Nothing recorded: nothing to copy and nothing to report.
    if (names.isEmpty()) return;
    FileSystem& fs = CopyFileSystem ? *CopyFileSystem : realFileSystem();
    const std::optional<CopyDirection> naming = namingOf(Direction);
    BusyGuard busyGuard(cm_);
    DefaultPointerOnExit pointerGuard;
    // Commands that the event pump lets run between two files may record a new copy; this
    // run keeps the folders it started with.
    const QString sourceFolder = CopySourceFolder;
    const QString targetFolder = CopyTargetFolder;
    RunTally tally;
    CopyRunState state;
    runRoutine(cm_, QStringLiteral("frmMain.Copyfiles"), [&](Routine& r) {
        // What an interrupted earlier run left in the target folder goes before this run
        // writes there.
        removeLeftoverCopyTemporaries(targetFolder, fs);
        r.step(QString(), [&] {
            pbarMain->setMaximum(static_cast<int>(names.size()));
            pbarMain->setValue(0);
            pbarMain->setVisible(true);
        });
        const auto foldersReachable = [&] {
            return QFileInfo(sourceFolder).isDir() && QFileInfo(targetFolder).isDir();
        };
        // The target folder is read once; each chosen name is added to it, and a name
        // someone else took meanwhile is found by the placing, which never replaces.
        EntryNames entries = entriesOf(targetFolder);
        std::optional<StagedCopies> staged;
        enum class Phase { Staging, WritingOut, Placing } phase = Phase::Staging;
        // Writes the staged copies out, places them and writes their names out, each failure
        // with its own box. Data that may not be on the disk never gets a final name.
        const auto placeStaged = [&] {
            if (!staged || staged->empty()) return;
            phase = Phase::WritingOut;
            if (!r.step(QString(), [&] { staged->writeOut(); })) {
                if (!tally.folderGone) tally.failed += static_cast<int>(staged->size());
                staged->dropAll();
            }
            phase = Phase::Placing;
            while (!staged->empty() && !tally.folderGone) {
                if (!r.step(QString(), [&] { staged->placeOldest(); })) {
                    if (!tally.folderGone) ++tally.failed;
                    staged->dropOldest();
                }
            }
            staged->dropAll();
            phase = Phase::Staging;
        };
        int placedWrittenOut = 0;
        // Before any box and at the end, the names placed are written out as well: a stick
        // pulled while a box is open, or the end of the program on Abort, keeps every copy
        // the user saw done.
        const auto settleStaged = [&] {
            placeStaged();
            if (!staged || tally.folderGone || staged->placed() == placedWrittenOut) return;
            phase = Phase::WritingOut;
            if (r.step(QString(), [&] { staged->flush(); })) placedWrittenOut = staged->placed();
            phase = Phase::Staging;
        };
        // Once the run is stopped, the copies staged before the stop are still placed where
        // they can be, without a box each, and written out.
        const auto placeStagedQuietly = [&] {
            if (!staged) return;
            try {
                if (!staged->empty()) staged->writeOut();
                while (!staged->empty()) {
                    try {
                        staged->placeOldest();
                    } catch (const RuntimeError&) {
                        staged->dropOldest();
                    }
                }
                if (staged->placed() > 0) staged->flush();
            } catch (const RuntimeError&) {
                staged->dropAll();  // nothing more can be done for a folder that is gone
            }
        };
        // A folder that can no longer be reached (a stick pulled out) ends the run with one
        // notice instead of one error box for each file left.
        r.onError = [&](const RuntimeError&) {
            if (foldersReachable()) {
                if (phase == Phase::Staging) settleStaged();
                if (!tally.folderGone) return ErrorAction::Report;
            }
            tally.folderGone = true;
            return ErrorAction::Ignore;
        };
        if (naming &&
            !r.step(QString(),
                    [&] {
                        staged.emplace(targetFolder, fs, *naming, cm_.NumberSeq, entries, state,
                                       [this, &sourceFolder](const QString& name) {
                                           const QString source = pathInFolder(sourceFolder, name);
                                           return [this, source] {
                                               return CheckName(GetPresetName(source));
                                           };
                                       });
                    }) &&
            !tally.folderGone)
            tally.failed = static_cast<int>(names.size());
        try {
            for (qsizetype i = 0; i < names.size() && !tally.folderGone; ++i) {
                const QString& name = names[i];
                r.step(QString(), [&] {
                    sbarPanels[1]->setText(QStringLiteral("Copying file \"") + name + u'"');
                    pbarMain->setValue(static_cast<int>(i + 1));
                    QCoreApplication::processEvents();
                });
                // The pump may have delivered the removal of the stick.
                if (!foldersReachable()) {
                    tally.folderGone = true;
                    break;
                }
                if (!staged) {
                    if (!naming) ++tally.passedOver;
                    continue;
                }
                if (*naming == CopyDirection::SameFolder && Direction == cm_.ActiveListName) {
                    settleStaged();
                    if (tally.folderGone) break;
                    const int answer = cm_.MsgBox(
                        QStringLiteral("Do you want to make a duplicate file in the \"") +
                            targetFolder + QStringLiteral("\" folder?"),
                        MsgStyleCode::YesNo | MsgStyleCode::Question,
                        QStringLiteral("DUPLICATE FILE"));
                    if (answer != MsgAnswerCode::Yes) break;
                }
                const CopyRunState before = state;
                const bool done = r.step(QString(), [&] {
                    state = before;
                    showHourglass();
                    if (!staged->stage(name, pathInFolder(sourceFolder, name)).targetName)
                        ++tally.passedOver;
                });
                if (!done && !tally.folderGone) ++tally.failed;
                if (staged->full()) placeStaged();
            }
            if (tally.folderGone)
                placeStagedQuietly();
            else
                settleStaged();
        } catch (...) {
            // Abort, or a failure with the error box turned off: the copies staged before the
            // failing file are kept; after a failure to write out or place, those not yet
            // placed are not.
            if (phase == Phase::Staging)
                placeStagedQuietly();
            else
                staged->dropAll();
            throw;
        }
        // A stick pulled after the last copy was placed ends the run as one pulled during it.
        if (!foldersReachable()) tally.folderGone = true;
        if (staged) {
            tally.placed = staged->placed();
            tally.beyondRange = staged->beyondRange();
        }
        r.onError = nullptr;
        if (tally.folderGone)
            r.step(QString(), [&] {
                cm_.MsgBox(QStringLiteral("The copy stopped: the folder \"") +
                               (QFileInfo(sourceFolder).isDir() ? targetFolder : sourceFolder) +
                               QStringLiteral("\" can no longer be reached. The files already "
                                              "copied stay."),
                           MsgStyleCode::Exclamation, QStringLiteral("COPY STOPPED"));
            });
        // The stick may be gone by now: the removal's own handling clears what it showed, so
        // the closing steps pass over it instead of reporting it.
        const auto stickRoot = [&] {
            if (UsbDriveLetter.isEmpty()) return QString();
            const QString root =
                cm_.platform().drives->rootOf(parseDriveText(UsbDriveLetter.left(1)).letter);
            return QFileInfo(root).isDir() ? root : QString();
        };
        if (!tally.folderGone && !stickRoot().isEmpty())
            r.step(QString(), [&] { AnalyzeContent(UsbDriveLetter); });
        bool organFiles = false;
        r.step(QString(), [&] {
            const QString root = stickRoot();
            if (root.isEmpty()) return;
            const QString folder = findOrganFolder(root);
            organFiles =
                !folder.isEmpty() &&
                !listMatchingAny(folder, {QStringLiteral("*.?pg"), QStringLiteral("*.?mr")},
                                 ListKind::PlainFiles)
                     .isEmpty();
        });
        r.step(QString(), [&] {
            if (!organFiles)
                btnUSB_Docs[kAddPresetsButton]->setEnabled(false);
            else
                btnSort->setEnabled(true);
        });
        if (state.DuplicateCount > 0)
            r.step(QString(), [&] {
                cm_.Ask(QStringLiteral("DUPLICATE FILES"), MsgStyleCode::Information,
                        QStringLiteral("There are ") + QString::number(state.DuplicateCount) +
                            QStringLiteral(" duplicate files marked with (#)"));
            });
        const QString notice = closingNotice(tally);
        if (!notice.isEmpty())
            r.step(QString(), [&] {
                cm_.MsgBox(notice, MsgStyleCode::Exclamation, QStringLiteral("COPY FILES"));
            });
        r.step(QString(), [&] { ClipboardSource = 0; });
        r.step(QString(), [&] {
            pbarMain->setVisible(false);
            sbarPanels[1]->clear();
            sbarPanels[2]->clear();
        });
        // After the one notice of a folder that is gone, its list waits for the removal's own
        // handling instead of raising an error box of its own.
        refreshViews(r, tally.folderGone);
        r.step(QString(), [&] { restoreDefaultPointer(); });
    });
}

}  // namespace qzn
