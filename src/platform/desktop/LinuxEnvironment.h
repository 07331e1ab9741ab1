#pragma once

#include <QStringList>

#include "platform/desktop/Environment.h"

namespace qzn {

// Root, or a member of a group the desktops make "Administrator" accounts members of.
bool hasAdministratorRights(unsigned userId, const QStringList& groupNames);

class LinuxEnvironment : public Environment {
public:
    // The process's arguments, without the program's path.
    explicit LinuxEnvironment(QStringList arguments);

    QString variable(const QString& windowsName) const override;
    QString documentsFolder() override;
    QString commandLine() const override;
    bool isAdministrator() const override;
    QString currentFolder() const override;
    bool setCurrentFolder(const QString& path) override;
    // The values the build was configured with.
    QString developerUser() const override;
    QString developerDomain() const override;

private:
    QStringList arguments_;
};

}  // namespace qzn
