#pragma once

#include <QString>
#include <exception>
#include <string>

namespace qzn {

// The program's own failures carry the run-time numbers and texts the error box shows.
namespace Err {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int InternalError = 51;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIOError = 57;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int RenameAcrossDrives = 74;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
}  // namespace Err

inline constexpr const char* kApplicationTitle = "Quorin_File_Manager";

class RuntimeError : public std::exception {
public:
    RuntimeError(int number, QString description, QString source = kApplicationTitle);
    // The standard description of a run-time number.
    explicit RuntimeError(int number);

    // Maps a C errno value onto the nearest run-time number; `missingIsPath` picks
    // "Path not found" over "File not found" for ENOENT.
    static RuntimeError fromErrno(int errnoValue, bool missingIsPath = false);
    static QString standardDescription(int number);

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    QString source_;
    std::string what_;
};

// Throws the error fromErrno maps `errnoValue` onto, for a system call that failed.
[[noreturn]] void throwErrno(int errnoValue, bool missingIsPath = false);

}  // namespace qzn
