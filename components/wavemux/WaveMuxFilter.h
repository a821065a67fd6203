// WaveMuxFilter: the "Wave Mux" component. Takes PCM on its input pin, encodes it into the
// output file (a .wma unless IOutputEncoding or the file's name picks another of
// OutputFormat's formats), and passes a WAV stream to its output pin for a file writer: the header only, or
// the header and the whole PCM. The .wma is the file set through IFileSinkFilter, so jobs
// running side by side each write their own; a mux given no file name falls back to the path
// in the registry hand-off (see WaveHandOff), which every job shares. The tags and chapter
// markers set through IOutputMetadata go into the header of every .wma it starts after.
//
// Threads: Receive (upstream streaming thread) only queues the sample, by reference, into a
// bounded queue; the filter's own encoding thread codes it, so decoding upstream overlaps
// encoding here. At end of stream the thread finishes the .wma first and only then passes the
// final WAV header and end of stream on, so when the writer reports completion the .wma is
// complete. Starting (Pause or Run from Stopped) reads the hand-off and creates the .wma, and
// fails when either cannot be done. Stop aborts the queue (a Receive blocked on it returns),
// joins the thread and finalizes the .wma, which is then shorter but valid; when its end
// cannot be written (a full disk), the file is removed rather than left unfinished. An encoding
// failure is reported once as EC_ERRORABORT and ends the intake.
// State changes come from the thread controlling the graph; the graph owns the filter.
#pragma once

#include "platform/media/CaptureInterfaces.h"
#include "platform/media/OutputEncodingInterfaces.h"
#include "platform/media/OutputMetadataInterfaces.h"
#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/BoundedQueue.h"
#include "platform/media/base/FileSinkName.h"
#include "platform/media/encode/OutputFormat.h"
#include "platform/media/encode/WmaFileMetadata.h"

#include "platform/com/ComPtr.h"

#include "components/wavemux/WaveHandOff.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class WaveMuxInputPin;
class WaveMuxOutputPin;
class AudioFileEncoder;

class WaveMuxFilter final : public BaseFilter,
                            public IConfigInterleaving,
                            public IFileSinkFilter,
                            public IOutputMetadata,
                            public IOutputEncoding {
public:
    WaveMuxFilter();

    // IUnknown, shared by both bases
    HRESULT QueryInterface(REFIID iid, void** object) override { return BaseFilter::QueryInterface(iid, object); }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }

    // IConfigInterleaving: kept for callers that ask; one stream has nothing to interleave.
    HRESULT put_Mode(InterleavingMode mode) override;
    HRESULT get_Mode(InterleavingMode* mode) override;

    // IFileSinkFilter: the .wma this mux writes; only while stopped. The media type is ignored.
    HRESULT SetFileName(LPCWSTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPWSTR* file, AM_MEDIA_TYPE* type) override;

    // IOutputMetadata: only while stopped.
    HRESULT SetTags(const char* title, const char* artist, const char* album) override;
    HRESULT SetChapters(const OutputChapter* chapters, ULONG count) override;
    HRESULT SetLength(REFERENCE_TIME length) override;
    HRESULT SetCover(const BYTE* data, ULONG size, const char* mimeType) override;

    // IOutputEncoding: only while stopped.
    HRESULT SetEncoding(const char* formatName, LONG quality) override;

    // From the input pin, on the upstream streaming thread.
    FlowResult QueueSample(IMediaSample* sample);
    FlowResult QueueEndOfStream();

protected:
    ~WaveMuxFilter() override;

    bool QueryExtraInterface(REFIID iid, void** object) override;
    HRESULT OnStart() override;
    void OnStopRequested() override;
    void OnStop() override;

private:
    void EncodeLoop();
    // Finishes the .wma, then hands the final header and end of stream downstream.
    void CompleteStream();
    void PassDownstream(const BYTE* data, std::size_t bytes, std::uint64_t position);
    void FailStreaming(HRESULT error);
    // The file and wave output of the next job: the set file name when there is one.
    HRESULT ResolveOutput(WaveHandOff* output);

    WaveMuxInputPin* m_input = nullptr;
    WaveMuxOutputPin* m_output = nullptr;
    std::atomic<InterleavingMode> m_interleaving{INTERLEAVE_NONE};
    // Set by SetFileName under the filter lock; read by OnStart.
    FileSinkName m_fileName;
    // Set under the filter lock while stopped; read by OnStart.
    WmaFileMetadata m_metadata;
    // Set under the filter lock while stopped; read by OnStart. No format: by the file's name.
    const OutputFormat* m_chosenFormat = nullptr;
    int m_quality = OutputFormat::kUnasked;

    // Set up by OnStart, used by the encoding thread, torn down by OnStop after the join.
    BoundedQueue<ComPtr<IMediaSample>> m_queue;
    std::unique_ptr<AudioFileEncoder> m_encoder;
    std::string m_outputPath;
    WAVEFORMATEX m_format{};
    WaveOutput m_waveOutput = WaveOutput::HeaderOnly;
    std::uint64_t m_bytesReceived = 0;
    bool m_downstreamOpen = true;
    std::atomic<HRESULT> m_streamError{S_OK};
    std::thread m_thread;
};
