// Files on POSIX descriptors. A file HANDLE is a number from a table of open descriptors, so a
// closed or foreign handle is refused instead of reaching another file.
#include "platform/system/FileApi.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/PosixError.h"
#include "platform/system/PrivateTempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Each thread keeps its own last error, so a call on one thread never changes what GetLastError
// reports on another.
thread_local DWORD t_lastError = ERROR_SUCCESS;
// Kept only so SetErrorMode can hand back the previous mode; nothing in this file reads it
// otherwise.
std::atomic<UINT> g_errorMode{0};

// The creation value that truncates an existing file and never creates one: CreateFileA maps it to
// O_TRUNC without O_CREAT.
constexpr DWORD kTruncateExisting = 5;

struct FileTable {
    std::mutex mutex;
    // Handle number to descriptor; an entry lives from CreateFileA until CloseHandle erases it.
    std::unordered_map<std::uintptr_t, int> files;
    // Handle numbers are multiples of 4 from 0x1000, never 0 or INVALID_HANDLE_VALUE.
    std::uintptr_t next = 0x1000;
};

FileTable& Files()
{
    static FileTable table;
    return table;
}

// Returns -1 for any handle not in the table. That covers null, INVALID_HANDLE_VALUE and a handle
// already closed, since numbers only grow and a closed number is not issued again.
int DescriptorOf(HANDLE handle)
{
    auto& table = Files();
    std::lock_guard lock(table.mutex);
    auto found = table.files.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == table.files.end() ? -1 : found->second;
}

// Sets the last error and returns false, so a BOOL function can fail in one return statement.
bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// Keeps the low 16 bits of a fault point's HRESULT as the Win32 error: 0x80070005 yields 5.
DWORD Win32Error(HRESULT code)
{
    return static_cast<std::uint32_t>(code) & 0xFFFFu;
}

