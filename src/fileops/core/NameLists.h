#pragma once

#include <QString>
#include <QStringList>

// The sorted names of a folder's presets or recordings on the computer side.
namespace qzn::namelists {

// The computer extensions of each kind, in the order the folder is listed for them.
QStringList presetExtensions();
QStringList recordingExtensions();

// The list as the main window keeps it: entry 0 the sort's exchange buffer (empty), then the
// plain files of `folder` whose extension is one of `extensions` (any letter case), listed
// extension by extension and put in ascending order by character code. A missing folder
// gives no names.
QStringList folderNameList(const QString& folder, const QStringList& extensions);

}  // namespace qzn::namelists
