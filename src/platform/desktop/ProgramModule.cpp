/*
 * Finds a program module in two folders relative to the program's own folder and loads it once,
 * keeping each loaded library by its path for the program's life. Lookup tries the candidates in
 * order and takes the first that is a regular file; resolution then asks that library for one
 * symbol.
 */
#include "platform/desktop/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <memory>

namespace qzn {

// cleanPath folds the ".." away, so with folder /usr/bin the second candidate lies under /usr/lib.
QStringList programModuleCandidates(const QString& programFolder, const QString& fileName) {
    const QDir folder(programFolder);
    return {
        QDir::cleanPath(folder.filePath(fileName)),
        QDir::cleanPath(folder.filePath(QLatin1String("../lib/quorin-file-manager/") + fileName))};
}

QString findProgramModule(const QString& programFolder, const QString& fileName) {
    for (const QString& candidate : programModuleCandidates(programFolder, fileName))
        if (QFileInfo(candidate).isFile()) return candidate;
    return QString();
}

QFunctionPointer resolveProgramModule(const QString& fileName, const char* symbol) {
    const QString path = findProgramModule(QCoreApplication::applicationDirPath(), fileName);
    // A missing module yields null without adding anything to the cache.
    if (path.isEmpty()) return nullptr;
    // Kept for the program's life, as the module is; only the main thread loads modules.
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    // operator[] makes an empty slot on a path's first use; later calls reuse the same QLibrary,
    // so each module is loaded once.
    std::unique_ptr<QLibrary>& module = modules[path];
    if (!module) module = std::make_unique<QLibrary>(path);
    return module->resolve(symbol);
}

}  // namespace qzn
