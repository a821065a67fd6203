// Completes the join graph behind a timeline, ready to run:
// group output pin -> ACM Wrapper ("Wave Format", set to the chosen PCM format) -> mux
// ("Wave Mux", writes the .wma at `outputPath`, set through the mux's own file-sink interface
// so that jobs running at the same time never trade files; a mux without one reads the
// registry hand-off) -> File Writer ("Writer", the temporary wave file). Run then starts it.
// Failures are reported through the sink; a failed build or run leaves nothing running.
// The thread that runs the join.
#pragma once

#include "src/media/MessageSink.h"
#include "src/media/join/JoinGraph.h"
#include "src/media/join/JoinMetadata.h"
#include "src/media/join/OutputEncoding.h"
#include "src/media/join/WaveFormatChoice.h"

#include "platform/media/CaptureInterfaces.h"

#include <string>

class JoinGraphBuilder {
public:
    explicit JoinGraphBuilder(MessageSink& messages) : m_messages(messages) { }

    // Returns S_OK with `job` built and its events routed, or the failure of the step that
    // stopped the build. `metadata` and `encoding` go to the mux with the output's name.
    HRESULT Build(IAMTimeline& timeline, const std::string& outputPath, const std::string& tempWavePath,
                  const WaveFormatChoice& waveFormat, HWND notifyWindow, long notifyMessage, JoinGraph& job,
                  const JoinMetadata& metadata = {}, const OutputEncoding& encoding = {});
    // Whether the built graph's mux took its file through its own interface; when not, it
    // reads the hand-off as it starts.
    bool MuxTookPath() const { return m_muxTookPath; }
    // Starts a built graph; S_OK, or the failure with `job` released.
    HRESULT Run(JoinGraph& job);

private:
    HRESULT SetUpEngine(IAMTimeline& timeline, JoinGraph& job);
    HRESULT CompleteGraph(const std::string& outputPath, const std::string& tempWavePath,
                          const WaveFormatChoice& waveFormat, JoinGraph& job, const JoinMetadata& metadata,
                          const OutputEncoding& encoding);
    HRESULT RouteGroupOutput(IRenderEngine& engine, ICaptureGraphBuilder2& builder, IBaseFilter& wrapper,
                             IBaseFilter& mux, const WaveFormatChoice& waveFormat);
    void ApplyWaveFormat(ICaptureGraphBuilder2& builder, IBaseFilter& mux, const WaveFormatChoice& waveFormat);
    HRESULT RouteEvents(IGraphBuilder& graph, HWND notifyWindow, long notifyMessage, JoinGraph& job);
    // Shows `text`, then the media platform's text for `hr` in a second box.
    void ShowWithErrorText(const std::string& text, HRESULT hr);

    MessageSink& m_messages;
    bool m_muxTookPath = false;
};
