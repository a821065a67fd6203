// Version query, known folders and run-time library lookup.
// The version query reports major version 6 or higher. The music folder is the XDG music
// folder ($XDG_MUSIC_DIR, else xdg-user-dirs' user-dirs.dirs, else ~/Music). LoadLibraryA of
// "shell32.dll" always resolves and GetProcAddress finds "SHGetFolderPathA" in it, so the
// folder lookup works as on a modern system; fault points make each step fail for tests.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

BOOL GetVersionExA(OSVERSIONINFOA* info);

struct HANDLE__; // the access token of SHGetFolderPathA, as in FileApi.h
struct HMODULE__;
using HMODULE = HMODULE__*;
using FARPROC = void (*)();

HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

inline constexpr int CSIDL_MYMUSIC = 13;
inline constexpr int CSIDL_PERSONAL = 5;
// Fills `path` (MAX_PATH) with the folder, without a trailing '/'. S_OK or a failure code.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE__* token, DWORD flags, LPSTR path);
using SHGetFolderPathAFunction = HRESULT (*)(HWND, int, HANDLE__*, DWORD, LPSTR);

// The user's home folder with a trailing '/' (the fallback where a system drive was meant).
std::string HomeFolder();
// The user's configuration folder without a trailing '/': $XDG_CONFIG_HOME when it is an
// absolute path (the XDG rules ignore a relative one), else the home folder's ".config".
std::string ConfigFolder();
