// The join job's outcomes, as both front ends meet them: what it says, and what becomes of an
// old OUTPUT and of the job's own files, for a complete join, a stop, each kind of failure.
#include "tests/src/media/join/JoinTestSupport.h"

#include "src/media/join/ErrorText.h"
#include "src/media/join/JoinJob.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Rate for decoding outputs when measuring their length.
constexpr int kRate = 44100;
// Written into OUTPUT beforehand, so comparing bytes shows whether the job replaced it.
constexpr const char* kOld = "the previous join";

// Reads the whole file in binary. A missing file gives an empty string, because the stream just
// fails.
std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// DecodeToPcm with 2 channels returns interleaved samples. Dividing by 2 and by the rate gives
// seconds: 88,200 samples are 1.0 s.
double DecodedSeconds(const std::string& path)
{
    return static_cast<double>(DecodeToPcm(path, kRate, 2).size()) / 2 / kRate;
}

// Each test runs between CoInitialize and CoUninitialize. TearDown clears the fault points first,
// so a fault armed in one test cannot reach the next.
class JoinJobTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override
    {
        FaultPoints::Clear();
        CoUninitialize();
    }

    // Probes each input for its duration and lists path and duration as the job's sources, in the
    // given order.
    JoinJob::Settings SettingsFor(const std::vector<std::string>& inputs) const
    {
        JoinJob::Settings settings;
        for (const JoinInput& input : ProbeInputs(inputs)) {
            settings.sources.push_back({input.path, input.duration});
        }
        return settings;
    }
    // The job's files: staged beside the output and the wave in the private folder.
    std::vector<std::string> JobFiles() const
    {
        // Leftover job files are looked for in two places: the output's folder and the per-user
        // folder under TMPDIR (or /tmp), named by uid.
        std::vector<std::string> found;
        const char* temporary = std::getenv("TMPDIR");
        const std::filesystem::path privateFolder =
            std::filesystem::path(temporary ? temporary : "/tmp") / ("tessaro-" + std::to_string(getuid()));
        for (const auto& place : {m_folder.Path(), privateFolder}) {
            std::error_code error;
            // The error_code overload makes a missing folder yield no entries instead of throwing.
            for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with(".tessaro-") || name.starts_with("av2wtemp-")) {
                    found.push_back(entry.path().string());
                }
            }
        }
        return found;
    }
    // Pumps the job's events in 20 ms slices until `until` holds, the job ends, or a minute
    // passes.
    static bool WaitWhileRunning(JoinJob& job, const std::function<bool()>& until)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (job.Running() && !until() && std::chrono::steady_clock::now() < deadline) {
            job.TakeEvents(std::chrono::milliseconds(20));
        }
        // Checked again after the loop, so false means a timeout with the job still running and
        // the condition unmet.
        return until() || !job.Running();
    }

    TempFolder m_folder;
};

