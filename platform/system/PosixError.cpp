/*
 * Maps POSIX errno values onto Win32 error numbers with one switch. Several errno values share one
 * Win32 number, and any value not listed becomes ERROR_ACCESS_DENIED.
 */
#include "platform/system/PosixError.h"

#include <cerrno>

DWORD Win32ErrorFromErrno(int error)
{
    // Win32 numbers without a name in WinTypes.h.
    constexpr DWORD kTooManyOpenFiles = 4;
    constexpr DWORD kFileExists = 80;
    constexpr DWORD kDirectoryNotEmpty = 145;
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    // A loop of symbolic links is reported as a missing path, not as denied access.
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return kFileExists;
    case ENOTEMPTY:
        return kDirectoryNotEmpty;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_ACCESS_DENIED;
    }
}
