/*
 * Runs the command-line join from start to finish. It parses the arguments and answers help,
 * version or wrong usage at once. Otherwise it checks the chapters file, the input list, the
 * cover, OUTPUT and the encoding, measures every input's duration in parallel, and hands the lot
 * to a JoinJob. It then waits on the calling thread, drawing progress and looking for a stop
 * signal about every 100 ms. Every failure goes through Fail and every signal stop through
 * Stopped, each as one line on the error stream. m_names collects each file name the join knows so
 * that those lines show them through ShownLine, which is why it is filled before the first check
 * can fail.
 */
#include "src/media/join/CommandLineJoin.h"

#include "src/media/join/ChapterList.h"
#include "src/media/join/ErrorText.h"
#include "src/media/join/JoinArguments.h"
#include "src/media/join/JoinInputCheck.h"
#include "src/media/join/JoinInputList.h"
#include "src/media/join/JoinJob.h"
#include "src/media/join/JoinProgress.h"
#include "src/media/join/ShownLine.h"
#include "src/media/list/ParallelDurationProbe.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaLog.h"
#include "platform/media/decode/CoverPicture.h"
#include "platform/system/StopSignals.h"

#include <chrono>
#include <cstddef>
#include <numeric>
#include <ostream>
#include <variant>

namespace {

// Shown after the help text, and on the error stream after a usage problem, on the same line as
// that problem.
constexpr const char* kUsage =
    "usage: tessaro-join [--verbose] [--title T] [--artist A] [--album B] [--no-chapters] [--sort tags|name] "
    "[--chapters inputs|items|none] [--chapters-file FILE] [--format NAME] [--bitrate K | --quality Q] "
    "[--cover FILE | --no-cover] [--loudness items|book|off] [--target LUFS] [--true-peak dBTP] OUTPUT INPUT...";
// Printed only for --help, after kUsage.
constexpr const char* kDescription =
    "Joins the sound of the INPUT files, in order, into one audio file OUTPUT, in the format its\n"
    "extension names (or --format NAME):\n"
    "  .wma   Windows Media Audio; its bit rate follows the sample rate (128 kbit/s at 44.1 kHz)\n"
    "  .m4b   AAC-LC in MP4, an audiobook; --bitrate 32 to 320 kbit/s, default 128\n"
    "  .m4a   the same, as music\n"
    "  .opus  Opus in Ogg, coded at 48 kHz; --bitrate 16 to 256 kbit/s, default 96\n"
    "  .mka   Opus in Matroska; as .opus\n"
    "  .mp3   MP3 (LAME, variable rate); --quality 0 (best) to 9, default 2\n"
    "  .flac  FLAC, lossless; --quality 0 (fastest) to 12 (smallest), default 5\n"
    "Bit rates are for stereo; mono takes half unless one is given. Every format states its\n"
    "exact length and decodes to exactly the joined samples, except that FFmpeg's MP4 reader\n"
    "plays the last AAC frame whole. An M4B or M4A with more than 255 chapters keeps them in\n"
    "its QuickTime chapter track only, without the Nero list that some players read instead.\n"
    "OUTPUT is replaced only when the join is complete; SIGINT, SIGTERM or SIGHUP stop the join\n"
    "and the sound written so far replaces OUTPUT.\n"
    "\n"
    "An INPUT that is a folder stands for its sound and video files and those of the folders\n"
    "below it, in natural order (2 before 10, CD1 before CD2).\n"
    "\n"
    "OUTPUT has a chapter at the start of each INPUT, named by its title tag or its file name;\n"
    "an INPUT with chapters of its own gives those, and INPUTs in a row sharing a title tag give\n"
    "one. Its title is the album all INPUTs share or its own file name, its artist the one they\n"
    "share.\n"
    "\n"
    "  --title T      title OUTPUT T\n"
    "  --artist A     give OUTPUT the artist A\n"
    "  --album B      give OUTPUT the album B\n"
    "  --no-chapters  leave the chapters out\n"
    "  --sort tags    order the inputs by disc and track number, else by name\n"
    "  --sort name    order the inputs by file name, in natural order\n"
    "  --chapters inputs|items|none\n"
    "                 chapters of the inputs where they have any, else one an input (the\n"
    "                 default); one an input; or none\n"
    "  --chapters-file FILE\n"
    "                 name the chapters from FILE: a line \"H:MM:SS[.mmm] Title\" a chapter\n"
    "  --cover FILE   show the JPEG or PNG picture FILE as OUTPUT's cover; without it, the first\n"
    "                 INPUT's own picture, else cover, folder or front .jpg/.png beside it\n"
    "                 (not yet written into a .wma)\n"
    "  --no-cover     write no cover\n"
    "  --format NAME  write OUTPUT as NAME (wma, m4b, m4a, opus, mka, mp3, flac) whatever its name\n"
    "  --bitrate K    code at K kbit/s (.m4b, .m4a, .opus, .mka)\n"
    "  --quality Q    code at quality Q (.mp3, .flac)\n"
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
    // The caption is dropped and each text is joined to the earlier ones with ": ", so "Could not
    // X" followed by a code's text becomes "Could not X: <text>", a single line for Fail.
    void ShowMessage(const std::string& text, const std::string& = {}) override
    {
        m_line += (m_line.empty() ? "" : ": ") + text;
    }
    bool Empty() const { return m_line.empty(); }
    const std::string& Line() const { return m_line; }

private:
    std::string m_line;
};

