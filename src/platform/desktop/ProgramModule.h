#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qzn {

// Where a module of the program's own (a library it loads only when it first needs what the
// module brings) is looked for, in this order: beside the program (the build tree, and an
// install folder that holds the program with its modules), then in
// ../lib/quorin-file-manager from the program's folder (an install under a prefix, as
// `cmake --install` lays it out).
QStringList programModuleCandidates(const QString& programFolder, const QString& fileName);

// The first candidate that exists, or an empty text.
QString findProgramModule(const QString& programFolder, const QString& fileName);

// Loads the module `fileName` found from the running program's folder and resolves its entry
// point `symbol`; null when the module is missing or cannot be loaded. A loaded module is
// never unloaded: what it brings may keep threads running until the program ends.
QFunctionPointer resolveProgramModule(const QString& fileName, const char* symbol);

}  // namespace qzn
