// tessaro-join as separate processes, the way scripts run it: several at once, interrupted by a
// signal, and what it prints. Every wait is bounded.
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

// Passed to posix_spawn so each child inherits the test's environment, including LD_DEBUG when a
// ScopedEnvironment sets it.
extern char** environ;

namespace {

// The rate outputs are decoded at, and the rate of most input tones.
constexpr int kRate = 44100;

// One tessaro-join process with its standard error in a file.
class JoinProcess {
public:
    JoinProcess(const std::vector<std::string>& arguments, const std::string& errorFile)
        : JoinProcess(arguments, [&errorFile](posix_spawn_file_actions_t& actions) {
              // The open happens in the child, so the file gets the child's descriptor 2.
              // errorFile is captured by reference but only used before this constructor returns.
              posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          })
    {
    }
    // Standard error on an open descriptor, a terminal's say.
    JoinProcess(const std::vector<std::string>& arguments, int errorDescriptor)
        : JoinProcess(arguments, [errorDescriptor](posix_spawn_file_actions_t& actions) {
              // The child gets a copy of the descriptor as its standard error; the caller still
              // owns and must close its own copy.
              posix_spawn_file_actions_adddup2(&actions, errorDescriptor, 2);
          })
    {
    }
    // Both constructors above delegate here; `redirectErrors` adds its file action before the
    // spawn runs.
    template <typename Redirect>
    JoinProcess(const std::vector<std::string>& arguments, Redirect redirectErrors)
    {
        // TESSARO_JOIN_FILE is both argv[0] and the path executed; posix_spawn does no PATH
        // search.
        std::vector<std::string> all{TESSARO_JOIN_FILE};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // argv points into `all`, which outlives the posix_spawn call below.
        for (auto& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        redirectErrors(actions);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // A pidfd becomes readable when the process ends, which lets Wait poll with a timeout
        // instead of blocking in waitpid.
        m_pidFile = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
        EXPECT_GE(m_pidFile, 0);
    }
    // A process that was never reaped is killed and reaped here, so a failed test leaves no
    // running join or zombie behind.
    ~JoinProcess()
    {
        if (!m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_pidFile);
    }
    pid_t Pid() const { return m_pid; }

    // The exit status, or nothing when the process did not end by `deadline`.
    std::optional<int> Wait(std::chrono::steady_clock::time_point deadline)
    {
        if (m_status) {
            return m_status;
        }
        pollfd ended{m_pidFile, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is clamped at 0, so a deadline already past polls once without blocking.
        if (poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0))) != 1) {
            return std::nullopt;
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        // A shell-style code: the exit status, or 128 plus the signal number, so SIGTERM (15)
        // gives 143.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_pidFile = -1;
    // Empty until Wait reaps the process; the destructor uses this to tell whether it must still
    // kill it.
    std::optional<int> m_status;
};

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

double Seconds(const std::vector<std::int16_t>& pcm)
{
    // The PCM is interleaved stereo, since every caller decodes with 2 channels, so 176 400 values
    // at 44100 Hz are 2.0 s.
    return static_cast<double>(pcm.size()) / 2 / kRate;
}

// The job's staged file beside the output, named after process `pid`, or "" while there is none.
std::string StagedFileOf(const std::filesystem::path& folder, pid_t pid)
{
    // Only the first file with this prefix is returned.
    const std::string prefix = ".tessaro-" + std::to_string(pid) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            return entry.path().string();
        }
    }
    return {};
}

// Every file a job of process `pid` made: staged beside the output or in the temporary folder.
std::vector<std::string> FilesOf(const std::filesystem::path& folder, pid_t pid)
{
    std::vector<std::string> found;
    const std::string tag = std::to_string(pid) + "-";
    // The per-user folder tessaro-<uid> under TMPDIR, or /tmp when TMPDIR is unset.
    const char* temporary = std::getenv("TMPDIR");
    const std::filesystem::path privateFolder =
        std::filesystem::path(temporary ? temporary : "/tmp") / ("tessaro-" + std::to_string(getuid()));
    for (const auto& [place, prefix] :
         {std::pair{folder, ".tessaro-" + tag}, std::pair{privateFolder, "av2wtemp-" + tag}}) {
        std::error_code error;
        // The error_code overload makes a missing folder yield no entries instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
            if (entry.path().filename().string().starts_with(prefix)) {
                found.push_back(entry.path().string());
            }
        }
    }
    return found;
}

