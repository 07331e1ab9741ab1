#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "shell/core/RecycleDestination.h"

namespace qzn::recycle {

// ---- Names in the program's own recycle bin ----------------------------------------------

// A file keeps its name in the bin; a clash puts a number in parentheses before the
// extension, without a space. The extension is the name's last three characters and the
// base what comes before the point ahead of them, whether or not that character is a point
// ("x.mpeg" gives the base "x." and the extension "peg"). A name too short to split, or one
// whose base would come out empty, is its own base with no extension, so that no file lands
// in the bin under a hidden name.
struct BinNameParts {
    QString base;
    QString extension;  // empty: the name is its own base
};
BinNameParts binNameParts(const QString& fileName);

// The name for clash number `n`: "base.ext" for 0, "base(n).ext" after.
QString binName(const BinNameParts& parts, int n);

// The first name of `fileName` in the bin, counting from `firstNumber`, that `taken` (which
// compares without regard to letter case) does not hold.
QString firstFreeBinName(const QString& fileName, const std::function<bool(const QString&)>& taken,
                         int firstNumber = 0);

// ---- What a delete acts on ---------------------------------------------------------------

using Destination = RecycleDestination;

// The state a delete starts from, read once at the confirmation.
struct DeleteRequest {
    QString activeList;         // "dirDocs", "flbDocs" or "flbUSB"
    QString highlightedFolder;  // the tree's highlighted entry
    QString computerFolder;     // the computer list's folder
    QString thumbdriveFolder;   // the thumbdrive list's folder
    QString recordedList;       // the list the selection record was filled from
    QStringList recordedNames;  // the record's entries 1 to SelectedFileCount
    QStringList stickRoots;     // where the stick's file systems are mounted, when present
};

enum class DeleteKind { Nothing, Folder, Files };

struct DeletePlan {
    DeleteKind kind = DeleteKind::Nothing;
    QString folder;
    QStringList names;  // the files of the folder to delete, no blank entries
    Destination destination = Destination::SystemTrash;
};

// From the tree, the highlighted folder is deleted, whatever names a list recorded: those
// were chosen in a folder that need not be this one. From a list, its recorded names in its
// own folder, blank ones left out; a record filled from the other list gives nothing.
DeletePlan planDelete(const DeleteRequest& request);

// The destination of the files of `folder` deleted from the list `activeList`.
Destination destinationFor(const QString& activeList, const QString& folder,
                           const QStringList& stickRoots);

// The folder the tree shows once `highlighted` is going: its parent when the tree shows it
// or a folder below it, else the shown folder.
QString treeFolderAfterFolderDelete(const QString& shown, const QString& highlighted);

// ---- Texts -------------------------------------------------------------------------------

struct Confirmation {
    QString title;
    int style = 0;
    QString text;
};

Confirmation folderConfirmation(const QString& folderName, bool holdsFiles);
// One name asks about that file, more ask about their number.
Confirmation filesConfirmation(const QStringList& names);
Confirmation emptyBinConfirmation();

// Why a file stayed where it was.
enum class KeptReason {
    TrashRefused,   // the desktop's trash did not take it
    CopyFailed,     // its copy into the own bin failed or was passed over
    RemovalFailed,  // copied into the own bin, but it could not be removed from the stick
    FolderGone,     // its folder could no longer be reached
};
struct KeptFile {
    QString path;
    KeptReason reason = KeptReason::CopyFailed;
    QString detail;  // the trash's own words, when it gave any
};

// The one notice at the end of a delete or Empty Bin that kept files; empty when none was.
QString keptNotice(const std::vector<KeptFile>& kept);

// ---- New Folder --------------------------------------------------------------------------

enum class FolderNameCheck { Empty, Usable, Refused };
// A typed folder name: a separator ("/" or "\"), a control character, "." or ".." is
// refused; the name is taken as typed otherwise.
FolderNameCheck checkNewFolderName(const QString& name);
QString refusedFolderNameNotice(const QString& name);
QString existingFolderNotice(const QString& name, const QString& parent);

}  // namespace qzn::recycle
