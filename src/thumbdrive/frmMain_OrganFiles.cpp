/*
 * Three helpers for organ files run their work as steps of runRoutine and return what those steps
 * set. Two read the file's first line and take either the stored name or the file version from it.
 * The third turns a preset name into a file-safe name.
 */
#include "platform/Platform.h"
#include "platform/files/core/FileSystem.h"
#include "shell/Routine.h"
#include "shell/frmMain.h"
#include "thumbdrive/core/OrganFile.h"

namespace qzn {

QString frmMain::GetPresetName(const QString& FilePathname) {
    return runRoutine(cm_, QStringLiteral("frmMain.GetPresetName"), [&](Routine& r) {
        QByteArray line;
        r.step(QString(),
               [&] { line = organfile::readFirstLine(FilePathname, *cm_.platform().files); });
        QString name;
        // The line is read in its own unlabelled step before this labelled parse step; name stays
        // empty unless the parse step sets it.
        r.step(QStringLiteral("GetPresetname"),
               [&] { name = organfile::storedNameFromLine(line); });
        return name;
    });
}

QString frmMain::GetFileVersion(const QString& FilePathname) {
    return runRoutine(cm_, QStringLiteral("frmMain.GetFileVersion"), [&](Routine& r) {
        QByteArray line;
        r.step(QString(),
               [&] { line = organfile::readFirstLine(FilePathname, *cm_.platform().files); });
        QString version;
        r.step(QStringLiteral("GetFileVersion"),
               [&] { version = organfile::fileVersionFromLine(line); });
        return version;
    });
}

QString frmMain::CheckName(const QString& NameofPreset) {
    return runRoutine(cm_, QStringLiteral("frmMain.CheckName"), [&](Routine& r) {
        QString name;
        r.step(QString(), [&] { name = organfile::fileSafeName(NameofPreset); });
        return name;
    });
}

}  // namespace qzn
