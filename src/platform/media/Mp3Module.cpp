#include "platform/media/Mp3Module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/desktop/ProgramModule.h"

namespace qzn {

QStringList mp3ModuleCandidates(const QString& programFolder) {
    return programModuleCandidates(programFolder, QLatin1String(kMp3ModuleFileName));
}

QString findMp3Module(const QString& programFolder) {
    return findProgramModule(programFolder, QLatin1String(kMp3ModuleFileName));
}

namespace {

// The module's entry point, or null. A loaded module is never unloaded: the multimedia
// plugins it brings keep threads running until the program ends.
MakeMp3Player mp3Factory() {
    static const MakeMp3Player factory = []() -> MakeMp3Player {
        const QString path = findMp3Module(QCoreApplication::applicationDirPath());
        if (path.isEmpty()) return nullptr;
        static QLibrary module(path);
        return reinterpret_cast<MakeMp3Player>(module.resolve(kMakeMp3PlayerSymbol));
    }();
    return factory;
}

}  // namespace

std::unique_ptr<Mp3Player> loadMp3Player(Mp3Player::Ended ended) {
    const MakeMp3Player make = mp3Factory();
    return std::unique_ptr<Mp3Player>(make ? make(std::move(ended)) : nullptr);
}

}  // namespace qzn
