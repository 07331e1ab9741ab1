#pragma once

#include <QString>

#include "platform/registry/Registry.h"

namespace qzn {

// The registry store on Linux: one text file per hive ("HKLM.reg", "HKCU.reg") in one
// folder, shared by every program of the user. The files look like a registry export:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Key]
//   "Name"="text"
//   "Count"=dword:0000000a
//   @=hex(2):25,00
//
// Every call reads the file afresh, so two programs (or two instances) see each other's
// changes; every change happens under a lock file and replaces the file atomically. A
// file that cannot be read is taken as an empty hive and is never written over; a change
// that leaves a hive without keys removes its file.
class FileRegistry : public Registry {
public:
    // Win32 ERROR_INVALID_PARAMETER: a key or value name that the file cannot hold.
    static constexpr long InvalidParameter = 87;

    explicit FileRegistry(QString folder);

    // "Kestovan Services/registry" in the user's configuration folder.
    static QString defaultFolder();

    const QString& folder() const { return folder_; }
    QString hiveFile(RegRoot root) const;

    long createKey(RegRoot root, const QString& path) override;
    bool keyExists(RegRoot root, const QString& path) override;
    long queryValue(RegRoot root, const QString& path, const QString& name, RegValue& out) override;
    long setValue(RegRoot root, const QString& path, const QString& name,
                  const RegValue& value) override;
    long deleteValue(RegRoot root, const QString& path, const QString& name) override;
    long deleteKey(RegRoot root, const QString& path) override;
    long listKey(RegRoot root, const QString& path, QStringList& subKeys,
                 QStringList& valueNames) override;

    QString lastLoadError() const override { return lastLoadError_; }

private:
    QString folder_;
    QString lastLoadError_;
};

}  // namespace qzn
