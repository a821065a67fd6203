#include "src/media/join/CommandLineJoin.h"

#include "src/media/join/JoinArguments.h"
#include "src/media/join/JoinGraph.h"
#include "src/media/join/JoinGraphBuilder.h"
#include "src/media/join/JoinHandOff.h"
#include "src/media/join/JoinInputCheck.h"
#include "src/media/join/JoinProgress.h"
#include "src/media/join/KeptSound.h"
#include "src/media/join/OutputPathGuard.h"
#include "src/media/join/ShownLine.h"
#include "src/media/join/StagedOutputFile.h"
#include "src/media/join/StopSignal.h"
#include "src/media/join/TimelineBuilder.h"
#include "src/media/list/ParallelDurationProbe.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/MediaLog.h"
#include "platform/media/graph/WaitForCompletion.h"
#include "platform/system/FileApi.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: tessaro-join [--verbose] [--title T] [--artist A] [--album B] [--no-chapters] OUTPUT INPUT...";
constexpr const char* kDescription =
    "Joins the sound of the INPUT files, in order, into one Windows Media Audio file OUTPUT.\n"
    "OUTPUT is replaced only when the join is complete; SIGINT or SIGTERM stop the join and keep\n"
    "the sound written so far.\n"
    "\n"
    "OUTPUT has a chapter at the start of each INPUT, named by its title tag or its file name;\n"
    "its title is the album all INPUTs share or its own file name, its artist the one they share.\n"
    "\n"
    "  --title T      title OUTPUT T\n"
    "  --artist A     give OUTPUT the artist A\n"
    "  --album B      give OUTPUT the album B\n"
    "  --no-chapters  leave the chapters out\n"
    "  --verbose      let the media libraries' own messages through\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "  --             end the options; every later argument is a file name\n"
    "\n"
    "Exit status: 0 when OUTPUT is complete, 1 on a failure, 2 on wrong usage, 130 or 143 when a\n"
    "signal stopped the join.\n";

// Gathers every message of a step; a script gets one clear reason (made one line when shown).
class LineMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text, const std::string&) override
    {
        m_line += (m_line.empty() ? "" : ": ") + text;
    }
    bool Empty() const { return m_line.empty(); }
    const std::string& Line() const { return m_line; }

private:
    std::string m_line;
};

class ComScope {
public:
    ComScope() : m_result(CoInitialize(nullptr)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

// The File Writer's wave, removed however the join ends.
class TemporaryWave {
public:
    TemporaryWave() : m_path(MakePath()) {}
    ~TemporaryWave()
    {
        if (!m_path.empty()) {
            DeleteFileA(m_path.c_str());
        }
    }
    TemporaryWave(const TemporaryWave&) = delete;
    TemporaryWave& operator=(const TemporaryWave&) = delete;
    const std::string& Path() const { return m_path; }

private:
    static std::string MakePath()
    {
        char folder[MAX_PATH] = {};
        const DWORD length = GetTempPathA(sizeof folder, folder);
        if (length == 0 || length >= sizeof folder) {
            return {};
        }
        // One file a process, so joins running side by side do not share it.
        return std::string(folder) + "av2wtemp-" + std::to_string(getpid()) + ".wav";
    }

    std::string m_path;
};

std::string ErrorText(HRESULT hr)
{
    char text[160] = {};
    AMGetErrorTextA(hr, text, sizeof text);
    return text;
}

constexpr unsigned kWin32Facility = 7;

bool IsSystemError(HRESULT hr)
{
    return ((static_cast<std::uint32_t>(hr) >> 16) & 0x1FFF) == kWin32Facility;
}

} // namespace

int CommandLineJoin::Run(const std::vector<std::string>& arguments)
{
    const JoinArguments parsed = JoinArguments::Parse(arguments);
    switch (parsed.request) {
    case JoinRequest::ShowHelp:
        m_output << kUsage << '\n' << kDescription;
        return 0;
    case JoinRequest::ShowVersion:
        m_output << "tessaro-join " << TESSARO_VERSION_TEXT << '\n';
        return 0;
    case JoinRequest::WrongUsage:
        if (!parsed.problem.empty()) {
            m_errors << "tessaro-join: " << ShownLine(parsed.problem, {}) << "; ";
        }
        m_errors << kUsage << '\n';
        return 2;
    case JoinRequest::Join:
        break;
    }
    SetMediaLogOutput(parsed.verbose ? MediaLogOutput::Verbose : MediaLogOutput::Quiet);
    return Join(parsed.outputPath, parsed.inputPaths, parsed.description);
}

int CommandLineJoin::Fail(const std::string& line)
{
    m_errors << "tessaro-join: " << ShownLine(line, m_names) << '\n';
    return 1;
}

int CommandLineJoin::Stopped(int signal, const std::string& outputPath, double writtenSeconds)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", writtenSeconds);
    if (writtenSeconds > 0.0) {
        m_errors << "tessaro-join: stopped by " << StopSignal::Name(signal) << "; " << ShownLine(outputPath, m_names)
                 << " holds the first " << seconds << " seconds of the join.\n";
    } else {
        m_errors << "tessaro-join: stopped by " << StopSignal::Name(signal) << " before any sound was written; "
                 << ShownLine(outputPath, m_names) << " was not changed.\n";
    }
    return StopSignal::ExitStatus(signal);
}

