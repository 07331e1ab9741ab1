#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qzn {

// Root handles as the registry calls number them.
enum class RegRoot : std::uint32_t {
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// Win32-style result codes, so callers can keep them as the registry calls return them.
namespace RegResult {
constexpr long Success = 0;
constexpr long NotFound = 2;       // ERROR_FILE_NOT_FOUND
constexpr long AccessDenied = 5;   // ERROR_ACCESS_DENIED
constexpr long InvalidHandle = 6;  // ERROR_INVALID_HANDLE
constexpr long BadFormat = 13;     // ERROR_INVALID_DATA: the hive file could not be read
constexpr long NotSupported = 50;  // ERROR_NOT_SUPPORTED
}  // namespace RegResult

// Value types keep the registry's numbers; only these four are stored.
enum class RegType : std::uint32_t { None = 0, Sz = 1, ExpandSz = 2, Binary = 3, Dword = 4 };

// A stored value. Texts are kept as the bytes the registry holds (Windows-1252, usually
// ending in one NUL), so a text stored without its terminator reads back as stored.
struct RegValue {
    RegType type = RegType::None;
    QByteArray data;

    static RegValue text(const QString& s);  // REG_SZ, Windows-1252, NUL appended
    static RegValue dword(std::uint32_t v);
    QString textValue() const;  // up to the first NUL, decoded from Windows-1252
    std::uint32_t dwordValue() const;
};

// The typed registry store. Key and value names compare without regard to case, and
// "SOFTWARE\WOW6432Node\..." is the same key as "SOFTWARE\...".
class Registry {
public:
    virtual ~Registry() = default;

    // Opens or creates the key and its missing parents.
    virtual long createKey(RegRoot root, const QString& path) = 0;
    virtual bool keyExists(RegRoot root, const QString& path) = 0;
    // NotFound when the key or the value is missing.
    virtual long queryValue(RegRoot root, const QString& path, const QString& name,
                            RegValue& out) = 0;
    // The key must exist (createKey first).
    virtual long setValue(RegRoot root, const QString& path, const QString& name,
                          const RegValue& value) = 0;
    virtual long deleteValue(RegRoot root, const QString& path, const QString& name) = 0;
    // Deletes the key with its values; fails with AccessDenied while it has sub-keys.
    virtual long deleteKey(RegRoot root, const QString& path) = 0;
    // The names of the key's direct sub-keys and of its values, as first spelled. A store
    // that cannot list gives NotSupported.
    virtual long listKey(RegRoot /*root*/, const QString& /*path*/, QStringList& /*subKeys*/,
                         QStringList& /*valueNames*/) {
        return RegResult::NotSupported;
    }

    // The text of the last failure to read a hive file (corrupt or unreadable), empty when none.
    virtual QString lastLoadError() const { return {}; }
};

}  // namespace qzn
