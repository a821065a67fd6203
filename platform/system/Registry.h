// The registry: per-user hive stored in one human-readable file under $XDG_CONFIG_HOME
// (default ~/.config) "tessaro/registry.txt". Keys and value names compare without regard to
// case and keep their case. Every write re-reads the file under a lock, applies its one
// change, writes a temporary file, flushes and renames it over the old one, so two programs
// never lose each other's values and a killed write leaves the old or the new file. A damaged
// file is renamed aside as a backup and reading goes on from an empty hive.
// HKEY_CLASSES_ROOT is read through HKEY_CURRENT_USER\Software\Classes.
// The functions return Win32 error numbers (ERROR_SUCCESS = 0); after ERROR_CANTWRITE, errno
// holds the system's cause. Thread-safe.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>

struct HKEY__;
using HKEY = HKEY__*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, HKEY* result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, DWORD access,
                     void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCloseKey(HKEY key);
// Sets the default (unnamed) value of `subKey` (created when missing) to the string `data`;
// `type` must be REG_SZ, `length` is ignored (the text's length is used).
LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD length);
// The default value of `subKey` as text; *size in bytes with the terminator. A key without a
// default value reads as the empty string; a missing key is ERROR_FILE_NOT_FOUND.
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* size);
// A null or empty `name` is the default value.
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// `data` may be null to ask for the size; ERROR_MORE_DATA when `*size` is too small.
LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
// A key that still has subkeys is kept (ERROR_ACCESS_DENIED), as on Windows.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);

// The hive file of the current user, and the folder a damaged file is kept in (beside it).
std::string RegistryFilePath();