TEST_F(JoinJobTest, OutcomesAndWhatBecomesOfTheOldOutput)
{
    // The 30-minute mono tone at 8 kHz never ends before a stop. "gone" is deleted by its case.
    // "empty" has zero length.
    const std::string tone = MakeToneFile(m_folder.File("tone.wav"), {ToneKind::Wav, 440.0, 1.0, kRate, 2});
    const std::string longTone = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, 1800.0, 8000, 1});
    const std::string gone = MakeToneFile(m_folder.File("gone.wav"), {ToneKind::Wav, 440.0, 1.0, kRate, 2});
    const std::string empty = m_folder.File("empty.wav");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0", empty}));
    const std::string notAFolder = m_folder.File("not-a-folder");
    // A plain file, so a temporary folder under it cannot be created.
    std::ofstream(notAFolder) << "a file where the temporary folder goes";

    enum class Action { RunToEnd, StopAfterSound, StopWithUnfinishedFile, Signal };
    struct Case {
        const char* name;
        std::string input;
        Action action;
        std::function<void()> arrange;
        JoinJob::State state;
        std::string said;    // the one message shown, "" when none
        bool outputReplaced; // else the old OUTPUT is as it was
    };
    // Built with the same ErrorText the job uses, so the texts match exactly.
    const std::string diskFull = ErrorText(HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    const Case cases[] = {
        {"complete", tone, Action::RunToEnd, {}, JoinJob::State::Complete, "", true},
        {"stopped with sound", longTone, Action::StopAfterSound, {}, JoinJob::State::Stopped, "", true},
        {"stopped by a signal, sent twice", longTone, Action::Signal, {}, JoinJob::State::Stopped, "", true},
        {"stopped, the shorter file cannot be finished",
         longTone,
         Action::StopWithUnfinishedFile,
         {},
         JoinJob::State::Stopped,
         "",
         false},
        {"input gone before the start", gone, Action::RunToEnd, [&] { std::filesystem::remove(gone); },
         JoinJob::State::Failed, "Cannot read " + gone + ": No such file or directory.", false},
        {"no sound in the whole list",
         empty,
         Action::RunToEnd,
         {},
         JoinJob::State::Failed,
         "None of the items holds any sound, so there is nothing to join.",
         false},
        {"graph does not start", tone, Action::RunToEnd, [] { FaultPoints::Arm("IMediaControl::Run", E_FAIL, 0, 1); },
         JoinJob::State::Failed, "can not pControl->Run()!!!", false},
        {"input fails while streaming", tone, Action::RunToEnd,
         [] { FaultPoints::Arm("AudioSpanReader::Read", VFW_E_INVALID_FILE_FORMAT, 3, -1); }, JoinJob::State::Failed,
         "Join failed reading " + tone + ": " + ErrorText(VFW_E_INVALID_FILE_FORMAT), false},
        {"disk full while streaming", tone, Action::RunToEnd,
         [] { FaultPoints::Arm("WmaFileEncoder::Write", HRESULT_FROM_WIN32(ERROR_DISK_FULL), 1, -1); },
         JoinJob::State::Failed, "Join failed writing %OUT%: " + diskFull, false},
        {"temporary folder refused",
         tone,
         Action::RunToEnd,
         {},
         JoinJob::State::Failed,
         "The temporary folder " + notAFolder + "/tessaro-" + std::to_string(getuid()) +
             " cannot be used: Not a directory.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own output, named after the case.
        const std::string output = m_folder.File(std::string(c.name) + ".wma");
        std::ofstream(output) << kOld;
        // Settings are built before arrange runs, so the deleted input was probed while it still
        // existed.
        auto settings = SettingsFor({c.input});
        if (c.arrange) {
            c.arrange();
        }
        std::optional<ScopedEnvironment> temporary;
        // TMPDIR is changed only for the case whose expected message is about the temporary
        // folder.
        if (c.said.starts_with("The temporary folder")) {
            temporary.emplace("TMPDIR", notAFolder);
        }
        RecordingMessageSink messages;
        JoinJob job(CheckedOutput(output), std::move(settings), messages);
        const bool started = job.Start();
        // Restored right after Start, so the case relies on Start reading it, and JobFiles looks
        // in the usual place later.
        temporary.reset();
        // When Start fails, the action is skipped, but the state and message are checked all the
        // same.
        if (started) {
            switch (c.action) {
            case Action::RunToEnd:
                ASSERT_TRUE(WaitWhileRunning(job, [] { return false; }));
                break;
            case Action::StopAfterSound:
            case Action::StopWithUnfinishedFile:
            case Action::Signal:
                // The position runs up to the source's queue (1.6 s) ahead of what the mux has taken,
                // and a stop drops what is still queued.
                ASSERT_TRUE(WaitWhileRunning(job, [&] { return job.Position().value_or(0) > 4 * kUnitsPerSecond; }));
                // The job is still running, so the stop interrupts it rather than following its
                // end.
                ASSERT_TRUE(job.Running());
                if (c.action == Action::Signal) {
                    raise(SIGTERM);
                    raise(SIGTERM);
                    EXPECT_EQ(job.StopIfSignalled(), SIGTERM);
                } else {
                    std::optional<ScopedFault> trailer;
                    if (c.action == Action::StopWithUnfinishedFile) {
                        // Makes only the trailer write at Finish fail, for this stop alone; the
                        // fault ends with the block.
                        trailer.emplace("WmaFileEncoder::Finish", HRESULT_FROM_WIN32(ERROR_DISK_FULL));
                    }
                    job.Stop();
                }
                break;
            }
        }
        // Cleared before the checks, so decoding and the next case run without faults.
        FaultPoints::Clear();
        EXPECT_EQ(job.GetState(), c.state);
        std::string said = c.said;
        if (const auto at = said.find("%OUT%"); at != std::string::npos) {
            // 5 is the length of "%OUT%"; the marker is replaced by this case's output path.
            said.replace(at, 5, output);
        }
        // Only the first message is compared; an empty list stands for "".
        EXPECT_EQ(messages.Texts().empty() ? "" : messages.Texts()[0], said);
        if (c.outputReplaced) {
            const double seconds = DecodedSeconds(output);
            if (c.state == JoinJob::State::Complete) {
                // Allowed error is two 2048-sample frames, about 0.093 s.
                EXPECT_NEAR(seconds, 1.0, 2 * 2048.0 / kRate);
                EXPECT_EQ(job.OutputText(), "");
            } else {
                // The shorter file is whole and says how much it holds.
                EXPECT_GE(seconds, 2.0);
                EXPECT_LT(seconds, 1799.0);
                const std::string holds = output + " holds the first ";
                ASSERT_EQ(job.OutputText().rfind(holds, 0), 0u) << job.OutputText();
                // The stated length is within 0.1 s below 10 s, otherwise within 1 s, since it is
                // given in tenths and then whole seconds.
                EXPECT_NEAR(std::stod(job.OutputText().substr(holds.size())), seconds, seconds < 10.0 ? 0.1 : 1.0);
                EXPECT_EQ(job.StoppedText(), ". " + job.OutputText());
            }
        } else {
            EXPECT_EQ(Contents(output), kOld);
            // The old OUTPUT is untouched in every case that does not replace it, failures
            // included.
            EXPECT_EQ(job.OutputText(), output + " was not changed.");
        }
        if (c.action == Action::StopWithUnfinishedFile) {
            EXPECT_EQ(job.StoppedText(),
                      "; the shorter file could not be finished, so " + output + " was not changed.");
        }
        // Whatever the outcome, no staged or temporary file is left behind.
        EXPECT_EQ(JobFiles(), std::vector<std::string>{});
    }
}

// Stopped at once, a job may have written nothing yet or a little: either way it says what is true.
TEST_F(JoinJobTest, StopAtOnceKeepsOnlyAFileWithSound)
{
    const std::string longTone = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, 600.0, 8000, 1});
    const std::string output = m_folder.File("out.wma");
    std::ofstream(output) << kOld;
    RecordingMessageSink messages;
    JoinJob job(CheckedOutput(output), SettingsFor({longTone}), messages);
    ASSERT_TRUE(job.Start());
    // Stop may come before any sound is written or just after, so both results are accepted below.
    job.Stop();
    EXPECT_EQ(job.GetState(), JoinJob::State::Stopped);
    if (Contents(output) == kOld) {
        EXPECT_EQ(job.StoppedText(), " before any sound was written; " + output + " was not changed.");
    } else {
        // A kept file must hold at least 0.05 s of sound.
        EXPECT_GE(DecodedSeconds(output), 0.05);
        EXPECT_EQ(job.StoppedText().rfind(". " + output + " holds the first ", 0), 0u) << job.StoppedText();
    }
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(JobFiles(), std::vector<std::string>{});
}

