// OUTPUT's one check, as both front ends meet it: the sentence for each refusal, and whether the
// window asks before replacing what is there.
#include "src/media/join/OutputPath.h"

#include "platform/system/WinTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>

namespace {

// "" for a path the check takes, else its refusal.
std::string Refusal(const std::string& path, const std::vector<std::string>& inputs = {})
{
    const auto checked = OutputPath::Check(path, inputs);
    const std::string* refusal = std::get_if<std::string>(&checked);
    return refusal ? *refusal : std::string();
}

// Runs `check` as a user who owns none of the test's files (nobody, when the tests run as root,
// who may read and write anything); true when it held.
bool HoldsForAnotherUser(const std::function<bool()>& check)
{
    if (geteuid() != 0) {
        return check();
    }
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class OutputPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Another user must reach the folder to be refused by its files rather than by the way there.
        std::filesystem::permissions(m_folder.Path(), std::filesystem::perms::all);
    }

    TempFolder m_folder;
};

TEST_F(OutputPathTest, EachRefusalIsOneSentence)
{
    const std::string input = m_folder.File("a.wav");
    std::ofstream(input) << "an input";
    const std::string longName = m_folder.File(std::string(300, 'x') + ".wma");
    const std::string fileAsFolder = m_folder.File("plain");
    std::ofstream(fileAsFolder) << "not a folder";
    const std::string folder = m_folder.File("folder.wma");
    std::filesystem::create_directory(folder);
    const std::string fifo = m_folder.File("fifo.wma");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToInput = m_folder.File("link.wma");
    std::filesystem::create_symlink(input, linkToInput);
    struct Case {
        std::string output;
        std::string refusal;
    };
    const Case cases[] = {
        {"", "The output file name is empty. Please choose an output file."},
        {m_folder.File("missing/out.wma"), "The folder " + m_folder.File("missing") + " does not exist."},
        {fileAsFolder + "/out.wma", "Cannot write in the folder " + fileAsFolder + ": Not a directory."},
        {longName, "Cannot write " + longName + ": its name is longer than 255 bytes."},
        {std::string(MAX_PATH, 'y'),
         "Cannot write " + std::string(MAX_PATH, 'y') + ": its path is longer than " + std::to_string(MAX_PATH - 1) +
             " bytes."},
        {input, "The output file is one of the files in the list. Please choose another output file."},
        {linkToInput, "The output file is one of the files in the list. Please choose another output file."},
        {m_folder.File("./a.wav"),
         "The output file is one of the files in the list. Please choose another output file."},
        {folder,
         "The output " + folder +
             " is a folder, not a regular file, and is never replaced. Please choose another output "
             "file."},
        {fifo,
         "The output " + fifo +
             " is a FIFO, not a regular file, and is never replaced. Please choose another output "
             "file."},
        {m_folder.File("free.wma"), ""},
        {fileAsFolder, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.substr(0, 80));
        EXPECT_EQ(Refusal(c.output, {input}), c.refusal);
    }
}

TEST_F(OutputPathTest, AFolderThisUserMayNotWriteIsRefused)
{
    const std::filesystem::path locked = m_folder.Path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec);
    const std::string expected = "Cannot write in the folder " + locked.string() + ": Permission denied.";
    EXPECT_TRUE(HoldsForAnotherUser([&] { return Refusal((locked / "out.wma").string()) == expected; }));
}

// The window asks "exists, replace?" whenever the join would replace something, also a file the
// user cannot read (which used to be replaced without the question).
TEST_F(OutputPathTest, ExistsWheneverSomethingIsThere)
{
    const std::string unreadable = m_folder.File("unreadable.wma");
    std::ofstream(unreadable) << "someone's file";
    std::filesystem::permissions(unreadable, std::filesystem::perms::owner_write);
    const std::string readable = m_folder.File("readable.wma");
    std::ofstream(readable) << "a file";
    struct Case {
        std::string path;
        bool exists;
    };
    const Case cases[] = {
        {m_folder.File("nothing.wma"), false},
        {readable, true},
        {unreadable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(HoldsForAnotherUser([&] {
            const auto checked = OutputPath::Check(c.path, {});
            const OutputPath* output = std::get_if<OutputPath>(&checked);
            return output && output->Exists() == c.exists;
        }));
    }
}

} // namespace
