#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qzn::installer {

// Where a package entry goes.
enum class Destination { InstallFolder, LocalDataFolder };

struct PackageEntry {
    QString shipped;    // as the table holds it, with its leading "\"
    QString installed;  // the name in its destination folder, without a separator
    Destination destination = Destination::InstallFolder;
    bool testedFirst = true;  // a missing entry is skipped without a word
    bool counted = true;      // advances the progress bar
    bool paced = true;        // the step pause comes before its move
    bool executable = false;  // installed with mode 0755
};

// The entries in the order they are moved: the thirteen of the package as it always was, and
// after the main program the modules it loads at run time, which move as part of its step.
const std::vector<PackageEntry>& packageTable();

// The modules the main program loads when it first needs what they bring; it looks for them
// beside itself (platform/desktop/ProgramModule), so they go into the install folder.
QStringList programModules();

// The installed name by the last three characters of the shipped name, compared exactly:
// "oc_", "dl_", "ba_" become "ocx", "dll", "bat" after the name's first point; "ex_" and
// "qzn" give the programs' names without an extension, as the main program starts them;
// anything else is kept. Without its leading "\".
QString installedName(const QString& shipped);

// The shipped name without its leading "\".
QString fileName(const QString& shipped);

// The entries a package must hold for an installation to start.
QStringList mandatoryEntries();

}  // namespace qzn::installer