// Refuses a null, empty or over-long path; sets the last error when it does.
bool CheckPath(LPCSTR path)
{
    if (!path) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (path[0] == '\0') {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    // strnlen stops at MAX_PATH bytes, so an over-long path is measured only as far as the limit
    // needs.
    if (!FitsPathLimit(std::string_view(path, strnlen(path, MAX_PATH)))) {
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    }
    return true;
}

// Distinguishes a missing file from a missing folder on the way to it, as Win32 does.
DWORD MissingFileError(LPCSTR path)
{
    std::string folder(path);
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos) {
        // A bare name has no folder part to look at, so the file alone is reported missing.
        return ERROR_FILE_NOT_FOUND;
    }
    // Keeps the root itself for a file directly under it: "/x" checks "/", while "/a/b.txt" checks
    // "/a".
    folder.resize(slash == 0 ? 1 : slash);
    struct stat info { };
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

} // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, void*, DWORD creation, DWORD, HANDLE)
{
    // The fault point comes before any check, so an armed code is reported even for a bad path.
    if (HRESULT fault = FaultPoints::Hit("CreateFileA"); FAILED(fault)) {
        SetLastError(Win32Error(fault));
        return INVALID_HANDLE_VALUE;
    }
    if (!CheckPath(path)) {
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    // Neither read nor write access still opens read-only, because open needs one access mode.
    flags |= reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    switch (creation) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case kTruncateExisting:
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat before { };
    // Looked at before the open, so the result can report whether an "always" creation met an
    // existing file. A folder is refused here already.
    const bool existed = stat(path, &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd;
    do {
        fd = open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // errno is tested before MissingFileError runs, because that function's own stat may
        // change errno.
        SetLastError(errno == ENOENT ? MissingFileError(path) : Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // The path may have become a folder between the look and the open.
    struct stat opened { };
    if (fstat(fd, &opened) != 0 || S_ISDIR(opened.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto& table = Files();
    std::uintptr_t number;
    {
        std::lock_guard lock(table.mutex);
        number = table.next;
        table.next += 4;
        table.files.emplace(number, fd);
    }
    // Win32 reports that an "always" creation met an existing file.
    const bool always = creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    SetLastError(always && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return reinterpret_cast<HANDLE>(number);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void*)
{
    // Zeroed first, so a failing call reports no bytes read.
    if (read) {
        *read = 0;
    }
    const int fd = DescriptorOf(file);
    if (fd < 0) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (!buffer && size > 0) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    DWORD done = 0;
    // Reads until `size` bytes or end of file. Getting fewer bytes than asked means only that the
    // file ended, and the call still returns TRUE.
    while (done < size) {
        const ssize_t count = ::read(fd, static_cast<char*>(buffer) + done, size - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(Win32ErrorFromErrno(errno));
        }
        if (count == 0) {
            break;
        }
        done += static_cast<DWORD>(count);
    }
    if (read) {
        *read = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, void*)
{
    if (written) {
        *written = 0;
    }
    const int fd = DescriptorOf(file);
    if (fd < 0) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (!buffer && size > 0) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    DWORD done = 0;
    while (done < size) {
        const ssize_t count = ::write(fd, static_cast<const char*>(buffer) + done, size - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A write that fails part way still reports the bytes already written.
            if (written) {
                *written = done;
            }
            return Fail(Win32ErrorFromErrno(errno));
        }
        done += static_cast<DWORD>(count);
    }
    if (written) {
        *written = done;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    int fd = -1;
    {
        auto& table = Files();
        std::lock_guard lock(table.mutex);
        // The entry is erased before close, so the handle is dead even when close reports an
        // error, and a second CloseHandle fails with ERROR_INVALID_HANDLE.
        auto found = table.files.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found != table.files.end()) {
            fd = found->second;
            table.files.erase(found);
        }
    }
    if (fd < 0) {
        return Fail(ERROR_INVALID_HANDLE);
    }
    // An interrupted close is taken as done; the handle is gone from the table either way.
    if (close(fd) != 0 && errno != EINTR) {
        return Fail(Win32ErrorFromErrno(errno));
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (HRESULT fault = FaultPoints::Hit("DeleteFileA"); FAILED(fault)) {
        return Fail(Win32Error(fault));
    }
    if (!CheckPath(path)) {
        return FALSE;
    }
    if (unlink(path) != 0) {
        // unlink refuses a folder, and Win32ErrorFromErrno turns that refusal into access denied.
        return Fail(errno == ENOENT ? MissingFileError(path) : Win32ErrorFromErrno(errno));
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    if (HRESULT fault = FaultPoints::Hit("GetFileAttributesA"); FAILED(fault)) {
        SetLastError(Win32Error(fault));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (!CheckPath(path)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info { };
    if (stat(path, &info) != 0) {
        SetLastError(errno == ENOENT ? MissingFileError(path) : Win32ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    // A folder is reported as a folder only, with no read-only bit.
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    // Read-only is the owner's write permission bit, which is what the user set, whatever
    // rights a privileged process may have beyond it.
    return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

UINT SetErrorMode(UINT mode)
{
    // Returns the mode set before, as SetErrorMode does on Windows.
    return g_errorMode.exchange(mode);
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    if (HRESULT fault = FaultPoints::Hit("GetTempPathA"); FAILED(fault)) {
        SetLastError(Win32Error(fault));
        return 0;
    }
    const PrivateTempFolder folder = PrivateTempFolder::Find();
    if (!folder.Usable()) {
        // Another user's folder or a link is refused access, as a foreign folder would be.
        SetLastError(folder.Error() == ENOTDIR ? ERROR_ACCESS_DENIED : Win32ErrorFromErrno(folder.Error()));
        return 0;
    }
    const std::string path = folder.Path() + '/';
    const auto length = static_cast<DWORD>(path.size());
    // The result counts the terminator only when the path does not fit. For a 12-byte path, a size
    // of 12 or less asks for 13, and a size of 13 copies the path and returns 12.
    if (!buffer || size <= length) {
        return length + 1;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return length;
}

std::string PathTooLongText()
{
    // MAX_PATH - 1 is the longest length FitsPathLimit lets through, because the terminator takes
    // the last byte.
    return "its path is longer than " + std::to_string(MAX_PATH - 1) + " bytes";
}

std::string ContainingFolder(const std::string& path)
{
    // Only the last '/' counts: "/x/y/z" gives "/x/y", and "/x/" gives "/x".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}
