#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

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
bool isOnFatFileSystem(const QString& path);

// The FAT attribute bits of the entry `name` in the open folder `folderFd`; nothing when the
// entry cannot be opened or its file system keeps no such bits.
std::optional<std::uint32_t> fatAttributes(int folderFd, const QByteArray& name);

// True when the entry carries the FAT hidden or system attribute. Only worth asking when
// isOnFatFileSystem(folderFd) is true; elsewhere it always answers false.
bool hasFatHiddenOrSystemAttribute(int folderFd, const QByteArray& name);

}  // namespace qzn
