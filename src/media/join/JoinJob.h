// JoinJob: one join of a list of measured files into OUTPUT, run the same way for the window
// and for tessaro-join, which keep only their own texts, controls, arguments and lines. Every
// rule about the join's files lives here:
// - OUTPUT comes checked (OutputPath), before anything starts and before any question is asked.
// - The sound is written beside OUTPUT under a name of the job's own and renamed over OUTPUT
//   when the join is complete, or when a stop leaves a shorter, complete file with sound in it.
//   A failure, or a stop before any sound (or one whose file could not be finished), leaves
//   the old OUTPUT exactly as it was.
// - The File Writer's wave is a file of the job's own in the private temporary folder. Both
//   files are removed however the job ends; files left by a killed job are removed by the
//   next job once their process is gone. Without a usable temporary folder the job stops
//   before anything is written.
// - While the job runs, SIGTERM, SIGINT and SIGHUP ask it to stop (StopIfSignalled), however
//   often they come, and SIGPIPE is ignored.
// - A failing input is named as the render engine names it.
// Failures are shown through the message sink, once; the outcome's texts say what became of
// OUTPUT. The job belongs to the thread that starts it (the window's user-interface thread or
// the command line's); the graph streams on threads of its own and reports through the notify
// window's messages or TakeEvents.
#pragma once

#include "src/media/MessageSink.h"
#include "src/media/join/JoinGraph.h"
#include "src/media/join/JoinMetadata.h"
#include "src/media/join/OutputEncoding.h"
#include "src/media/join/OutputPath.h"
#include "src/media/join/WaveFormatChoice.h"

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"
#include "platform/media/loudness/LoudnessGains.h"

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class JoinLoudness;
class ProcessTaggedFile;
class StagedOutputFile;
class StopSignals;

class JoinJob {
public:
    struct Source {
        std::string path;
        REFERENCE_TIME duration = 0;
    };

    // What to do when some entries could not be placed on the timeline (each said so through
    // the sink): join what is there, as the window does, or refuse, as a script wants.
    enum class PartialTimeline { Join, Refuse };

    struct Settings {
        // The files played, in order, with their measured lengths: their sum is the join's
        // length.
        std::vector<Source> sources;
        WaveFormatChoice waveFormat;
        // The hand-off's "OUTPUTWAVE" value.
        int outputWave = 0;
        PartialTimeline partialTimeline = PartialTimeline::Join;
        // Where the graph posts `notifyMessage` when it has news; none for a caller that waits.
        HWND notifyWindow = nullptr;
        long notifyMessage = 0;
        // The chapter markers and the tags the user asked for; the rest comes from the items.
        OutputDescription description;
        // The format OUTPUT is written in; by default its extension picks it (else the .wma).
        OutputEncoding encoding;
        // Off, or the items' loudness measured first and evened out by a gain per item or
        // per list (see JoinLoudness): a running job then measures before the graph starts.
        LoudnessTarget loudness;
    };

    enum class State { Ready, Running, Complete, Stopped, Failed };
    // What a stop left.
    enum class Kept { Sound, NoSound, Unfinished };

    // After "Stopped" (or "stopped by SIGTERM"): what a stop left, e.g. ". <OUTPUT> holds the
    // first 37 seconds." or " before any sound was written; <OUTPUT> was not changed."
    static std::string StoppedText(const std::string& outputPath, Kept kept, REFERENCE_TIME keptDuration = 0);

    JoinJob(class OutputPath output, Settings settings, MessageSink& messages);
    // A job still running is stopped and its sound discarded.
    ~JoinJob();
    JoinJob(const JoinJob&) = delete;
    JoinJob& operator=(const JoinJob&) = delete;

    // Checks the temporary folder, makes the job's files, builds the timeline and the graph,
    // hands the output over and starts the graph. True when it runs; else the job failed and
    // said why through the sink (a list with no sound at all fails too), or a stop signal came
    // while it started and it is Stopped with nothing written.
    bool Start();

    State GetState() const { return m_state; }
    bool Running() const { return m_state == State::Running; }
    const std::string& OutputPath() const { return m_outputPath.Text(); }
    // The timeline's length once started, in 100 ns units.
    REFERENCE_TIME TotalDuration() const { return m_totalDuration; }
    // The timeline the running join plays; empty once it has ended.
    const ComPtr<IAMTimeline>& Timeline() const { return m_timeline; }
    // How far the running join has written; nothing when not running.
    std::optional<REFERENCE_TIME> Position() const;
    // The whole work a front end shows progress of: the sound to measure (none without
    // loudness) and the timeline to write, in 100 ns units, and how much of it is done.
    REFERENCE_TIME WorkTotal() const;
    std::optional<REFERENCE_TIME> WorkDone() const;
    // Once measured: one line per source, what its loudness was and the gain it got.
    const std::vector<std::string>& LoudnessLines() const { return m_loudnessLines; }
    // What the user should know although the join goes on (settings that could not be saved).
    const std::vector<std::string>& Notices() const { return m_notices; }

    // Takes the graph's news, waiting up to `wait` for it; ends the job when the graph
    // completed or failed.
    void TakeEvents(std::chrono::milliseconds wait = {});
    // Stops a running job: the shorter file replaces OUTPUT when it is complete and holds sound.
    void Stop();
    // The stop signal received while the job ran (0 when none); a running job is stopped by it.
    int StopIfSignalled();

    // After the end: what became of OUTPUT, in one sentence ("" for a complete join):
    // "<OUTPUT> holds the first 37 seconds." or "<OUTPUT> was not changed."
    std::string OutputText() const;
    // After a stop: the rest of the sentence that starts with "Stopped" (see StoppedText).
    std::string StoppedText() const;
    // After a failure: its code, and the input at fault ("" when none).
    HRESULT FailureCode() const { return m_failureCode; }
    const std::string& FailedInputPath() const { return m_failedInput; }

private:
    bool Fail(HRESULT code, const std::string& message = {});
    void FailStreaming(HRESULT code);
    void Complete();
    // Lets the graph and the timeline go (finalizing the mux's file) and enters `state`.
    void End(State state);
    bool BuildTimeline();
    // Builds the graph from the timeline, hands the output over and runs it.
    bool StartGraph();
    // Once the measuring is done: the gains go on the timeline and the graph starts.
    void FinishMeasuring();
    bool Measuring() const { return Running() && m_loudness != nullptr; }

    class OutputPath m_outputPath;
    Settings m_settings;
    MessageSink& m_messages;
    State m_state = State::Ready;
    std::unique_ptr<StopSignals> m_signals;
    std::unique_ptr<ProcessTaggedFile> m_wave;
    std::unique_ptr<StagedOutputFile> m_output;
    ComPtr<IAMTimeline> m_timeline;
    JoinGraph m_graph;
    REFERENCE_TIME m_totalDuration = 0;
    std::vector<std::string> m_notices;
    Kept m_kept = Kept::NoSound;
    REFERENCE_TIME m_keptDuration = 0;
    int m_signal = 0;
    HRESULT m_failureCode = S_OK;
    std::string m_failedInput;
    // Set while the job measures loudness, before its graph exists.
    std::unique_ptr<JoinLoudness> m_loudness;
    // The length read for measuring (not what the cache knew), counted as work before the join's.
    REFERENCE_TIME m_measuredDuration = 0;
    std::vector<std::string> m_loudnessLines;
};
