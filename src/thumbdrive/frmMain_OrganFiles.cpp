#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/OrganFile.h"

namespace qzn {

QString frmMain::GetPresetName(const QString& FilePathname) {
    QString name;
    runRoutine(cm_, QStringLiteral("frmMain.GetPresetName"), [&](Routine& r) {
        QByteArray line;
        r.step([&] { line = organfile::readFirstLine(FilePathname); });
        r.TaskText = QStringLiteral("GetPresetname");
        r.step([&] { name = organfile::storedNameFromLine(line); });
    });
    return name;
}

QString frmMain::GetFileVersion(const QString& FilePathname) {
    QString version;
    runRoutine(cm_, QStringLiteral("frmMain.GetFileVersion"), [&](Routine& r) {
        QByteArray line;
        r.step([&] { line = organfile::readFirstLine(FilePathname); });
        r.TaskText = QStringLiteral("GetFileVersion");
        r.step([&] { version = organfile::fileVersionFromLine(line); });
    });
    return version;
}

QString frmMain::CheckName(const QString& NameofPreset) {
    QString name;
    runRoutine(cm_, QStringLiteral("frmMain.CheckName"),
               [&](Routine& r) { r.step([&] { name = organfile::fileSafeName(NameofPreset); }); });
    return name;
}

}  // namespace qzn