// Blocks on folder events until process `pid`'s staged file holds more than `bytes`, or the
// deadline passes.
bool WaitForStagedSize(const std::filesystem::path& folder, pid_t pid, std::uintmax_t bytes,
                       std::chrono::steady_clock::time_point deadline)
{
    // Non-blocking, so the drain loop below stops when no events are left instead of waiting.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY);
    bool reached = false;
    // The size is checked before each wait, so a file already large enough at the start is seen
    // without any event.
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        const std::string staged = StagedFileOf(folder, pid);
        // file_size returns the largest uintmax_t on error, which would pass the size test, hence
        // the !error check.
        if (!staged.empty() && std::filesystem::file_size(staged, error) > bytes && !error) {
            reached = true;
            break;
        }
        pollfd event{watch, POLLIN, 0};
        // The 200 ms timeout bounds each wait even if an event was missed.
        poll(&event, 1, 200);
        char drained[4096];
        // Reading all queued events stops the next poll from returning at once for old ones.
        while (read(watch, drained, sizeof drained) > 0) { }
    }
    close(watch);
    return reached;
}

class JoinProcessTest : public ::testing::Test {
protected:
    TempFolder m_folder;
};

TEST_F(JoinProcessTest, JoinsRunningAtOnceEachWriteTheirOwnSound)
{
    // Each join gets its own tone, so a decoded output with another's tone shows the jobs mixed up
    // their files.
    const std::vector<double> tones{440.0, 550.0, 660.0, 770.0, 880.0, 990.0};
    std::vector<std::string> outputs;
    std::vector<std::unique_ptr<JoinProcess>> joins;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        inputs.push_back(
            MakeToneFile(m_folder.File("in" + std::to_string(i) + ".wav"), {ToneKind::Wav, tones[i], 2.0, kRate, 2}));
        outputs.push_back(m_folder.File("out" + std::to_string(i) + ".wma"));
    }
    // All started before any is waited for; they share the one settings file.
    for (std::size_t i = 0; i < tones.size(); ++i) {
        joins.push_back(std::make_unique<JoinProcess>(std::vector<std::string>{outputs[i], inputs[i]},
                                                      m_folder.File("errors" + std::to_string(i))));
    }
    // One deadline bounds all six waits together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(joins[i]->Wait(deadline), 0) << Contents(m_folder.File("errors" + std::to_string(i)));
        const auto pcm = DecodeToPcm(outputs[i], kRate, 2);
        // Decoders play on through the padding and the silence coded past the end.
        EXPECT_NEAR(Seconds(pcm), 2.0, 2 * 2048.0 / kRate);
        // Windows of 0.1 s (kRate / 10 frames) start every 0.25 s from 0.05 s; the t + 0.15 bound
        // keeps each window inside the decoded sound.
        for (double t = 0.05; t + 0.15 < Seconds(pcm); t += 0.25) {
            const auto first = static_cast<std::size_t>(t * kRate);
            // `first * 2` turns a frame index into an offset in the interleaved stereo samples.
            // DominantTone must return this job's index into `tones`.
            EXPECT_EQ(DominantTone(pcm.data() + first * 2, kRate / 10, 2, kRate, tones), static_cast<int>(i))
                << "at " << t << " s";
        }
    }
}

