/*
 * Drives one join through its states. Start prepares the temporary wave and the staged output,
 * builds the timeline, then either starts loudness measuring or the graph; TakeEvents then moves
 * the job on, from measuring into StartGraph, or from the graph into Complete or FailStreaming.
 * Stop, Fail and Complete all go through End, which lets the measurer, graph, timeline, wave file
 * and stop signals go before the state is set, and each of them drops m_output so that a staged
 * file not committed goes with it. Progress counts the measured sound before the timeline.
 */
#include "src/media/join/JoinJob.h"

#include "src/media/join/ErrorText.h"
#include "src/media/join/JoinGraphBuilder.h"
#include "src/media/join/JoinHandOff.h"
#include "src/media/join/JoinLoudness.h"
#include "src/media/join/KeptSound.h"
#include "src/media/join/StagedOutputFile.h"
#include "src/media/join/TimelineBuilder.h"

#include "platform/media/MediaErrors.h"
#include "platform/system/FileApi.h"
#include "platform/system/PrivateTempFolder.h"
#include "platform/system/ProcessTaggedFile.h"
#include "platform/system/StopSignals.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Shared by RemoveLeftovers and Create, so earlier jobs' waves are found by the same name pattern
// they were made with.
constexpr const char* kWavePrefix = "av2wtemp-";
constexpr const char* kWaveSuffix = ".wav";

bool IsSystemError(HRESULT code)
{
    constexpr unsigned kWin32Facility = 7;
    // Reads the facility field, bits 16 to 28: for 0x80070005, 0x8007 & 0x1FFF is 7, a system
    // error.
    return ((static_cast<std::uint32_t>(code) >> 16) & 0x1FFF) == kWin32Facility;
}

// Passes every message on and remembers that one came.
class CountingSink : public MessageSink {
public:
    explicit CountingSink(MessageSink& next) : m_next(next) { }
    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        ++m_count;
        m_next.ShowMessage(text, caption);
    }
    int Count() const { return m_count; }

private:
    MessageSink& m_next;
    int m_count = 0;
};

std::string SecondsText(REFERENCE_TIME duration)
{
    // 95,000,000 units is 9.5 s and prints "9.5"; 375,000,000 is 37.5 s and prints "37", since the
    // cast drops the fraction.
    const double seconds = static_cast<double>(duration) / kUnitsPerSecond;
    char text[48];
    // Tenths count while the file is short; whole seconds say it once it is not.
    if (seconds < 10.0) {
        std::snprintf(text, sizeof text, "%.1f", seconds);
    } else {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(seconds));
    }
    return text;
}

} // namespace

std::string JoinJob::StoppedText(const std::string& outputPath, Kept kept, REFERENCE_TIME keptDuration)
{
    switch (kept) {
    case Kept::Sound:
        return ". " + outputPath + " holds the first " + SecondsText(keptDuration) + " seconds.";
    case Kept::Unfinished:
        return "; the shorter file could not be finished, so " + outputPath + " was not changed.";
    case Kept::NoSound:
        // NoSound shares the sentence after the switch.
        break;
    }
    return " before any sound was written; " + outputPath + " was not changed.";
}

JoinJob::JoinJob(class OutputPath output, Settings settings, MessageSink& messages)
    : m_outputPath(std::move(output)), m_settings(std::move(settings)), m_messages(messages)
{
}

JoinJob::~JoinJob()
{
    // Anything not committed goes with its owner.
    m_graph.Release();
}

