/*
 * Answers Windows-style environment questions from Linux sources. The password database gives the
 * login name, Qt's standard paths give the known folders, the process's groups decide
 * administrator rights, and the build configuration gives the developer identity. Windows variable
 * names are compared without case and mapped one by one; any other name falls through to the real
 * environment.
 */
#include "platform/desktop/LinuxEnvironment.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QSysInfo>
#include <algorithm>
#include <vector>

#include "config/BuildConfig.h"
#include "platform/desktop/StandardFolders.h"

namespace qzn {

namespace {

QString loginName() {
    // The effective user's password entry gives the name; USER is read only when there is no
    // entry.
    if (const passwd* entry = getpwuid(geteuid())) return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString homeFolder() { return QDir::homePath(); }

QStringList processGroupNames() {
    // getgroups(0, nullptr) only counts the groups; a failure (-1) becomes zero. The second call
    // may report fewer, so the vector is cut to its count. The effective group is added, since the
    // list need not hold it.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(count, 0)));
    groups.push_back(getegid());
    QStringList names;
    for (gid_t gid : groups) {
        // A group id with no database entry adds no name.
        if (const group* entry = getgrgid(gid)) names << QString::fromLocal8Bit(entry->gr_name);
    }
    return names;
}

}  // namespace

bool hasAdministratorRights(unsigned userId, const QStringList& groupNames) {
    // Examples: uid 1000 with "users" and "wheel" gives true; uid 1000 with only "users" gives
    // false.
    if (userId == 0) return true;
    for (const char* adminGroup : {"sudo", "wheel", "admin"}) {
        if (groupNames.contains(QLatin1String(adminGroup))) return true;
    }
    return false;
}

LinuxEnvironment::LinuxEnvironment(QStringList arguments) : arguments_(std::move(arguments)) {}

QString LinuxEnvironment::variable(const QString& windowsName) const {
    auto is = [&](const char* name) {
        return windowsName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // Paths are joined onto an empty drive, so the home path stands alone.
    if (is("SystemDrive")) return QString();
    if (is("HOMEPATH") || is("USERPROFILE")) return homeFolder();
    if (is("LOCALAPPDATA"))
        return standardFolder(QStandardPaths::GenericDataLocation, QStringLiteral(".local/share"));
    if (is("APPDATA"))
        return standardFolder(QStandardPaths::GenericConfigLocation, QStringLiteral(".config"));
    if (is("ProgramFiles(x86)")) return QDir(homeFolder()).filePath(QStringLiteral(".local/opt"));
    if (is("USERNAME")) return loginName();
    if (is("USERDOMAIN")) return QSysInfo::machineHostName();
    // Other names keep their case and are read from the process environment; an unset one gives an
    // empty string.
    return qEnvironmentVariable(windowsName.toLocal8Bit().constData());
}

QString LinuxEnvironment::documentsFolder() {
    const QString folder =
        standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
    // Creation is skipped for an empty path; a failed mkpath is not reported, and the path is
    // returned all the same.
    if (!folder.isEmpty()) QDir().mkpath(folder);
    return folder;
}

QString LinuxEnvironment::commandLine() const { return arguments_.join(QLatin1Char(' ')); }

bool LinuxEnvironment::isAdministrator() const {
    return hasAdministratorRights(geteuid(), processGroupNames());
}

QString LinuxEnvironment::currentFolder() const { return QDir::currentPath(); }

bool LinuxEnvironment::setCurrentFolder(const QString& path) { return QDir::setCurrent(path); }

QString LinuxEnvironment::developerUser() const { return QString::fromUtf8(build::kDeveloperUser); }

QString LinuxEnvironment::developerDomain() const {
    return QString::fromUtf8(build::kDeveloperDomain);
}

}  // namespace qzn