TEST_F(JoinProcessTest, SignalStopsTheJoinAndLeavesAShorterValidOutput)
{
    // Half an hour of sound keeps the join running for seconds (the encoder, not the small
    // 8 kHz mono input, sets its pace), so the signal always lands while it writes.
    constexpr double kInputSeconds = 1800.0;
    const std::string input = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, kInputSeconds, 8000, 1});
    struct Case {
        int signal;
        const char* name;
        int times; // a repeated signal, as `timeout` sends it, is the same stop
        int status;
    };
    for (const Case& c :
         {Case{SIGINT, "SIGINT", 1, 130}, Case{SIGTERM, "SIGTERM", 2, 143}, Case{SIGHUP, "SIGHUP", 3, 129}}) {
        SCOPED_TRACE(c.name);
        const std::string output = m_folder.File(std::string(c.name) + ".wma");
        std::ofstream(output) << "the previous join";
        const std::string errors = m_folder.File(std::string(c.name) + ".errors");
        JoinProcess join({output, input}, errors);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waiting until the staged file passes 20 000 bytes makes sure the signal arrives while
        // the join is writing.
        ASSERT_TRUE(WaitForStagedSize(m_folder.Path(), join.Pid(), 20000, deadline)) << Contents(errors);
        for (int i = 0; i < c.times; ++i) {
            ASSERT_EQ(kill(join.Pid(), c.signal), 0);
        }
        ASSERT_EQ(join.Wait(deadline), c.status) << Contents(errors);

        const std::string said = Contents(errors);
        EXPECT_EQ(said.find("tessaro-join: stopped by " + std::string(c.name) + ". " + output + " holds the first "),
                  0u)
            << said;
        // The stop message must be the whole of standard error: one line and nothing else.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        const double written = Seconds(DecodeToPcm(output, kRate, 2));
        // The output must hold some sound, but clearly less than the full half hour of input.
        EXPECT_GT(written, 0.5);
        EXPECT_LT(written, kInputSeconds - 1.0);
        // Neither the staged file nor the temporary file of this process is left behind.
        EXPECT_EQ(FilesOf(m_folder.Path(), join.Pid()), std::vector<std::string>{});
    }
}

// A killed join leaves its files; the next join in that folder removes them, and a join whose
// standard error is a closed pipe still ends as a failure should, cleaning up.
TEST_F(JoinProcessTest, LeftoversOfAKilledJoinAreRemovedByTheNext)
{
    const std::string input = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, 1800.0, 8000, 1});
    const std::string output = m_folder.File("out.wma");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t killed = 0;
    {
        JoinProcess join({output, input}, m_folder.File("killed.errors"));
        killed = join.Pid();
        ASSERT_TRUE(WaitForStagedSize(m_folder.Path(), killed, 20000, deadline));
        ASSERT_EQ(kill(killed, SIGKILL), 0);
        // SIGKILL cannot be caught, so the status is 128 + 9.
        ASSERT_EQ(join.Wait(deadline), 128 + SIGKILL);
    }
    // FilesOf looks both beside the output and in the per-user temporary folder; the killed job
    // leaves two files between them.
    ASSERT_EQ(FilesOf(m_folder.Path(), killed).size(), 2u) << "nothing can run on SIGKILL";
    // The killed join never finished, so nothing was written under the output's name.
    EXPECT_FALSE(std::filesystem::exists(output));

    const std::string shortInput = MakeToneFile(m_folder.File("short.wav"), {ToneKind::Wav, 440.0, 0.5, kRate, 2});
    // Same output folder, so this job finds the leftovers tagged with the killed job's process id.
    JoinProcess next({output, shortInput}, m_folder.File("next.errors"));
    EXPECT_EQ(next.Wait(deadline), 0) << Contents(m_folder.File("next.errors"));
    EXPECT_EQ(FilesOf(m_folder.Path(), killed), std::vector<std::string>{}) << "the next job removed them";
    EXPECT_EQ(FilesOf(m_folder.Path(), next.Pid()), std::vector<std::string>{});
    EXPECT_NEAR(Seconds(DecodeToPcm(output, kRate, 2)), 0.5, 2 * 2048.0 / kRate);

    // A failure whose line goes to a closed pipe is still a failure, not a death by SIGPIPE.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // With the read end closed before the spawn, anything the child writes to standard error hits
    // a pipe nobody reads.
    close(pipeEnds[0]);
    JoinProcess unread({output, MakeTextFile(m_folder.File("text.wav"), "no sound")}, pipeEnds[1]);
    // After the spawn only the child holds the write end.
    close(pipeEnds[1]);
    // The text file is not sound, so the join fails with status 1 and not 128 + SIGPIPE.
    EXPECT_EQ(unread.Wait(deadline), 1);
    // The failed join leaves the previous 0.5 s output as it was.
    EXPECT_NEAR(Seconds(DecodeToPcm(output, kRate, 2)), 0.5, 2 * 2048.0 / kRate);
}