bool JoinJob::Start()
{
    // A job starts once; any later call returns false and changes nothing.
    if (m_state != State::Ready) {
        return false;
    }
    // Lives until End resets it, so signals are watched from here on, including during the setup
    // below.
    m_signals = std::make_unique<StopSignals>();
    const PrivateTempFolder temporary = PrivateTempFolder::Find();
    if (!temporary.Usable()) {
        return Fail(E_ACCESSDENIED,
                    "The temporary folder " + temporary.Path() + " cannot be used: " + temporary.Reason() + ".");
    }
    ProcessTaggedFile::RemoveLeftovers(temporary.Path(), kWavePrefix, kWaveSuffix);
    int error = 0;
    // Mode 0600 leaves the wave readable and writable by its owner only.
    m_wave = ProcessTaggedFile::Create(temporary.Path(), kWavePrefix, kWaveSuffix, 0600, &error);
    if (!m_wave) {
        return Fail(E_FAIL,
                    "Could not create a temporary file in " + temporary.Path() + ": " + std::strerror(error) + ".");
    }
    m_output = StagedOutputFile::Create(m_outputPath.Text(), &error);
    if (!m_output) {
        return Fail(E_FAIL, "Cannot write beside " + m_outputPath.Text() + ": " + std::strerror(error) + ".");
    }
    JoinHandOff::DisableDivXFeedback();
    // The timeline builder has already said what went wrong through the sink, so Fail adds no
    // message.
    if (!BuildTimeline()) {
        return Fail(E_FAIL);
    }
    if (m_totalDuration <= 0) {
        // A file of no length would be reported as a join that worked.
        return Fail(E_FAIL, "None of the items holds any sound, so there is nothing to join.");
    }
    // A stop signal that came while a box about the list waited for its click ends the job
    // before it writes anything.
    if (const int signal = StopSignals::Received(); signal != 0) {
        m_signal = signal;
        End(State::Stopped);
        // End keeps m_output, so the staged file is dropped here, as Fail does.
        m_output.reset();
        return false;
    }
    if (m_settings.loudness.mode != LoudnessMode::Off) {
        WAVEFORMATEX format{};
        // The measurer works in the same PCM format the graph will write.
        ApplyWaveFormatChoice(m_settings.waveFormat, format);
        std::vector<JoinLoudness::Source> sources;
        for (const Source& source : m_settings.sources) {
            sources.push_back({source.path, source.duration});
        }
        m_loudness = std::make_unique<JoinLoudness>(m_settings.loudness, std::move(sources), PcmFormatOf(format));
        m_loudness->Start(m_settings.notifyWindow, static_cast<UINT>(m_settings.notifyMessage));
        m_measuredDuration = m_loudness->WorkTotal();
        // Running with m_loudness set is Measuring; the graph starts later, from FinishMeasuring.
        m_state = State::Running;
        return true;
    }
    return StartGraph();
}

bool JoinJob::StartGraph()
{
    std::vector<TimelineEntry> entries;
    for (const Source& source : m_settings.sources) {
        // The entries point into m_settings.sources, which outlive the call.
        entries.push_back({source.path.c_str(), source.duration});
    }
    WAVEFORMATEX format{};
    ApplyWaveFormatChoice(m_settings.waveFormat, format);
    // Named after OUTPUT, not the staged file that becomes it.
    const JoinMetadata metadata = JoinMetadata::Describe(
        entries, m_outputPath.Text(), static_cast<int>(format.nSamplesPerSec), m_settings.description);
    // Kept until after Build so that MuxTookPath can say whether the hand-off matters.
    JoinGraphBuilder builder(m_messages);
    HRESULT hr = builder.Build(*m_timeline, m_output->StagedPath(), m_wave->Path(), m_settings.waveFormat,
                               m_settings.notifyWindow, m_settings.notifyMessage, m_graph, metadata,
                               m_settings.encoding.ResolvedFor(m_outputPath.Text()));
    if (FAILED(hr)) {
        return Fail(hr);
    }
    // Written for a mux that reads it as it starts. The mux we ship took its file through its
    // own interface, so for it the join goes on without the settings; a mux that needs them
    // would write the previous job's file.
    if (const std::string failure = JoinHandOff::Write(m_output->StagedPath(), m_settings.outputWave);
        !failure.empty()) {
        if (!builder.MuxTookPath()) {
            return Fail(E_FAIL, failure);
        }
        m_notices.push_back(failure + " The join goes on.");
    }
    hr = builder.Run(m_graph);
    if (FAILED(hr)) {
        return Fail(hr);
    }
    m_state = State::Running;
    return true;
}

bool JoinJob::BuildTimeline()
{
    std::vector<TimelineEntry> entries;
    for (const Source& source : m_settings.sources) {
        entries.push_back({source.path.c_str(), source.duration});
    }
    CountingSink messages(m_messages);
    TimelineBuilder builder(messages);
    if (FAILED(builder.Build(entries, m_timeline, m_totalDuration))) {
        return false;
    }
    // With Refuse, any message from the timeline builder, even about one entry, fails the start.
    return messages.Count() == 0 || m_settings.partialTimeline == PartialTimeline::Join;
}

std::optional<REFERENCE_TIME> JoinJob::Position() const
{
    if (Measuring()) {
        // Reported as 0 so that only the measured part of WorkDone moves while measuring.
        return 0;
    }
    return Running() ? m_graph.Position() : std::nullopt;
}

REFERENCE_TIME JoinJob::WorkTotal() const
{
    // A 60 s list measured for loudness gives 120 s, 1,200,000,000 units; without loudness only
    // the 60 s count.
    return m_totalDuration + m_measuredDuration;
}

