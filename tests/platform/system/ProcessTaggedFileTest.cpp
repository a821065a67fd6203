// Files named after the process that made them: made exclusively, never through a planted
// link, removed with their owner, and removed by a later process once their maker is gone.
#include "platform/system/ProcessTaggedFile.h"
#include "platform/system/PrivateTempFolder.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The id of a process that has ended (and been reaped), so no process has it for now.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

TEST(ProcessTaggedFile, IsMadeExclusivelyPassingOverWhatIsPlanted)
{
    TempFolder folder;
    const std::string victim = folder.File("victim");
    std::ofstream(victim) << "precious";
    // Links planted at the next names this process would use.
    const std::string tag = folder.File("job-" + std::to_string(getpid()) + "-");
    int error = -1;
    std::string path;
    {
        auto probe = ProcessTaggedFile::Create(folder.Path().string(), "job-", ".tmp", 0600, &error);
        ASSERT_TRUE(probe);
        path = probe->Path();
    }
    const unsigned serial = std::stoul(path.substr(tag.size()));
    for (unsigned next = serial + 1; next < serial + 4; ++next) {
        std::filesystem::create_symlink(victim, tag + std::to_string(next) + ".tmp");
    }
    auto file = ProcessTaggedFile::Create(folder.Path().string(), "job-", ".tmp", 0600, &error);
    ASSERT_TRUE(file);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(file->Path(), tag + std::to_string(serial + 4) + ".tmp");
    struct stat info { };
    ASSERT_EQ(lstat(file->Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Contents(victim), "precious");

    // Removed with its owner, unless it was moved into place.
    const std::string made = file->Path();
    file.reset();
    EXPECT_FALSE(std::filesystem::exists(made));
    auto kept = ProcessTaggedFile::Create(folder.Path().string(), "job-", ".tmp", 0600, &error);
    ASSERT_TRUE(kept);
    std::filesystem::rename(kept->Path(), folder.File("moved"));
    kept->Release();
    kept.reset();
    EXPECT_TRUE(std::filesystem::exists(folder.File("moved")));

    // A folder that is missing is the system's reason.
    EXPECT_FALSE(ProcessTaggedFile::Create(folder.File("missing"), "job-", ".tmp", 0600, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST(ProcessTaggedFile, LeftoversOfEndedProcessesAreRemovedAndNothingElse)
{
    TempFolder folder;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getppid());
    const std::string victim = folder.File("victim");
    std::ofstream(victim) << "precious";
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"job-" + ended + "-3.tmp", true},    {"job-" + ended + ".tmp", true}, // named by an earlier version
        {"job-" + running + "-1.tmp", false}, {"job-" + std::to_string(getpid()) + "-1.tmp", false},
        {"job-" + ended + "-x.tmp", false},   {"job-" + ended + "-3.wav", false},
        {"other-" + ended + "-3.tmp", false},
    };
    for (const Case& c : cases) {
        std::ofstream(folder.File(c.name)) << "left";
    }
    // A link of an ended process's name is not a file of ours: left, and its target too.
    std::filesystem::create_symlink(victim, folder.File("job-" + ended + "-9.tmp"));
    ProcessTaggedFile::RemoveLeftovers(folder.Path().string(), "job-", ".tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(folder.File(c.name)), !c.removed);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("job-" + ended + "-9.tmp")));
    EXPECT_EQ(Contents(victim), "precious");
}

TEST(PrivateTempFolder, RefusalNamesTheFolderAndTheReason)
{
    TempFolder base;
    const std::string plain = base.File("plain");
    std::ofstream(plain) << "a file at $TMPDIR";
    const std::string uid = std::to_string(getuid());
    struct Case {
        std::string tmpdir;
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        {plain, plain + "/tessaro-" + uid, "Not a directory"},
        {base.Path().string(), base.File("tessaro-" + uid), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        ScopedEnvironment tmpdir("TMPDIR", c.tmpdir);
        const PrivateTempFolder found = PrivateTempFolder::Find();
        EXPECT_EQ(found.Path(), c.folder);
        EXPECT_EQ(found.Usable(), c.reason.empty());
        EXPECT_EQ(found.Reason(), c.reason);
    }
    // A link where the folder goes is not followed.
    TempFolder elsewhere;
    ScopedEnvironment tmpdir("TMPDIR", base.Path().string());
    std::filesystem::remove(base.File("tessaro-" + uid));
    std::filesystem::create_directory_symlink(elsewhere.Path(), base.File("tessaro-" + uid));
    EXPECT_EQ(PrivateTempFolder::Find().Reason(), "it is not a folder");
}

} // namespace
