#pragma once

#include <QString>
#include <functional>

#include "support/FaultyFileSystem.h"

namespace qzn::installer::test {

// The faulty file system with everything below `otherVolume` on a second file system: a
// rename or a hard link from one to the other fails with EXDEV and changes nothing, as the
// kernel's does.
class CrossVolumeFileSystem : public qzn::test::FaultyFileSystem {
public:
    explicit CrossVolumeFileSystem(QString otherVolume) : otherVolume_(std::move(otherVolume)) {}

    // Called with the path of each file about to be unlinked; a test ends the process here.
    std::function<void(const QString& path)> beforeUnlink;

    int renameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) override;
    int rename(int fromFolder, const char* from, int toFolder, const char* to) override;
    int link(int fromFolder, const char* from, int toFolder, const char* to) override;
    int unlinkAt(int folder, const char* path, int flags) override;

    // The path of the entry `name` in the open folder `folder` (or AT_FDCWD).
    static QString entryPath(int folder, const char* name);
    bool onOtherVolume(const QString& path) const;

private:
    bool crosses(int fromFolder, const char* from, int toFolder, const char* to) const;
    QString otherVolume_;
};

}  // namespace qzn::installer::test
