#include "src/media/join/CommandLineJoin.h"

#include "src/media/join/ErrorText.h"
#include "src/media/join/JoinArguments.h"
#include "src/media/join/JoinInputCheck.h"
#include "src/media/join/JoinJob.h"
#include "src/media/join/JoinProgress.h"
#include "src/media/join/ShownLine.h"
#include "src/media/list/ParallelDurationProbe.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaLog.h"
#include "platform/system/StopSignals.h"

#include <chrono>
#include <cstddef>
#include <ostream>

namespace {

constexpr const char* kUsage =
    "usage: tessaro-join [--verbose] [--title T] [--artist A] [--album B] [--no-chapters] OUTPUT INPUT...";
constexpr const char* kDescription =
    "Joins the sound of the INPUT files, in order, into one Windows Media Audio file OUTPUT.\n"
    "OUTPUT is replaced only when the join is complete; SIGINT, SIGTERM or SIGHUP stop the join\n"
    "and the sound written so far replaces OUTPUT.\n"
    "\n"
    "OUTPUT has a chapter at the start of each INPUT, named by its title tag or its file name;\n"
    "its title is the album all INPUTs share or its own file name, its artist the one they share.\n"
    "\n"
    "  --title T      title OUTPUT T\n"
    "  --artist A     give OUTPUT the artist A\n"
    "  --album B      give OUTPUT the album B\n"
    "  --no-chapters  leave the chapters out\n"
    "  --loudness M   even out the loudness (EBU R128): items brings each INPUT to the target,\n"
    "                 book the INPUTs together with one gain, keeping their differences;\n"
    "                 off (the default) leaves the sound as it is\n"
    "  --target LUFS  the loudness to reach, -40 to -5 (default -18)\n"
    "  --true-peak dBTP  the ceiling no gain lifts a peak over, -20 to 0 (default -1.5)\n"
    "  --verbose      let the media libraries' own messages through, and print each INPUT's\n"
    "                 measured loudness and the gain it got\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "  --             end the options; every later argument is a file name\n"
    "\n"
    "Exit status: 0 when OUTPUT is complete, 1 on a failure, 2 on wrong usage, 129, 130 or 143\n"
    "when a signal stopped the join.\n";

// Gathers every message of a step; a script gets one clear reason (made one line when shown).
class LineMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text, const std::string& = {}) override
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
    ComScope() : m_result(CoInitialize(nullptr)) { }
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

// How often the waiting thread looks for a stop signal.
constexpr std::chrono::milliseconds kSignalPoll{100};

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
    m_verbose = parsed.verbose;
    return Join(parsed.outputPath, parsed.inputPaths, parsed.description, parsed.loudness);
}

int CommandLineJoin::Fail(const std::string& line)
{
    m_errors << "tessaro-join: " << ShownLine(line, m_names) << '\n';
    return 1;
}

int CommandLineJoin::Stopped(int signal, const std::string& stoppedText)
{
    m_errors << "tessaro-join: stopped by " << StopSignals::Name(signal) << ShownLine(stoppedText, m_names) << '\n';
    return StopSignals::ExitStatus(signal);
}

bool CommandLineJoin::Measure(const std::string& outputPath, const std::vector<std::string>& inputPaths,
                              std::vector<REFERENCE_TIME>& durations, int& status)
{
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
    const auto stopped = [&] {
        status = Stopped(StopSignals::Received(), JoinJob::StoppedText(outputPath, JoinJob::Kept::NoSound));
        return false;
    };
    // Measured on every core; taken in list order, so the failure reported is the one
    // measuring one after another would reach first.
    ParallelDurationProbe probe(std::vector<std::string>(inputPaths.begin(), inputPaths.begin() + usable));
    for (std::size_t i = 0; i < usable; ++i) {
        while (!probe.WaitFor(i, kSignalPoll)) {
            if (StopSignals::Received() != 0) {
                return stopped();
            }
        }
        const ParallelDurationProbe::Outcome& outcome = probe.Result(i);
        if (!outcome.measured) {
            LineMessageSink messages;
            for (const auto& message : outcome.messages) {
                messages.ShowMessage(message.text, message.caption);
            }
            status = Fail(messages.Empty() ? "Can not get the duration of " + inputPaths[i] : messages.Line());
            return false;
        }
        if (StopSignals::Received() != 0) {
            return stopped();
        }
        durations.push_back(outcome.duration);
    }
    if (!problem.empty()) {
        status = Fail(problem);
        return false;
    }
    return true;
}

int CommandLineJoin::Join(const std::string& outputPath, const std::vector<std::string>& inputPaths,
                          const OutputDescription& description, const LoudnessTarget& loudness)
{
    // From here on a signal stops the join instead of ending the process.
    const StopSignals signals;
    m_names = inputPaths;
    m_names.push_back(outputPath);
    if (const std::string refusal = JoinJob::CheckOutput(outputPath, inputPaths); !refusal.empty()) {
        return Fail(refusal);
    }
    ComScope com;
    if (FAILED(com.Result())) {
        return Fail("Could not initialize COM library.");
    }
    std::vector<REFERENCE_TIME> durations;
    if (int status = 0; !Measure(outputPath, inputPaths, durations, status)) {
        return status;
    }

    JoinJob::Settings settings;
    settings.itemDurations = durations;
    for (std::size_t i = 0; i < inputPaths.size(); ++i) {
        settings.sources.push_back({inputPaths[i], durations[i]});
    }
    settings.outputPath = outputPath;
    settings.description = description;
    settings.loudness = loudness;
    // A script gets all of its inputs or a failure, never a join with one left out.
    settings.partialTimeline = JoinJob::PartialTimeline::Refuse;
    LineMessageSink messages;
    JoinJob job(std::move(settings), messages);
    // The job's own words, or the code's text for a step that says nothing; then what became
    // of OUTPUT.
    const auto failed = [&] {
        return Fail((messages.Empty() ? ErrorText(job.FailureCode()) : messages.Line()) + " " + job.OutputText());
    };
    if (!job.Start()) {
        return failed();
    }
    for (const std::string& notice : job.Notices()) {
        m_errors << "tessaro-join: " << ShownLine(notice, m_names) << '\n';
    }

    // The graph streams on its own threads; this thread waits for its end or a signal.
    JoinProgressLine progress(m_errors, m_progress);
    const auto started = std::chrono::steady_clock::now();
    const auto showProgress = [&](REFERENCE_TIME position) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        progress.Show(JoinProgress(position, job.WorkTotal(), elapsed.count()));
    };
    bool loudnessShown = false;
    while (job.Running()) {
        if (m_verbose && !loudnessShown && !job.LoudnessLines().empty()) {
            loudnessShown = true;
            progress.End();
            for (const std::string& line : job.LoudnessLines()) {
                m_errors << "tessaro-join: " << ShownLine(line, m_names) << '\n';
            }
        }
        showProgress(job.WorkDone().value_or(0));
        if (job.StopIfSignalled() != 0) {
            break;
        }
        job.TakeEvents(kSignalPoll);
    }
    if (job.GetState() == JoinJob::State::Complete) {
        showProgress(job.WorkTotal());
    }
    // Whatever is said next starts on a line of its own.
    progress.End();
    switch (job.GetState()) {
    case JoinJob::State::Complete:
        return 0;
    case JoinJob::State::Stopped:
        return Stopped(job.StopIfSignalled(), job.StoppedText());
    default:
        return failed();
    }
}
