#pragma once

#include <QString>
#include <cstdint>

namespace qzn {

class CodeModule;

// Probes one drive: its Windows drive type, volume label and file-system name, and whether a
// removable or CD drive holds no readable medium. The remaining members are kept for the
// text dump and stay as they start.
class DriveInfo {
public:
    explicit DriveInfo(CodeModule& cm) : cm_(cm) {}

    std::int32_t DriveType = 0;
    QString VolumeName;
    QString FileSystemName;
    std::int32_t SerialNumber = 0;
    std::int32_t MaxComponentLength = 0;
    bool SupportsLongFileNames = false;
    std::int32_t FileSystemFlags = 0;
    bool PreservesNames = false;
    bool CaseSensitiveSearch = false;
    bool SupportsUnicodeOnDisk = false;
    bool SupportsPersistentAcls = false;
    bool SupportsFileCompression = false;
    bool VolumeIsCompressed = false;
    bool SupportsEncryption = false;
    bool SupportsObjectIds = false;
    bool SupportsReparsePoints = false;
    bool SupportsSparseFiles = false;
    bool SupportsVolumeQuotas = false;
    bool IsEmpty = false;

    // Only the first character of drive_name counts: a letter, a letter with colon and a
    // full path on that drive probe the same drive.
    void Initialize(QString drive_name);
    // One "label<TAB>value" line per member, each ended by a carriage return.
    QString ToString();

private:
    QString CleanString(const QString& text);

    CodeModule& cm_;
};

}  // namespace qzn
