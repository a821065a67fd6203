// Files, attributes, the last error, the private temporary folder and their fault points.
#include "platform/system/FileApi.h"
#include "platform/system/FaultPoints.h"
#include "tests/support/TempFolder.h"

#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

// Writes the text as raw bytes and replaces any earlier file. The temporary stream is flushed and
// closed at the end of the statement, so the file is complete when this returns. A failed open is
// not reported.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the text that GetTempPathA wrote, or an empty string when it returns 0 for failure. The
// returned length counts no terminator, so the string holds exactly the path.
std::string TempPath()
{
    char buffer[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, buffer);
    return length == 0 ? std::string() : std::string(buffer, length);
}

} // namespace

TEST(FileApiTest, WriteThenReadBack)
{
    TempFolder folder;
    const std::string path = folder.File("data.bin");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char text[] = "tessaro";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text, sizeof text, &written, nullptr));
    EXPECT_EQ(written, sizeof text);
    ASSERT_TRUE(CloseHandle(file));
    // The first close freed the handle, so closing it a second time must fail and set
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // The existence test of the program: read, shared read, open existing, sequential scan.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // SetErrorMode returns the mode it replaces. Restoring the saved mode therefore yields the two
    // flags set just above, which checks that the mode is kept between the calls.
    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
    EXPECT_EQ(SetErrorMode(previousMode), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    // sizeof text counts the terminator: seven letters plus one, so 8 bytes come back and the
    // buffer holds a terminated string.
    EXPECT_EQ(read, sizeof text);
    EXPECT_STREQ(buffer, "tessaro");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u); // end of file is success with nothing read
    EXPECT_TRUE(CloseHandle(file));

    // CREATE_NEW on a file that exists must fail without touching it.
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 80u); // ERROR_FILE_EXISTS
    // CREATE_ALWAYS on an existing file succeeds, leaves ERROR_ALREADY_EXISTS as the last error
    // and truncates the file, which the size check of 0 below confirms.
    file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(file);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(FileApiTest, OpenFailuresReportWin32Errors)
{
    TempFolder folder;
    // One slash plus MAX_PATH letters, so one character over the limit before any terminator.
    const std::string longPath = "/" + std::string(MAX_PATH, 'a');
    // The name is sized so that folder, slash and name together are exactly MAX_PATH characters. A
    // folder path of 20 characters gets a name of MAX_PATH - 21 letters, and 20 + 1 + (MAX_PATH -
    // 21) = MAX_PATH. The assert below checks this sum.
    const std::string limitPath = folder.File(std::string(MAX_PATH - folder.Path().string().size() - 1, 'b'));
    ASSERT_EQ(limitPath.size(), MAX_PATH);
    struct Case {
        const char* what;
        std::string path;
        DWORD creation;
        DWORD error;
    };
    const Case cases[] = {
        {"missing file", folder.File("missing.wav"), OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing folder", folder.File("no/such/file.wav"), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"folder as file", folder.Path().string(), OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"folder created always", folder.Path().string(), CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {"path far over the limit", longPath, OPEN_EXISTING, ERROR_FILENAME_EXCED_RANGE},
        {"path of exactly the limit", limitPath, CREATE_ALWAYS, ERROR_FILENAME_EXCED_RANGE},
        {"empty path", "", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"bad creation", folder.File("x"), 77, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first so that a code left by an earlier case cannot make the check pass.
        SetLastError(0);
        EXPECT_EQ(CreateFileA(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, c.creation, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Nothing was made by the refused long path.
    EXPECT_FALSE(std::filesystem::exists(limitPath.substr(0, 200)));
    // No case, not even the CREATE_ALWAYS ones, may leave any entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0);
}

TEST(FileApiTest, AttributesAndDelete)
{
    TempFolder folder;
    const std::string file = folder.File("song.mp3");
    WriteText(file, "x");
    const std::string readOnly = folder.File("locked.mp3");
    WriteText(readOnly, "x");
    // Removing every write bit is what the attribute check below expects to see as
    // FILE_ATTRIBUTE_READONLY.
    chmod(readOnly.c_str(), 0444);

    // A folder reports FILE_ATTRIBUTE_DIRECTORY alone, and a plain writable file reports
    // FILE_ATTRIBUTE_NORMAL alone.
    EXPECT_EQ(GetFileAttributesA(folder.Path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(readOnly.c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributesA(folder.File("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Deleting a folder through DeleteFileA is refused with ERROR_ACCESS_DENIED, and the folder
    // must survive.
    EXPECT_FALSE(DeleteFileA(folder.Path().c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::exists(folder.Path()));
}

TEST(FileApiTest, FaultPointsMakeFileCallsFail)
{
    TempFolder folder;
    const std::string file = folder.File("present.wav");
    WriteText(file, "x");
    {
        // Each ScopedFault arms a failure for one named call only inside its braces. The Win32
        // code is wrapped as an HRESULT and comes back out through GetLastError.
        ScopedFault fault("CreateFileA", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
        EXPECT_EQ(CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    {
        ScopedFault fault("DeleteFileA", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
        EXPECT_FALSE(DeleteFileA(file.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // The faulted delete must not have removed the file.
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    {
        ScopedFault fault("GetFileAttributesA", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
        EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
    {
        ScopedFault fault("GetTempPathA", HRESULT_FROM_WIN32(ERROR_DISK_FULL));
        char buffer[MAX_PATH];
        EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    }
}

TEST(FileApiTest, LastErrorBelongsToTheThread)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    std::thread other([] {
        // A new thread starts with a last error of 0 and does not inherit the value set just
        // above.
        EXPECT_EQ(GetLastError(), 0u);
        SetLastError(ERROR_ACCESS_DENIED);
    });
    other.join();
    // What the other thread set does not leak into this one.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileApiTest, TempPathIsAPrivateFolderWithATrailingSlash)
{
    TempFolder base;
    // TMPDIR ends in a slash, yet the expected path has a single slash before the private folder's
    // name, so the two must be joined without doubling it.
    ScopedEnvironment tmpdir("TMPDIR", base.Path().string() + "/");
    const std::string expected = base.Path().string() + "/tessaro-" + std::to_string(getuid()) + "/";
    EXPECT_EQ(TempPath(), expected);
    struct stat info { };
    ASSERT_EQ(lstat(expected.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The folder is made for the current user with rights 0700 and no more.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());

    // A folder that grew wider rights is made private again.
    chmod(expected.c_str(), 0755);
    // Calling again after the chmod above narrows the rights back to 0700 and returns the same
    // path.
    EXPECT_EQ(TempPath(), expected);
    ASSERT_EQ(lstat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Buffer sizes: the length without the terminator, or the size needed with it.
    char small[4];
    // A buffer too small for the path returns the size needed including the terminator, which is
    // the path length plus 1.
    EXPECT_EQ(GetTempPathA(sizeof small, small), expected.size() + 1);
    char exact[MAX_PATH];
    // A buffer of exactly the path length has no room for the terminator, so the call still asks
    // for length plus 1.
    EXPECT_EQ(GetTempPathA(static_cast<DWORD>(expected.size()), exact), expected.size() + 1);
    // With room for the terminator the call succeeds and returns the length without it.
    EXPECT_EQ(GetTempPathA(static_cast<DWORD>(expected.size() + 1), exact), expected.size());
    EXPECT_EQ(std::string(exact), expected);
}

TEST(FileApiTest, TempPathIsRefusedWhenNotAFolderOfOurs)
{
    TempFolder base;
    ScopedEnvironment tmpdir("TMPDIR", base.Path().string());
    const std::string name = base.File("tessaro-" + std::to_string(getuid()));

    // A regular file standing where the private folder goes makes the call fail with
    // ERROR_ACCESS_DENIED.
    WriteText(name, "a file where the folder should be");
    char buffer[MAX_PATH];
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    std::filesystem::remove(name);

    // A link planted to another folder is not followed.
    TempFolder elsewhere;
    // A symbolic link to another folder at that name is refused as well, so the link is not
    // followed.
    std::filesystem::create_directory_symlink(elsewhere.Path(), name);
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 0u);
    std::filesystem::remove(name);

    // Another user's folder, when we may hand one over (running as root).
    std::filesystem::create_directory(name);
    // This part runs only as root and only when chown succeeds. Under any other user the
    // folder-of-another-user case is skipped.
    if (getuid() == 0 && chown(name.c_str(), 65534, 65534) == 0) {
        EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
}

TEST(FileApiTest, TempPathDefaultsToSlashTmp)
{
    // An empty TMPDIR is expected to fall back to /tmp, the same as an unset one.
    ScopedEnvironment tmpdir("TMPDIR", "");
    EXPECT_EQ(TempPath(), "/tmp/tessaro-" + std::to_string(getuid()) + "/");
}
