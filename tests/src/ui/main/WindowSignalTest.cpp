// The window as its own process, told to end by a signal (what a logout does): in the middle
// of a join it stops the join as Stop does, the shorter file replaces the output, its own
// files go, and the program ends, whatever box is open. Every wait is bounded.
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

// The window's process, started on `inputs` with stdout on a pipe; every wait is bounded.
class WindowProcess {
public:
    WindowProcess(const std::vector<std::string>& options, const std::vector<std::string>& inputs,
                  const std::string& errors)
    {
        std::vector<std::string> arguments{JOIN_PRESSING_WINDOW_FILE};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int out[2] = {-1, -1};
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_output = out[0];
        m_ended = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
        EXPECT_GE(m_ended, 0);
    }
    ~WindowProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_output);
        close(m_ended);
    }
    pid_t Pid() const { return m_pid; }
    int Left() const
    {
        return static_cast<int>(std::max<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now())
                .count(),
            0));
    }
    bool Ended(int waitMs) const
    {
        pollfd gone{m_ended, POLLIN, 0};
        return poll(&gone, 1, waitMs) == 1;
    }
    // Waits for a line on the process's stdout that holds `text`.
    bool WaitForLine(const std::string& text)
    {
        while (m_read.find(text) == std::string::npos && Left() > 0) {
            pollfd readable{m_output, POLLIN, 0};
            if (poll(&readable, 1, Left()) != 1) {
                return false;
            }
            char buffer[256];
            const ssize_t got = read(m_output, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            m_read.append(buffer, static_cast<std::size_t>(got));
        }
        return m_read.find(text) != std::string::npos;
    }
    // The wait status once the process ended within the time left; nothing when it did not.
    std::optional<int> WaitForEnd(int waitMs)
    {
        if (!Ended(std::min(waitMs, Left()))) {
            return std::nullopt;
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_ended = -1;
    bool m_reaped = false;
    std::string m_read;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
};

class WindowSignalTest : public ::testing::Test {
protected:
    WindowSignalTest()
        : m_music(m_folder.Path() / "Music"), m_config(m_folder.Path() / "config"),
          m_musicFolder("XDG_MUSIC_DIR", (m_folder.Path() / "Music").string()),
          m_settings("XDG_CONFIG_HOME", (m_folder.Path() / "config").string())
    {
        std::filesystem::create_directories(m_music);
        std::filesystem::create_directories(m_config);
    }
    static std::filesystem::path PrivateFolder()
    {
        const char* temporary = std::getenv("TMPDIR");
        return std::filesystem::path(temporary ? temporary : "/tmp") / ("tessaro-" + std::to_string(getuid()));
    }

    TempFolder m_folder;
    std::filesystem::path m_music;
    std::filesystem::path m_config;
    ScopedEnvironment m_musicFolder;
    ScopedEnvironment m_settings;
};

TEST_F(WindowSignalTest, TermMidJoinKeepsTheShorterFileAndEndsTheProgram)
{
    const std::string input = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, 1800.0, 8000, 1});
    WindowProcess window({}, {input}, m_folder.File("errors"));

    // Waits, looking now and then, until the join has written some of its file.
    bool writing = false;
    while (!writing && window.Left() > 0) {
        for (const std::string& staged : TaggedFiles(m_music, ".tessaro-", window.Pid())) {
            std::error_code error;
            writing = writing || std::filesystem::file_size(staged, error) > 20000;
        }
        if (window.Ended(100)) {
            break;
        }
    }
    EXPECT_TRUE(writing);
    // A logout may send it more than once.
    kill(window.Pid(), SIGTERM);
    kill(window.Pid(), SIGTERM);
    const std::optional<int> status = window.WaitForEnd(window.Left());
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);

    const std::string output = (m_music / "tessaro.wma").string();
    const double seconds = static_cast<double>(DecodeToPcm(output, 44100, 2).size()) / 2 / 44100;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 1799.0);
    EXPECT_TRUE(TaggedFiles(m_music, ".tessaro-", window.Pid()).empty());
    EXPECT_TRUE(TaggedFiles(PrivateFolder(), "av2wtemp-", window.Pid()).empty());
}

// A box that waits for a click while the join starts (here: an input gone since it was added)
// does not hold a logout up: the program ends, writing nothing.
TEST_F(WindowSignalTest, TermWhileABoxIsOpenEndsTheProgram)
{
    const std::string input = MakeToneFile(m_folder.File("gone.wav"), {ToneKind::Wav, 440.0, 2.0, 8000, 1});
    WindowProcess window({"--remove-inputs-before-join"}, {input}, m_folder.File("errors"));
    ASSERT_TRUE(window.WaitForLine("modal box open"));
    kill(window.Pid(), SIGTERM);
    // Bounded well above the moment it takes, so only a program that waits for the click fails.
    const std::optional<int> status = window.WaitForEnd(20'000);
    ASSERT_TRUE(status) << "still running with the box open";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_FALSE(std::filesystem::exists(m_music / "tessaro.wma"));
    EXPECT_TRUE(TaggedFiles(m_music, ".tessaro-", window.Pid()).empty());
    EXPECT_TRUE(TaggedFiles(PrivateFolder(), "av2wtemp-", window.Pid()).empty());
}

} // namespace