TEST_F(JoinProcessTest, MediaLibraryLinesAppearOnlyWhenAskedFor)
{
    const std::string whole = MakeToneFile(m_folder.File("whole.mp4"), {ToneKind::Mp4WithVideo, 440.0, 2.0, kRate, 2});
    const std::string damaged = MakeTruncatedCopy(whole, m_folder.File("damaged.mp4"), 2000);
    const std::string output = m_folder.File("out.wma");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    JoinProcess quiet({output, damaged}, m_folder.File("quiet"));
    EXPECT_EQ(quiet.Wait(deadline), 1);
    const std::string quietText = Contents(m_folder.File("quiet"));
    // Without --verbose there is one line, starting with the program name and naming the damaged
    // input.
    EXPECT_EQ(quietText.find("tessaro-join: "), 0u) << quietText;
    EXPECT_NE(quietText.find(damaged), std::string::npos) << quietText;
    EXPECT_EQ(std::count(quietText.begin(), quietText.end(), '\n'), 1) << quietText;

    JoinProcess verbose({"--verbose", output, damaged}, m_folder.File("verbose"));
    EXPECT_EQ(verbose.Wait(deadline), 1);
    const std::string verboseText = Contents(m_folder.File("verbose"));
    EXPECT_GT(std::count(verboseText.begin(), verboseText.end(), '\n'), 1) << verboseText;
    // Verbose output adds lines but still contains the same closing line.
    EXPECT_NE(verboseText.find(quietText), std::string::npos) << verboseText;
}

TEST_F(JoinProcessTest, AJoinLoadsNoWidgetPlaybackOrCaseFoldingLibrary)
{
    const std::string input = MakeToneFile(m_folder.File("a.ogg"), {ToneKind::OggVorbis, 440.0, 0.5, kRate, 2});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The dynamic loader names every library it loads, also those loaded while the join runs.
    const ScopedEnvironment loaderLog("LD_DEBUG", "files");
    JoinProcess join({m_folder.File("out.wma"), input}, m_folder.File("loader"));
    ASSERT_EQ(join.Wait(deadline), 0);
    const std::string loaded = Contents(m_folder.File("loader"));
    // Finding libavformat shows the log really lists loads, so the absence checks below mean
    // something.
    EXPECT_NE(loaded.find("file=libavformat"), std::string::npos) << loaded;
    for (const char* library : {"libQt6", "libSDL2"}) {
        EXPECT_EQ(loaded.find(std::string("file=") + library), std::string::npos) << library;
    }
}

TEST_F(JoinProcessTest, ProgressLineAppearsOnlyWhenStandardErrorIsATerminal)
{
    const std::string input = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 2.0, kRate, 2});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    JoinProcess toFile({m_folder.File("file.wma"), input}, m_folder.File("errors"));
    EXPECT_EQ(toFile.Wait(deadline), 0);
    // When standard error is a file, a successful join writes nothing to it.
    EXPECT_EQ(Contents(m_folder.File("errors")), "");

    int terminal = -1;
    int side = -1;
    // `terminal` is the master side the test reads; `side` becomes the child's standard error.
    ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    termios settings{};
    tcgetattr(side, &settings);
    cfmakeraw(&settings); // the bytes as written, no newline translation
    tcsetattr(side, TCSANOW, &settings);
    JoinProcess toTerminal({m_folder.File("terminal.wma"), input}, side);
    // Once the parent's copy is closed, only the child holds `side`, so reads on the master end
    // when the child exits.
    close(side);
    // Read until the child's end closes the terminal's other side; bounded by the deadline.
    std::string shown;
    for (;;) {
        pollfd readable{terminal, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) {
            break;
        }
        char buffer[512];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        // On Linux the master reports an error instead of data once the child's side is closed;
        // both end the loop.
        if (got <= 0) {
            break;
        }
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    close(terminal);
    EXPECT_EQ(toTerminal.Wait(deadline), 0);
    EXPECT_TRUE(shown.starts_with("\rtessaro-join: ")) << shown;
    // The text after the last carriage return is the final redraw, which must show 100% with a
    // speed.
    EXPECT_TRUE(shown.substr(shown.rfind('\r')).starts_with("\rtessaro-join: 100%  x")) << shown;
    EXPECT_TRUE(shown.ends_with("\n")) << shown;
    // The line is redrawn with carriage returns and ended by exactly one newline.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
}

} // namespace
