// Completes the join graph behind a timeline and starts it:
// group output pin -> ACM Wrapper ("Wave Format", set to the chosen PCM format) -> mux
// ("Wave Mux", writes the .wma at `outputPath`, set on the mux itself so that jobs running at
// the same time never trade files; a mux that cannot take a name reads the hand-off) -> File
// Writer ("Writer", the temporary wave file). Failures are reported through the sink; a failed build leaves nothing running.
// User-interface thread (or the command-line join's thread).
#pragma once

#include "src/media/join/JoinGraph.h"
#include "src/media/join/JoinMetadata.h"
#include "src/media/MessageSink.h"
#include "src/media/join/WaveFormatChoice.h"

#include "platform/media/CaptureInterfaces.h"

#include <string>

class JoinGraphBuilder {
public:
    explicit JoinGraphBuilder(MessageSink& messages) : m_messages(messages) {}

    // Returns S_OK with `job` running, or the failure of the step that stopped the build.
    // `metadata` goes to the mux with the output's name.
    HRESULT Build(IAMTimeline& timeline, const std::string& outputPath, const std::string& tempWavePath,
                  const WaveFormatChoice& waveFormat, HWND notifyWindow, long notifyMessage, JoinGraph& job,
                  const JoinMetadata& metadata = {});

private:
    HRESULT SetUpEngine(IAMTimeline& timeline, JoinGraph& job);
    HRESULT CompleteGraph(const std::string& outputPath, const std::string& tempWavePath,
                          const WaveFormatChoice& waveFormat, JoinGraph& job, const JoinMetadata& metadata);
    HRESULT RouteGroupOutput(IRenderEngine& engine, ICaptureGraphBuilder2& builder, IBaseFilter& wrapper,
                             IBaseFilter& mux, const WaveFormatChoice& waveFormat);
    void ApplyWaveFormat(ICaptureGraphBuilder2& builder, IBaseFilter& mux, const WaveFormatChoice& waveFormat);
    HRESULT StartGraph(IGraphBuilder& graph, HWND notifyWindow, long notifyMessage, JoinGraph& job);
    // Shows `text`, then the media platform's text for `hr` in a second box.
    void ShowWithErrorText(const std::string& text, HRESULT hr);

    MessageSink& m_messages;
};
