#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace qzn {

// FAT keeps hidden and system attributes that Windows listings honour; Linux shows them only
// through an ioctl of the vfat and msdos drivers.
namespace FatAttribute {
constexpr std::uint32_t ReadOnly = 0x01;
constexpr std::uint32_t Hidden = 0x02;
constexpr std::uint32_t System = 0x04;
}  // namespace FatAttribute

// True when the open folder or file `fd` lies on a FAT file system (vfat or msdos).
bool isOnFatFileSystem(int fd);
// The same for a folder or file named by its path; false when it cannot be reached.
bool isOnFatFileSystem(const QString& path);

// True when the entry carries the FAT hidden or system attribute. Only worth asking when
// isOnFatFileSystem(folderFd) is true; elsewhere it always answers false.
bool hasFatHiddenOrSystemAttribute(int folderFd, const QByteArray& name);

}  // namespace qzn
