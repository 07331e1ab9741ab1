/*
 * Gives the program's run-time failures a number, a description and a source, as one exception
 * type. A number alone takes its standard text from standardDescription, and fromErrno turns a
 * failed system call's errno into the nearest run-time number, so the file code can report an OS
 * failure in the same terms as its own. throwErrno wraps that mapping for call sites that only
 * need to throw.
 */
#include "platform/text/core/RuntimeError.h"

#include <cerrno>

namespace qzn {

RuntimeError::RuntimeError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
    // Built once here, because what() hands out a pointer into this string and must stay valid for
    // the exception's lifetime; number 53 with "File not found" reads "Err#53 File not found".
    what_ = QStringLiteral("Err#%1 %2").arg(number_).arg(description_).toStdString();
}

// The description comes from the table below, and the source falls back to the application title
// given as the header's default argument.
RuntimeError::RuntimeError(int number) : RuntimeError(number, standardDescription(number)) {}

// Each number without a case here gets the generic text, so an unknown number such as 1000 still
// yields "Application-defined or object-defined error" and never an empty description.
QString RuntimeError::standardDescription(int number) {
    switch (number) {
        // Number 3 has no named constant in Err, yet it has its own text here.
        case 3:
            return QStringLiteral("Return without GoSub");
        case Err::InvalidProcedureCall:
            return QStringLiteral("Invalid procedure call or argument");
        case Err::Overflow:
            return QStringLiteral("Overflow");
        case Err::OutOfMemory:
            return QStringLiteral("Out of memory");
        case Err::SubscriptOutOfRange:
            return QStringLiteral("Subscript out of range");
        case Err::DivisionByZero:
            return QStringLiteral("Division by zero");
        case Err::TypeMismatch:
            return QStringLiteral("Type mismatch");
        case Err::InternalError:
            return QStringLiteral("Internal error");
        case Err::BadFileNameOrNumber:
            return QStringLiteral("Bad file name or number");
        case Err::FileNotFound:
            return QStringLiteral("File not found");
        case Err::BadFileMode:
            return QStringLiteral("Bad file mode");
        case Err::FileAlreadyOpen:
            return QStringLiteral("File already open");
        case Err::DeviceIOError:
            return QStringLiteral("Device I/O error");
        case Err::FileAlreadyExists:
            return QStringLiteral("File already exists");
        case Err::DiskFull:
            return QStringLiteral("Disk full");
        case Err::InputPastEndOfFile:
            return QStringLiteral("Input past end of file");
        case Err::TooManyFiles:
            return QStringLiteral("Too many files");
        case Err::DeviceUnavailable:
            return QStringLiteral("Device unavailable");
        case Err::PermissionDenied:
            return QStringLiteral("Permission denied");
        case Err::DiskNotReady:
            return QStringLiteral("Disk not ready");
        case Err::RenameAcrossDrives:
            return QStringLiteral("Can't rename with different drive");
        case Err::PathFileAccessError:
            return QStringLiteral("Path/File access error");
        case Err::PathNotFound:
            return QStringLiteral("Path not found");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

// Several errno values share one number: EACCES, EPERM and EROFS all become 70, and ENOTEMPTY
// counts as an existing file (58). Any errno not listed ends as 75, "Path/File access error".
RuntimeError RuntimeError::fromErrno(int e, bool missingIsPath) {
    switch (e) {
        case ENOENT:
            // ENOENT with missingIsPath true gives 76, "Path not found"; with it false it gives
            // 53, "File not found".
            return RuntimeError(missingIsPath ? Err::PathNotFound : Err::FileNotFound);
        case ENOTDIR:
            return RuntimeError(Err::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return RuntimeError(Err::PermissionDenied);
        case EEXIST:
        case ENOTEMPTY:
            return RuntimeError(Err::FileAlreadyExists);
        case ENOSPC:
        case EDQUOT:
            return RuntimeError(Err::DiskFull);
        case EIO:
            return RuntimeError(Err::DeviceIOError);
        case EMFILE:
        case ENFILE:
            return RuntimeError(Err::TooManyFiles);
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM:
            return RuntimeError(Err::DeviceUnavailable);
        case EXDEV:
            return RuntimeError(Err::RenameAcrossDrives);
        case ENOMEM:
            return RuntimeError(Err::OutOfMemory);
        default:
            return RuntimeError(Err::PathFileAccessError);
    }
}

// Throws by value, so a caller catches RuntimeError and reads its number and description from
// there.
void throwErrno(int errnoValue, bool missingIsPath) {
    throw RuntimeError::fromErrno(errnoValue, missingIsPath);
}

}  // namespace qzn
