#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "fileops/core/FreeNames.h"
#include "thumbdrive/core/ThumbdriveRules.h"

// What the backup row's copies to the computer are called, decided from a listing of the
// organ folder and the names stored inside its files, without touching the disk: the
// backup folder of a stick, and the name each file of the stick gets in it.
namespace qzn::backupplan {

// A stored name made usable as a file name, as every name made from one is
// (`organnames::safeStoredName`).
QString safeStoredName(const QString& storedName);

// The backup folder of a stick is named by the scan's rules, which find it.
using qzn::backupFolderName;
using qzn::backupFolderPath;
using qzn::safeVolumeLabel;

// The hidden folder beside the backup folder in which Update builds the new backup.
QString stagingFolderName(const QString& backupFolderName);
// The hidden name the staging folder takes once every copy is in it, before the old backup
// is touched: a folder under this name is a whole new backup.
QString completeStagingFolderName(const QString& backupFolderName);
// The name the old backup folder takes while the new one is swapped in: a visible one, so
// that an interrupted swap leaves it in sight, and so that its files, sent to the desktop's
// trash from there, come back from the trash into a folder the lists show.
QString retiringFolderName(const QString& backupFolderName);
// The hidden name older versions gave the old backup folder instead.
QString hiddenRetiringFolderName(const QString& backupFolderName);
// Whether `name` is one of the names an old backup of `backupFolderName` takes while it is
// retired: either form, with or without the number a taken name gets ("... .old2").
bool isRetiringFolderName(const QString& name, const QString& backupFolderName);

// The upper-cased extension of an organ preset or recording ("LPG", "LMR", "EPG", "EMR");
// none for any other name.
std::optional<QString> organExtension(const QString& name);

// The computer extension of an organ file: its upper-cased extension with the first letter
// replaced by "S" or "A" for a name that begins with that letter as written ("SUPSET01.LPG"
// gives "SPG"); other names keep it ("EPG", "LPG" for "supset01.lpg").
QString computerExtension(const QString& name);

// The value of the three characters at the 1-based `position`, read as the run time reads
// a number: leading digits only, 0 when there are none ("05." is 5, "ab1" is 0).
int leadingNumber(const QString& name, int position);

// The files whose names are no text, as the lists show them, each between double quotes:
// the first five, then how many more.
QString quotedNames(const QList<QByteArray>& nativeNames);

// The notice's words for the stick's files whose names are no text, which this program
// cannot `verb` ("copy", "move", "sort"): their number and names, as one sentence.
QString unnamableOnStickText(const QList<QByteArray>& nativeNames, const QString& verb);

// The status panel's text while the `count`-th file of `total`, `entryName`, is copied.
QString progressText(const QString& entryName, int count, int total);

enum class Command {
    Update,  // the "_#" names, own number then own+2 or 2 after a clash
    AddAll,  // the computer names, " (n)" after a clash, counted as duplicates
};

// Names the files of one run into one folder. Every name given is taken from then on;
// a name counts as taken in any letter case.
class BackupNamer {
public:
    BackupNamer(Command command, int NumberSeq, organnames::EntryNames taken = {});

    // The name the stick's file `entryName` gets; `storedName` is asked only for a preset
    // or recording.
    QString nameFor(const QString& entryName, const std::function<QString()>& storedName);
    // Marks a name as taken that another program took meanwhile.
    void markTaken(const QString& name) { taken_.add(name); }
    // Candidates tried after a clash, over the whole run.
    int duplicates() const { return duplicates_; }
    // The task text of the error boxes from the last name given on: Add ALL's "Rename " and
    // the made-safe stored name of the last preset or recording named, which stays for the
    // rest of the run; empty before that, and always for Update.
    const QString& taskText() const { return taskText_; }

private:
    QString updateName(const QString& entryName, const QString& storedName) const;
    QString addAllName(const QString& entryName, const QString& storedName);
    QString ownName(const QString& entryName);
    Command command_;
    int NumberSeq_;
    organnames::EntryNames taken_;
    int duplicates_ = 0;
    QString taskText_;
};

struct PlannedCopy {
    QString entryName;   // in the organ folder
    QString targetName;  // in the backup (or staging) folder
};

struct Plan {
    QList<PlannedCopy> copies;
    int duplicates = 0;
};

// The names of every entry of `listing` (the organ folder's plain files, in listing order)
// copied into a folder that holds `targetEntries`.
Plan planBackup(Command command, const QStringList& listing,
                const std::function<QString(const QString& entryName)>& storedNameOf, int NumberSeq,
                const organnames::EntryNames& targetEntries = {});

}  // namespace qzn::backupplan