// Balances CoInitialize for the scope: CoUninitialize runs only when the result counts as success,
// which includes the case where COM was already initialized on this thread.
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

// Help and version return 0 without looking at files; wrong usage returns 2; only a Join request
// sets the media log level and goes on to Join.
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
            // No file names are known yet, so ShownLine gets an empty list; the problem and the
            // usage share one line, separated by "; ".
            m_errors << "tessaro-join: " << ShownLine(parsed.problem, {}) << "; ";
        }
        m_errors << kUsage << '\n';
        return 2;
    case JoinRequest::Join:
        break;
    }
    // Set before any media work, so the libraries' own messages are already quiet, or already let
    // through, when the first input is probed.
    SetMediaLogOutput(parsed.verbose ? MediaLogOutput::Verbose : MediaLogOutput::Quiet);
    m_verbose = parsed.verbose;
    return Join(parsed);
}

// Always returns 1, so a failing step can be written as `return Fail(...)`.
int CommandLineJoin::Fail(const std::string& line)
{
    m_errors << "tessaro-join: " << ShownLine(line, m_names) << '\n';
    return 1;
}

int CommandLineJoin::Stopped(int signal, const std::string& stoppedText)
{
    // The signal's name is followed directly by the stopped text, which names what became of
    // OUTPUT; the exit status comes from the signal.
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
    // `usable` ends as the count of inputs before the first refused one. For example, with A, a
    // folder B and C, usable is 1, problem holds B's reason and C is never looked at.
    for (; usable < inputPaths.size(); ++usable) {
        problem = JoinInputCheck::Problem(inputPaths[usable]);
        if (!problem.empty()) {
            break;
        }
    }
    // Reports that no sound was kept, since nothing has been written yet, and returns false so
    // that each caller can `return stopped()`.
    const auto stopped = [&] {
        status = Stopped(StopSignals::Received(), JoinJob::StoppedText(outputPath, JoinJob::Kept::NoSound));
        return false;
    };
    // Measured on every core; taken in list order, so the failure reported is the one
    // measuring one after another would reach first.
    ParallelDurationProbe probe(std::vector<std::string>(inputPaths.begin(), inputPaths.begin() + usable));
    for (std::size_t i = 0; i < usable; ++i) {
        // Waits in 100 ms slices so a signal is noticed even while a probe hangs on a slow file.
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
            // The probe's own messages, joined into one line, take precedence; only a probe that
            // said nothing gets the generic sentence naming the file.
            status = Fail(messages.Empty() ? "Can not get the duration of " + inputPaths[i] : messages.Line());
            return false;
        }
        // Checked again after each result, so a signal that came during the last wait still stops
        // the join before durations are used.
        if (StopSignals::Received() != 0) {
            return stopped();
        }
        durations.push_back(outcome.duration);
    }
    // In the A, B, C example, B's problem is reported only after A measured cleanly; had A failed,
    // A's line would have been the one shown.
    if (!problem.empty()) {
        status = Fail(problem);
        return false;
    }
    return true;
}