// The sound joined replaces OUTPUT only once it is whole: a join writing the same OUTPUT beside
// it, stopped meanwhile, keeps its own file apart, and the last to finish is what OUTPUT holds.
TEST_F(JoinJobTest, TwoJobsOnOneOutputEachWriteTheirOwnFile)
{
    const std::string longTone = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, 1800.0, 8000, 1});
    const std::string tone = MakeToneFile(m_folder.File("tone.wav"), {ToneKind::Wav, 880.0, 1.0, kRate, 2});
    const std::string output = m_folder.File("shared.wma");
    RecordingMessageSink messages;
    // Both jobs share one output. The short one completes first, and then the stopped job's
    // shorter file replaces its result.
    JoinJob stopped(CheckedOutput(output), SettingsFor({longTone}), messages);
    JoinJob complete(CheckedOutput(output), SettingsFor({tone}), messages);
    ASSERT_TRUE(stopped.Start());
    ASSERT_TRUE(complete.Start());
    ASSERT_TRUE(WaitWhileRunning(complete, [] { return false; }));
    EXPECT_EQ(complete.GetState(), JoinJob::State::Complete);
    EXPECT_NEAR(DecodedSeconds(output), 1.0, 2 * 2048.0 / kRate);
    ASSERT_TRUE(WaitWhileRunning(stopped, [&] { return stopped.Position().value_or(0) > 4 * kUnitsPerSecond; }));
    stopped.Stop();
    ASSERT_EQ(stopped.GetState(), JoinJob::State::Stopped);
    // 17 is the length of " holds the first ", so the substring starts at the number of seconds
    // stated.
    EXPECT_NEAR(DecodedSeconds(output), std::stod(stopped.OutputText().substr(output.size() + 17)), 1.0);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
