// The window as its own process, told to end by a signal in the middle of a join (what a logout
// does): it stops the join as Stop does, the shorter file replaces the output, its own files
// go, and the program ends. Every wait is bounded.
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

extern char** environ;

namespace {

// Files of process `pid` in `folder` whose names start with `prefix` followed by its id.
std::vector<std::string> TaggedFiles(const std::filesystem::path& folder, const std::string& prefix, pid_t pid)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().starts_with(prefix + std::to_string(pid) + "-")) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

TEST(WindowSignalTest, TermMidJoinKeepsTheShorterFileAndEndsTheProgram)
{
    TempFolder folder;
    const std::filesystem::path music = folder.Path() / "Music";
    const std::filesystem::path config = folder.Path() / "config";
    std::filesystem::create_directories(music);
    std::filesystem::create_directories(config);
    const ScopedEnvironment musicFolder("XDG_MUSIC_DIR", music.string());
    const ScopedEnvironment settings("XDG_CONFIG_HOME", config.string());
    const std::string input = MakeToneFile(folder.File("long.wav"), {ToneKind::Wav, 440.0, 1800.0, 8000, 1});

    std::vector<std::string> arguments{JOIN_PRESSING_WINDOW_FILE, input};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, folder.File("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(ended, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto left = [&] {
        return static_cast<int>(std::max<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count(),
            0));
    };

    // Waits, looking now and then, until the join has written some of its file.
    bool writing = false;
    while (!writing && left() > 0) {
        for (const std::string& staged : TaggedFiles(music, ".tessaro-", pid)) {
            std::error_code error;
            writing = writing || std::filesystem::file_size(staged, error) > 20000;
        }
        pollfd gone{ended, POLLIN, 0};
        if (poll(&gone, 1, 100) == 1) {
            break;
        }
    }
    EXPECT_TRUE(writing);
    // A logout may send it more than once.
    kill(pid, SIGTERM);
    kill(pid, SIGTERM);
    pollfd gone{ended, POLLIN, 0};
    const bool exited = poll(&gone, 1, left()) == 1;
    if (!exited) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(ended);
    ASSERT_TRUE(exited);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);

    const std::string output = (music / "tessaro.wma").string();
    const double seconds = static_cast<double>(DecodeToPcm(output, 44100, 2).size()) / 2 / 44100;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 1799.0);
    EXPECT_TRUE(TaggedFiles(music, ".tessaro-", pid).empty());
    const char* temporary = std::getenv("TMPDIR");
    const std::filesystem::path privateFolder =
        std::filesystem::path(temporary ? temporary : "/tmp") / ("tessaro-" + std::to_string(getuid()));
    EXPECT_TRUE(TaggedFiles(privateFolder, "av2wtemp-", pid).empty());
}

} // namespace
