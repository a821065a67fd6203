// Files, paths and the temporary folder, with the Win32 names the program uses.
// Paths are the operating system's bytes (UTF-8 in practice) with '/' as separator. A path of
// MAX_PATH bytes or more (terminator included) is refused with ERROR_FILENAME_EXCED_RANGE,
// never cut. Opening a directory as a file fails (ERROR_ACCESS_DENIED). Thread-safe.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>
#include <string_view>

struct HANDLE__;
using HANDLE = HANDLE__*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// Whether `path` fits a path buffer of MAX_PATH bytes with its terminator. Every caller
// that takes a path from outside asks this one question, so the limit cannot drift.
constexpr bool FitsPathLimit(std::string_view path)
{
    return path.size() < MAX_PATH;
}

// The one wording for a path over that limit, the end of a sentence that names what was
// refused: "its path is longer than 4095 bytes".
std::string PathTooLongText();

// The folder that holds `path`: "." for a bare name, "/" for a file in the root.
std::string ContainingFolder(const std::string& path);

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                   HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, void* overlapped);
BOOL CloseHandle(HANDLE handle);
BOOL DeleteFileA(LPCSTR path);
DWORD GetFileAttributesA(LPCSTR path);
// The error mode is process-wide state with no effect on Linux beyond being kept and returned.
UINT SetErrorMode(UINT mode);
// The calling thread's last error, set by the functions of this file.
DWORD GetLastError();
void SetLastError(DWORD error);

// The private per-user temporary folder, $TMPDIR (default /tmp) + "tessaro-<uid>/", created
// with mode 0700 and refused (0) when another user owns it; ends with '/'. Returns the length
// copied, or the size needed when `size` is too small.
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// Text conversion between the system code page (UTF-8) and wide strings.
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
// `length` -1: `text` is terminated and the terminator is converted too. Returns the
// characters written (or needed when `size` is 0); 0 with ERROR_INSUFFICIENT_BUFFER when too small.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int size);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text, int size, LPCSTR defaultChar,
                        BOOL* usedDefault);