int CommandLineJoin::Join(const JoinArguments& arguments)
{
    // From here on a signal stops the join instead of ending the process.
    const StopSignals signals;
    const std::string& outputPath = arguments.outputPath;
    // Holds the inputs as typed, then OUTPUT and the chapters file; the listed files inside
    // folders are appended once JoinInputList has expanded them.
    m_names = arguments.inputPaths;
    m_names.push_back(outputPath);
    m_names.push_back(arguments.chaptersFile);
    OutputDescription description = arguments.description;
    ChapterList namedChapters;
    // The chapters file is read before any input is touched, but it can be checked against the
    // length only once every input is measured, further down.
    if (description.chapters == JoinChapters::Named) {
        namedChapters = ChapterList::Load(arguments.chaptersFile);
        if (!namedChapters.Problem().empty()) {
            return Fail(namedChapters.Problem());
        }
    }
    const JoinInputList inputs = JoinInputList::Make(arguments.inputPaths, arguments.sort);
    const std::vector<std::string>& inputPaths = inputs.Files();
    m_names.insert(m_names.end(), inputPaths.begin(), inputPaths.end());
    if (!inputs.Problem().empty()) {
        return Fail(inputs.Problem());
    }
    // A cover is checked only when a path was given and the mode is still Found, so --no-cover
    // never reads the file.
    if (!description.coverPath.empty() && description.cover == JoinCover::Found &&
        !CoverPicture::FromImageFile(description.coverPath)) {
        return Fail("--cover " + description.coverPath + " is not a JPEG or PNG picture that can be read.");
    }
    // Holds either a refusal text or the OutputPath; the refusal case returns here, so the later
    // std::get on `checked` always finds an OutputPath.
    auto checked = OutputPath::Check(outputPath, inputPaths);
    if (const std::string* refusal = std::get_if<std::string>(&checked)) {
        return Fail(*refusal);
    }
    OutputEncoding chosen;
    // Choose fills `chosen` and returns an empty text on success; any other text is the refusal
    // shown to the user.
    if (const std::string refusal = OutputEncoding::Choose(outputPath, arguments.encoding, &chosen); !refusal.empty()) {
        return Fail(refusal);
    }
    // The list's notices are printed only once every check has passed, so a refused join never
    // prints them before its failure line.
    for (const std::string& notice : inputs.Notices()) {
        m_errors << "tessaro-join: " << ShownLine(notice, m_names) << '\n';
    }
    // Lives until Join returns, keeping COM initialized through measuring and the whole run of the
    // job.
    ComScope com;
    if (FAILED(com.Result())) {
        return Fail("Could not initialize COM library.");
    }
    std::vector<REFERENCE_TIME> durations;
    // Measure has already written its line; `status` carries 1 for a failure, or the signal's exit
    // status.
    if (int status = 0; !Measure(outputPath, inputPaths, durations, status)) {
        return status;
    }
    if (description.chapters == JoinChapters::Named) {
        // The total in 100 ns units: two inputs of 600 s give 2 × 6,000,000,000 = 12,000,000,000,
        // which CheckLength judges before the named chapters are taken.
        const REFERENCE_TIME length = std::accumulate(durations.begin(), durations.end(), REFERENCE_TIME{0});
        if (const std::string problem = namedChapters.CheckLength(length); !problem.empty()) {
            return Fail(problem);
        }
        description.namedChapters = namedChapters.Chapters();
    }

    JoinJob::Settings settings;
    // `durations` lines up with inputPaths index for index, since Measure returns true only when
    // every input was measured.
    for (std::size_t i = 0; i < inputPaths.size(); ++i) {
        settings.sources.push_back({inputPaths[i], durations[i]});
    }
    settings.description = description;
    settings.encoding = chosen;
    settings.loudness = arguments.loudness;
    // A script gets all of its inputs or a failure, never a join with one left out.
    settings.partialTimeline = JoinJob::PartialTimeline::Refuse;
    LineMessageSink messages;
    // The job reports through `messages`, so its words can later become one failure line.
    JoinJob job(std::get<OutputPath>(std::move(checked)), std::move(settings), messages);
    // The job's own words, or the code's text for a step that says nothing; then what became
    // of OUTPUT.
    const auto failed = [&] {
        // For example, "Could not X: <code text>" followed by a space and the job's text about
        // OUTPUT; the job's failure code is used only when no message came.
        return Fail((messages.Empty() ? ErrorText(job.FailureCode()) : messages.Line()) + " " + job.OutputText());
    };
    if (!job.Start()) {
        // A start that fails because a signal came is reported as a stop with the signal's exit
        // status; any other failed start is a failure.
        return job.GetState() == JoinJob::State::Stopped ? Stopped(job.StopIfSignalled(), job.StoppedText()) : failed();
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
    // Each pass shows the verbose loudness lines once, when the job first has them, draws
    // progress, checks for a signal, and then waits on the job's events.
    while (job.Running()) {
        if (m_verbose && !loudnessShown && !job.LoudnessLines().empty()) {
            loudnessShown = true;
            // The progress line is ended first so that each loudness line stands on its own line.
            progress.End();
            for (const std::string& line : job.LoudnessLines()) {
                m_errors << "tessaro-join: " << ShownLine(line, m_names) << '\n';
            }
        }
        // Before the graph reports a position, progress shows 0 rather than skipping the draw.
        showProgress(job.WorkDone().value_or(0));
        // A signal leaves the loop; the job's state after the loop decides what is reported.
        if (job.StopIfSignalled() != 0) {
            break;
        }
        // The job's event wait of up to 100 ms is also this loop's pause between passes.
        job.TakeEvents(kSignalPoll);
    }
    if (job.GetState() == JoinJob::State::Complete) {
        // Only a completed job draws the total as done; a stopped or failed job keeps its last
        // shown position.
        showProgress(job.WorkTotal());
    }
    // Whatever is said next starts on a line of its own.
    progress.End();
    switch (job.GetState()) {
    case JoinJob::State::Complete:
        return 0;
    case JoinJob::State::Stopped:
        return Stopped(job.StopIfSignalled(), job.StoppedText());
    // Every state other than Complete and Stopped counts as a failure, with exit status 1.
    default:
        return failed();
    }
}
