// Version, the run-time lookup of the folder function, known folders and their fault points.
#include "platform/system/SystemInfo.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "tests/support/TempFolder.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Asks SHGetFolderPathA for the folder of the given CSIDL and returns the path, or the word
// "failed" when the call does not succeed, so a single EXPECT_EQ can check both a path and a
// failure.
std::string Folder(int csidl)
{
    char path[MAX_PATH] = {};
    const HRESULT hr = SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
    return SUCCEEDED(hr) ? std::string(path) : "failed";
}

} // namespace

// GetVersionExA must report a major version of at least 6 and fill a service-pack string that ends
// inside its fixed array; a size field of 100 is refused with ERROR_INVALID_PARAMETER instead of
// being filled.
TEST(SystemInfoTest, VersionIsSixOrLater)
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = 148;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_GE(info.dwMajorVersion, 6u);
    // A length below the array size proves a terminator lies inside szCSDVersion, so reading it as
    // a C string stays within the structure.
    EXPECT_LT(std::char_traits<char>::length(info.szCSDVersion), sizeof info.szCSDVersion);

    OSVERSIONINFOA wrongSize{};
    wrongSize.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&wrongSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Loads shell32.dll and looks up SHGetFolderPathA by name at run time; the looked-up function must
// give the same music folder as the direct call.
TEST(SystemInfoTest, FolderFunctionIsFoundAtRunTime)
{
    HMODULE shell = LoadLibraryA("shell32.dll");
    ASSERT_NE(shell, nullptr);
    // Module names match without regard to case: loading the upper-case name returns the handle
    // already held.
    EXPECT_EQ(LoadLibraryA("SHELL32.DLL"), shell);
    auto function = reinterpret_cast<SHGetFolderPathAFunction>(GetProcAddress(shell, "SHGetFolderPathA"));
    ASSERT_NE(function, nullptr);
    char path[MAX_PATH] = {};
    EXPECT_EQ(function(nullptr, CSIDL_MYMUSIC, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), Folder(CSIDL_MYMUSIC));

    // Only the A form can be looked up; the wide name fails with ERROR_PROC_NOT_FOUND, and an
    // unknown module fails with ERROR_MOD_NOT_FOUND, each left in GetLastError.
    EXPECT_EQ(GetProcAddress(shell, "SHGetFolderPathW"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA("winhlp32.exe"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(shell));
}

// Each ScopedFault makes the named call fail only while it lives. The Win32-style calls return
// failure and leave the plain Win32 code in GetLastError, while SHGetFolderPathA returns the given
// HRESULT itself; each block ends its fault before the next one starts.
TEST(SystemInfoTest, FaultPointsMakeEachStepFail)
{
    {
        ScopedFault fault("GetVersionExA", HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = 148;
        EXPECT_FALSE(GetVersionExA(&info));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    {
        ScopedFault fault("LoadLibraryA", HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
        EXPECT_EQ(LoadLibraryA("shell32.dll"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    // Loaded while no fault is active, so the GetProcAddress fault below is the only thing that
    // can make the lookup fail.
    HMODULE shell = LoadLibraryA("shell32.dll");
    {
        ScopedFault fault("GetProcAddress", HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
        EXPECT_EQ(GetProcAddress(shell, "SHGetFolderPathA"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    {
        ScopedFault fault("SHGetFolderPathA", E_FAIL);
        char path[MAX_PATH] = "unchanged";
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_MYMUSIC, nullptr, 0, path), E_FAIL);
    }
    FreeLibrary(shell);
}

// XDG_MUSIC_DIR in the environment decides the folder, and its trailing slash is dropped:
// "<temp>/" gives "<temp>".
TEST(SystemInfoTest, MusicFolderFromXdgMusicDir)
{
    TempFolder music;
    ScopedEnvironment variable("XDG_MUSIC_DIR", (music.Path().string() + "/").c_str());
    EXPECT_EQ(Folder(CSIDL_MYMUSIC), music.Path().string());
}

// With XDG_MUSIC_DIR unset, the music folder is read from user-dirs.dirs under XDG_CONFIG_HOME;
// HOME and the config folder both point at temporary folders, so the user's own settings play no
// part.
TEST(SystemInfoTest, MusicFolderFromUserDirsFile)
{
    TempFolder home;
    TempFolder config;
    TempFolder elsewhere;
    ScopedEnvironment noMusic("XDG_MUSIC_DIR", nullptr);
    ScopedEnvironment homeVariable("HOME", home.Path().c_str());
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", config.Path().c_str());

    struct Case {
        std::string file; // empty: no user-dirs.dirs
        std::string expected;
    };
    const std::string h = home.Path().string();
    const std::string absolute = elsewhere.Path().string() + "/Sound Files";
    // Every folder the cases expect is created first, because a configured folder that does not
    // exist falls back to the home folder.
    for (const std::string& folder : {h + "/Musik", absolute, h + "/My \"Tunes\"", h + "/Music"}) {
        std::filesystem::create_directories(folder);
    }
    // The cases cover $HOME expansion among other entries, a comment plus leading spaces with an
    // absolute path and trailing slash, escaped quotes in the value, and a relative path; the
    // relative path, a file without the music entry and no file at all each give $HOME/Music.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n", h + "/Musik"},
        {"# comment\n  XDG_MUSIC_DIR=\"" + absolute + "/\"\n", absolute},
        {"XDG_MUSIC_DIR=\"$HOME/My \\\"Tunes\\\"\"\n", h + "/My \"Tunes\""},
        {"XDG_MUSIC_DIR=\"relative/ignored\"\n", h + "/Music"},
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", h + "/Music"},
        {"", h + "/Music"},
        // A configured folder that does not exist gives the home folder, so the default output is writable.
        {"XDG_MUSIC_DIR=\"$HOME/Gone\"\n", h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.empty() ? "(no file)" : c.file);
        const std::string file = config.File("user-dirs.dirs");
        // Removing the file before each case keeps one case's content from reaching the next and
        // makes the empty case run with no file at all.
        std::filesystem::remove(file);
        if (!c.file.empty()) {
            std::ofstream(file) << c.file;
        }
        EXPECT_EQ(Folder(CSIDL_MYMUSIC), c.expected);
    }
    // Once $HOME/Music is gone as well, the default itself falls back to the home folder.
    std::filesystem::remove(h + "/Music");
    EXPECT_EQ(Folder(CSIDL_MYMUSIC), h) << "the default music folder is missing";
}

// HomeFolder returns HOME as set, trailing slash included, whereas CSIDL_PERSONAL gives the same
// folder without it; an unsupported CSIDL fails, and a null output buffer gives E_INVALIDARG.
TEST(SystemInfoTest, HomeFolders)
{
    TempFolder home;
    ScopedEnvironment homeVariable("HOME", (home.Path().string() + "/").c_str());
    EXPECT_EQ(HomeFolder(), home.Path().string() + "/");
    EXPECT_EQ(Folder(CSIDL_PERSONAL), home.Path().string());
    EXPECT_EQ(Folder(0x2A /* CSIDL_PROGRAM_FILESX86 */), "failed");
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, nullptr), E_INVALIDARG);
}