std::optional<REFERENCE_TIME> JoinJob::WorkDone() const
{
    if (Measuring()) {
        return m_loudness->WorkDone();
    }
    if (const auto position = Position()) {
        // After measuring, all of the measured length counts as done: 60 s measured and 10 s
        // written gives 70 s of 120.
        return m_measuredDuration + *position;
    }
    return std::nullopt;
}

void JoinJob::FinishMeasuring()
{
    const bool applied = m_loudness->Apply(*m_timeline);
    // Taken before the measurer is reset, so the lines outlive it.
    m_loudnessLines = m_loudness->Lines();
    m_loudness.reset();
    if (!applied) {
        Fail(E_FAIL, "Could not set the loudness of the items.");
        return;
    }
    // StartGraph reports its own failure through Fail, so its result is not needed here.
    StartGraph();
}

void JoinJob::TakeEvents(std::chrono::milliseconds wait)
{
    if (!Running()) {
        return;
    }
    if (Measuring()) {
        // True means measuring has finished; until then the graph is not asked for events.
        if (m_loudness->Wait(wait)) {
            FinishMeasuring();
        }
        return;
    }
    const auto end = m_graph.TakeEnd(wait);
    if (!end) {
        return;
    }
    // Any end other than EC_COMPLETE is a failure, carrying its result code.
    if (end->code == EC_COMPLETE) {
        Complete();
    } else {
        FailStreaming(end->result);
    }
}

void JoinJob::Complete()
{
    // The mux reports completion only once the file is whole.
    End(State::Complete);
    if (const std::string failure = m_output->Commit(); !failure.empty()) {
        m_state = State::Failed;
        m_failureCode = E_FAIL;
        m_messages.ShowMessage(failure, "Error");
    }
    m_output.reset();
}

void JoinJob::FailStreaming(HRESULT code)
{
    // Asked before End lets the graph go.
    const auto failed = m_graph.FailedSource();
    End(State::Failed);
    m_failureCode = code;
    std::string cause;
    if (failed) {
        m_failedInput = failed->path;
        cause = failed->StreamingText();
    } else if (IsSystemError(code)) {
        cause = "Join failed writing " + m_outputPath.Text() + ": " + ErrorText(code);
    } else {
        cause = "Join failed: " + ErrorText(code);
    }
    m_output.reset();
    m_messages.ShowMessage(cause, "Error");
}

void JoinJob::Stop()
{
    if (!Running()) {
        return;
    }
    // Nothing is written while measuring: OUTPUT stays as it was.
    if (Measuring()) {
        End(State::Stopped);
        m_output.reset();
        return;
    }
    // Stopping the graph finalizes the mux's file; only a file that reads back as sound is kept.
    End(State::Stopped);
    // No staged file gives Unfinished; a file that KeptSound rejects leaves m_kept at NoSound, so
    // OUTPUT stays unchanged either way.
    if (!m_output->StagedExists()) {
        m_kept = Kept::Unfinished;
    } else if (const auto kept = KeptSound(m_output->StagedPath())) {
        // A failed rename turns the stop into a failure, shown once.
        if (const std::string failure = m_output->Commit(); !failure.empty()) {
            m_state = State::Failed;
            m_failureCode = E_FAIL;
            m_messages.ShowMessage(failure, "Error");
        } else {
            m_kept = Kept::Sound;
            m_keptDuration = *kept;
        }
    }
    m_output.reset();
}

int JoinJob::StopIfSignalled()
{
    if (Running() && StopSignals::Received() != 0) {
        m_signal = StopSignals::Received();
        Stop();
    }
    // Still returns the signal after the job has ended, so a caller can report it.
    return m_signal;
}

bool JoinJob::Fail(HRESULT code, const std::string& message)
{
    End(State::Failed);
    m_failureCode = code;
    m_output.reset();
    if (!message.empty()) {
        m_messages.ShowMessage(message, "Error");
    }
    return false;
}

void JoinJob::End(State state)
{
    m_loudness.reset();
    m_graph.Release();
    m_timeline.Reset();
    m_wave.reset();
    m_signals.reset();
    // Set last, after everything the job held has gone.
    m_state = state;
}

std::string JoinJob::OutputText() const
{
    switch (m_state) {
    case State::Complete:
        return {};
    case State::Stopped:
        // Only a stop that kept sound changes the sentence; every other state says OUTPUT was not
        // changed.
        if (m_kept == Kept::Sound) {
            return m_outputPath.Text() + " holds the first " + SecondsText(m_keptDuration) + " seconds.";
        }
        break;
    default:
        break;
    }
    return m_outputPath.Text() + " was not changed.";
}

std::string JoinJob::StoppedText() const
{
    return StoppedText(m_outputPath.Text(), m_kept, m_keptDuration);
}