int CommandLineJoin::Join(const std::string& outputPath, const std::vector<std::string>& inputPaths,
                          const OutputDescription& description)
{
    const StopSignal stop;
    m_names = inputPaths;
    m_names.push_back(outputPath);
    if (!FitsPathLimit(outputPath)) {
        return Fail("the output path is too long: " + outputPath);
    }
    if (OutputPathGuard::IsOneOf(outputPath, inputPaths)) {
        return Fail(OutputPathGuard::kRefusal);
    }
    if (const std::string refusal = OutputPathGuard::RefusalOfExisting(outputPath); !refusal.empty()) {
        return Fail(refusal);
    }
    ComScope com;
    if (FAILED(com.Result())) {
        return Fail("Could not initialize COM library.");
    }

    LineMessageSink messages;
    // Inputs are looked at before any is measured: a FIFO or a folder must never reach a
    // probe, which would wait on it. Only those before the first refused one are measured.
    std::size_t usable = 0;
    std::string problem;
    for (; usable < inputPaths.size(); ++usable) {
        problem = JoinInputCheck::Problem(inputPaths[usable]);
        if (!problem.empty()) {
            break;
        }
    }
    std::vector<REFERENCE_TIME> durations;
    std::vector<TimelineEntry> entries;
    {
        // Measured on every core; taken in list order, so the failure reported is the one
        // measuring one after another would reach first.
        ParallelDurationProbe probe(std::vector<std::string>(inputPaths.begin(), inputPaths.begin() + usable));
        constexpr std::chrono::milliseconds kSignalPoll{100};
        for (std::size_t i = 0; i < usable; ++i) {
            while (!probe.WaitFor(i, kSignalPoll)) {
                if (const int signal = StopSignal::Received(); signal != 0) {
                    return Stopped(signal, outputPath, 0.0);
                }
            }
            const ParallelDurationProbe::Outcome& outcome = probe.Result(i);
            for (const auto& message : outcome.messages) {
                messages.ShowMessage(message.text, message.caption);
            }
            if (!outcome.measured) {
                return Fail(messages.Empty() ? "Can not get the duration of " + inputPaths[i] : messages.Line());
            }
            if (const int signal = StopSignal::Received(); signal != 0) {
                return Stopped(signal, outputPath, 0.0);
            }
            durations.push_back(outcome.duration);
        }
    }
    if (!problem.empty()) {
        return Fail(problem);
    }
    for (std::size_t i = 0; i < inputPaths.size(); ++i) {
        entries.push_back(TimelineEntry{inputPaths[i].c_str(), durations[i]});
    }

    if (const std::string failure = JoinHandOff::Write(outputPath, 0); !failure.empty()) {
        return Fail(failure);
    }
    StagedOutputFile output(outputPath);
    const TemporaryWave tempWave;

    ComPtr<IAMTimeline> timeline;
    REFERENCE_TIME totalDuration = 0;
    TimelineBuilder timelineBuilder(messages);
    if (FAILED(timelineBuilder.Build(durations, entries, timeline, totalDuration)) || !messages.Empty()) {
        return Fail(messages.Line());
    }
    JoinGraph job;
    JoinGraphBuilder graphBuilder(messages);
    constexpr int kOutputRate = 44100;
    const JoinMetadata metadata = JoinMetadata::Describe(entries, outputPath, kOutputRate, description);
    const HRESULT built = graphBuilder.Build(*timeline, output.StagedPath(), tempWave.Path(), WaveFormatChoice{},
                                            nullptr, 0, job, metadata);
    if (FAILED(built)) {
        return Fail(messages.Empty() ? ErrorText(built) : messages.Line());
    }

    // The graph streams on its own threads; this thread waits for its verdict or a signal.
    constexpr std::chrono::milliseconds kSignalPoll{100};
    HRESULT verdict = E_FAIL;
    int signal = 0;
    JoinProgressLine progress(m_errors, m_progress);
    const auto started = std::chrono::steady_clock::now();
    const auto showProgress = [&] {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        progress.Show(JoinProgress(job.Position().value_or(0), totalDuration, elapsed.count()));
    };
    for (;;) {
        showProgress();
        signal = StopSignal::Received();
        if (signal != 0) {
            break;
        }
        const auto end = WaitForCompletion(job.events.Get(), kSignalPoll);
        if (!end) {
            continue;
        }
        if (end->code == EC_COMPLETE) {
            verdict = S_OK;
            showProgress();
        } else {
            verdict = FAILED(static_cast<HRESULT>(end->param1)) ? static_cast<HRESULT>(end->param1) : E_ABORT;
        }
        break;
    }
    // Whatever is said next starts on a line of its own.
    progress.End();
    const std::string failedInput = FAILED(verdict) ? job.FailedSource() : "";
    const std::string failureText = FAILED(verdict) ? job.FailureText() : "";
    // Stopping finalizes the mux's file, complete or shorter.
    job.Release();
    timeline.Reset();
    if (signal != 0) {
        // Only a file that reads back replaces the old one.
        const auto kept = KeptSound(output.StagedPath());
        if (!kept) {
            return Stopped(signal, outputPath, 0.0);
        }
        const double written = static_cast<double>(*kept) / kUnitsPerSecond;
        if (const std::string failure = output.Commit(); !failure.empty()) {
            return Fail(failure);
        }
        return Stopped(signal, outputPath, written);
    }
    if (FAILED(verdict)) {
        if (!failureText.empty()) {
            return Fail(failureText + " " + outputPath + " was not changed.");
        }
        if (!failedInput.empty()) {
            return Fail("Join failed reading " + failedInput + ": " + ErrorText(verdict) + " " + outputPath +
                        " was not changed.");
        }
        if (IsSystemError(verdict)) {
            return Fail("Join failed writing " + outputPath + ": " + ErrorText(verdict) + " " + outputPath +
                        " was not changed.");
        }
        return Fail("Join failed: " + ErrorText(verdict) + " " + outputPath + " was not changed.");
    }
    if (const std::string failure = output.Commit(); !failure.empty()) {
        return Fail(failure);
    }
    return 0;
}
