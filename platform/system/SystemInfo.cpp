// Version, known folders and the run-time lookup of the folder function. shell32.dll is a
// pseudo module that holds exactly SHGetFolderPathA.
#include "platform/system/SystemInfo.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace {

// Any distinct address serves as the pseudo module's handle.
char g_shell32Module;
// GetProcAddress and FreeLibrary compare against this handle; the address of a static char is
// fixed for the process, so every load returns the same handle.
HMODULE Shell32()
{
    return reinterpret_cast<HMODULE>(&g_shell32Module);
}

constexpr DWORD kPlatformWin32Nt = 2;
// Keeps the folder number and drops flag bits ORed in above it: CSIDL_MYMUSIC | 0x8000 still
// selects 13.
constexpr int kCsidlFolderMask = 0x00FF;

DWORD Win32Error(HRESULT code)
{
    // Keeps the low 16 bits, the Win32 code inside an HRESULT built from one: 0x80070005 gives 5.
    return static_cast<std::uint32_t>(code) & 0xFFFFu;
}

std::string WithoutTrailingSlash(std::string path)
{
    // A lone "/" stays, so the root never becomes an empty path: "/home/u//" gives "/home/u" and
    // "///" gives "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// XDG_MUSIC_DIR from user-dirs.dirs: a line XDG_MUSIC_DIR="$HOME/Music" or an absolute path.
std::string MusicFromUserDirs(const std::string& home)
{
    // A missing or unreadable file leaves the stream failed, so the loop never runs and "" is
    // returned.
    std::ifstream file(ConfigFolder() + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(file, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        std::string_view rest = std::string_view(line).substr(start);
        if (!rest.starts_with("XDG_MUSIC_DIR=")) {
            continue;
        }
        rest.remove_prefix(14);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) {
            rest.remove_suffix(1);
        }
        // Only a value in double quotes counts; any other line is skipped.
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') {
            continue;
        }
        rest = rest.substr(1, rest.size() - 2);
        std::string value;
        if (rest.starts_with("$HOME")) {
            // The home has no trailing slash here and the value brings its own: "$HOME/Music" with
            // home "/home/u" gives "/home/u/Music".
            value = home + std::string(rest.substr(5));
        } else if (rest.starts_with("/")) {
            value = std::string(rest);
        } else {
            continue;
        }
        // xdg-user-dirs escapes quotes and backslashes inside the value.
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the character after it kept as it is; a backslash at the
            // very end stays.
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            unescaped += value[i];
        }
        found = unescaped; // the last line wins, as the shell would have it
    }
    return found;
}

std::string MusicFolder()
{
    if (const char* music = std::getenv("XDG_MUSIC_DIR"); music && music[0] == '/') {
        return WithoutTrailingSlash(music);
    }
    const std::string home = WithoutTrailingSlash(HomeFolder());
    if (std::string fromFile = MusicFromUserDirs(home); !fromFile.empty()) {
        return WithoutTrailingSlash(fromFile);
    }
    return home == "/" ? "/Music" : home + "/Music";
}

// A desktop without a music folder (a fresh account, a server) still gets a default the join can
// write to: the home folder, as the user-dirs convention itself falls back to.
std::string ExistingMusicFolder()
{
    std::string music = MusicFolder();
    std::error_code error;
    // The error_code form reports a missing folder or a failed stat as false instead of throwing,
    // and either case falls back to the home folder.
    if (!std::filesystem::is_directory(music, error)) {
        music = WithoutTrailingSlash(HomeFolder());
    }
    return music;
}

} // namespace

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    // The fault point comes before the argument checks, so a test can make even a well-formed call
    // fail.
    if (HRESULT fault = FaultPoints::Hit("GetVersionExA"); FAILED(fault)) {
        SetLastError(Win32Error(fault));
        return FALSE;
    }
    // The caller must set dwOSVersionInfoSize to sizeof(OSVERSIONINFOA), 148 bytes; any other
    // value fails.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A fixed modern version: what matters to the program is "6 or later".
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformId = kPlatformWin32Nt;
    // Zeroed first so the text stays terminated: the copy below takes at most 127 bytes, and a
    // failed uname leaves it empty.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    struct utsname names { };
    if (uname(&names) == 0) {
        const std::string kernel = std::string(names.sysname) + " " + names.release;
        std::memcpy(info->szCSDVersion, kernel.c_str(), std::min(kernel.size(), sizeof info->szCSDVersion - 1));
    }
    return TRUE;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    if (HRESULT fault = FaultPoints::Hit("LoadLibraryA"); FAILED(fault)) {
        SetLastError(Win32Error(fault));
        return nullptr;
    }
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Case does not matter and ".dll" may be left off; every other library is reported as not
    // found.
    if (strcasecmp(name, "shell32.dll") == 0 || strcasecmp(name, "shell32") == 0) {
        return Shell32();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (HRESULT fault = FaultPoints::Hit("GetProcAddress"); FAILED(fault)) {
        SetLastError(Win32Error(fault));
        return nullptr;
    }
    if (module != Shell32()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Small numbers are ordinals, which the pseudo module does not export.
    if (reinterpret_cast<std::uintptr_t>(name) < 0x10000 || std::strcmp(name, "SHGetFolderPathA") != 0) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // The function's own address, to be cast back to SHGetFolderPathAFunction before a call.
    return reinterpret_cast<FARPROC>(&SHGetFolderPathA);
}

BOOL FreeLibrary(HMODULE module)
{
    if (module != Shell32()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE__*, DWORD, LPSTR path)
{
    RETURN_ON_FAULT("SHGetFolderPathA");
    if (!path) {
        return E_INVALIDARG;
    }
    // Emptied before any failure below, so a caller that ignores the result sees an empty path
    // rather than old bytes.
    path[0] = '\0';
    std::string result;
    switch (folder & kCsidlFolderMask) {
    case CSIDL_MYMUSIC:
        result = ExistingMusicFolder();
        break;
    case CSIDL_PERSONAL:
        result = WithoutTrailingSlash(HomeFolder());
        break;
    default:
        // Only the music and personal folders are known; any other folder number is an invalid
        // argument.
        return E_INVALIDARG;
    }
    if (!FitsPathLimit(result)) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    std::memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

std::string HomeFolder()
{
    std::string home;
    // $HOME is taken only when absolute; otherwise the password database entry of the real user id
    // is used.
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/') {
        home = variable;
    } else {
        struct passwd entry { };
        struct passwd* found = nullptr;
        char buffer[4096];
        // A lookup failure, including an entry too large for the 4096-byte buffer, leaves home
        // empty and it becomes "/".
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        home = "/";
    }
    // The trailing '/' lets callers append a name directly, as ConfigFolder does with ".config".
    if (home.back() != '/') {
        home += '/';
    }
    return home;
}

std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return WithoutTrailingSlash(config && config[0] == '/' ? std::string(config) : HomeFolder() + ".config");
}
