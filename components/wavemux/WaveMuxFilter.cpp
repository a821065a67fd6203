/*
 * Setters that take the filter lock and refuse to act unless the filter is stopped collect the
 * job's file name, metadata and encoding. OnStart snapshots these, creates the encoder and starts
 * EncodeLoop on its own thread. The input pin calls QueueSample and QueueEndOfStream, which only
 * push to or close m_queue; EncodeLoop pops each sample, writes it to the encoder and, in FullPcm
 * mode, passes it downstream at its byte offset. Besides the queue, m_streamError is the state the
 * two threads share: once FailStreaming sets it, intake ends with that error. OnStopRequested
 * aborts the queue so the join in OnStop cannot hang on a blocked thread.
 */
#include "components/wavemux/WaveMuxFilter.h"

#include "components/wavemux/WaveHeader.h"
#include "components/wavemux/WaveMuxInputPin.h"
#include "components/wavemux/WaveMuxOutputPin.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/encode/AudioFileEncoder.h"
#include "platform/system/FileApi.h"

#include <chrono>
#include <cwchar>
#include <filesystem>

namespace {

// Samples waiting for the encoder. The sender's buffers are held, not copied, so this bounds
// memory at a few of upstream's buffers while still letting decoding run ahead.
constexpr std::size_t kQueuedSamples = 16;

} // namespace

// Holds at most 16 samples; a full queue makes Push wait, which holds back the upstream streaming
// thread.
WaveMuxFilter::WaveMuxFilter() : BaseFilter(CLSID_WaveMux), m_queue(kQueuedSamples)
{
    m_input = AddPin<WaveMuxInputPin>(L"Input", *this);
    m_output = AddPin<WaveMuxOutputPin>(L"Output");
}

WaveMuxFilter::~WaveMuxFilter()
{
    // Stop runs while every member still exists, so an encoding thread is not left using destroyed
    // state.
    Stop();
}

bool WaveMuxFilter::QueryExtraInterface(REFIID iid, void** object)
{
    if (iid == IConfigInterleaving::Iid) {
        *object = static_cast<IConfigInterleaving*>(this);
        return true;
    }
    if (iid == IFileSinkFilter::Iid) {
        *object = static_cast<IFileSinkFilter*>(this);
        return true;
    }
    if (iid == IOutputMetadata::Iid) {
        *object = static_cast<IOutputMetadata*>(this);
        return true;
    }
    if (iid == IOutputEncoding::Iid) {
        *object = static_cast<IOutputEncoding*>(this);
        return true;
    }
    return false;
}

HRESULT WaveMuxFilter::SetFileName(LPCWSTR file, const AM_MEDIA_TYPE*)
{
    std::lock_guard lock(FilterLock());
    // Refused with VFW_E_NOT_STOPPED while paused or running; a running job keeps the path it
    // copied at start.
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    return m_fileName.Set(file);
}

HRESULT WaveMuxFilter::GetCurFile(LPWSTR* file, AM_MEDIA_TYPE* type)
{
    std::lock_guard lock(FilterLock());
    return m_fileName.CopyTo(file, type);
}

HRESULT WaveMuxFilter::SetTags(const char* title, const char* artist, const char* album)
{
    std::lock_guard lock(FilterLock());
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    // A null field becomes empty text.
    m_metadata.title = title ? title : "";
    m_metadata.artist = artist ? artist : "";
    m_metadata.album = album ? album : "";
    return S_OK;
}

HRESULT WaveMuxFilter::SetChapters(const OutputChapter* chapters, ULONG count)
{
    // A null array is accepted only with zero chapters, and zero chapters clears the markers.
    if (count > 0 && !chapters) {
        return E_POINTER;
    }
    std::vector<WmaChapter> kept;
    for (ULONG i = 0; i < count; ++i) {
        // Starts must be non-negative and never decrease, though equal starts pass; the list is
        // checked and copied before the lock, so a bad list leaves the kept markers untouched.
        if (chapters[i].start < 0 || (i > 0 && chapters[i].start < chapters[i - 1].start)) {
            return E_INVALIDARG;
        }
        kept.push_back(WmaChapter{chapters[i].start, chapters[i].title ? chapters[i].title : ""});
    }
    std::lock_guard lock(FilterLock());
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    m_metadata.chapters = std::move(kept);
    return S_OK;
}

HRESULT WaveMuxFilter::SetLength(REFERENCE_TIME length)
{
    if (length < 0) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(FilterLock());
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    m_metadata.length = length;
    return S_OK;
}

HRESULT WaveMuxFilter::SetCover(const BYTE* data, ULONG size, const char* mimeType)
{
    // An empty cover clears both the picture and its type, whatever mimeType says; a non-empty
    // cover must be JPEG or PNG.
    if (size > 0 && !data) {
        return E_POINTER;
    }
    const std::string type = mimeType ? mimeType : "";
    if (size > 0 && type != "image/jpeg" && type != "image/png") {
        return E_INVALIDARG;
    }
    std::lock_guard lock(FilterLock());
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    m_metadata.cover.assign(data, data + size);
    m_metadata.coverMimeType = size > 0 ? type : "";
    return S_OK;
}

HRESULT WaveMuxFilter::SetEncoding(const char* formatName, LONG quality)
{
    const OutputFormat* format = formatName ? OutputFormat::ForName(formatName) : nullptr;
    // A null name clears the choice, so OnStart picks the format by the file name, and it resets
    // the quality to kUnasked. An unknown name, or a quality the format refuses, leaves both
    // settings as they were.
    if (formatName && (!format || !format->Accepts(quality))) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(FilterLock());
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    m_chosenFormat = format;
    m_quality = format ? quality : OutputFormat::kUnasked;
    return S_OK;
}

HRESULT WaveMuxFilter::ResolveOutput(WaveHandOff* output)
{
    // With no file name set, the registry path is required, and a failed Read fails the start.
    if (m_fileName.Empty()) {
        return WaveHandOff::Read(output);
    }
    // The path is this job's own; the wave setting is shared, and a missing one means the
    // header only.
    WaveHandOff shared;
    // A failed Read here, such as a missing key, keeps the HeaderOnly default that the caller's
    // fresh value holds.
    if (SUCCEEDED(WaveHandOff::Read(&shared))) {
        output->waveOutput = shared.waveOutput;
    }
    output->outputPath = m_fileName.Path();
    return S_OK;
}

HRESULT WaveMuxFilter::put_Mode(InterleavingMode mode)
{
    // Only modes from INTERLEAVE_NONE to INTERLEAVE_NONE_BUFFERED are stored.
    if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED) {
        return E_INVALIDARG;
    }
    m_interleaving = mode;
    return S_OK;
}

HRESULT WaveMuxFilter::get_Mode(InterleavingMode* mode)
{
    if (!mode) {
        return E_POINTER;
    }
    *mode = m_interleaving.load();
    return S_OK;
}

HRESULT WaveMuxFilter::OnStart()
{
    const WAVEFORMATEX* wave = m_input->ConnectedType().Wave();
    if (!m_input->IsConnected() || !wave) {
        return VFW_E_NOT_CONNECTED;
    }
    WaveHandOff handOff;
    if (HRESULT hr = ResolveOutput(&handOff); FAILED(hr)) {
        return hr;
    }
    // A copy, so each job stamps its own creation time, in seconds since the system clock's epoch,
    // without changing m_metadata.
    WmaFileMetadata metadata = m_metadata;
    metadata.createdSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    HRESULT hr = S_OK;
    const OutputFormat* named = OutputFormat::ForPath(handOff.outputPath);
    // Precedence: the format set by SetEncoding, then the one the path's name gives, then WMA.
    const OutputFormat& format = m_chosenFormat ? *m_chosenFormat : named ? *named : OutputFormat::Wma();
    m_encoder = AudioFileEncoder::Create(format, handOff.outputPath, wave->nSamplesPerSec, wave->nChannels,
                                         wave->wBitsPerSample, m_quality, metadata, &hr);
    // Create reports its failure through hr, which becomes the result of the start; no job state
    // has changed yet.
    if (!m_encoder) {
        return hr;
    }
    // Per-job state is reset before the thread exists, so EncodeLoop sees all of it set.
    m_format = *wave;
    m_outputPath = handOff.outputPath;
    m_waveOutput = handOff.waveOutput;
    m_bytesReceived = 0;
    m_downstreamOpen = true;
    m_streamError = S_OK;
    m_queue.Reset();
    m_thread = std::thread([this] { EncodeLoop(); });
    return S_OK;
}

void WaveMuxFilter::OnStopRequested()
{
    // Abort wakes a Push or Pop waiting on the queue, so both the upstream thread and EncodeLoop
    // return and the join in OnStop can end.
    m_queue.Abort();
}

void WaveMuxFilter::OnStop()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Finalizes whatever was coded, so a stopped job leaves a shorter, valid file. A file whose
    // end could not be written (a full disk) reads as nothing sure and is not left behind; after
    // a failure already reported, the file stays as that failure left it.
    if (m_encoder && FAILED(m_encoder->Finish()) && SUCCEEDED(m_streamError.load())) {
        // The encoder is dropped before the file it wrote is removed.
        m_encoder.reset();
        std::error_code ignored;
        // Only a regular file is removed, and errors from the check or the removal are ignored.
        if (std::filesystem::is_regular_file(m_outputPath, ignored)) {
            std::filesystem::remove(m_outputPath, ignored);
        }
    }
    // Also reached when the encoder was dropped above or never made.
    m_encoder.reset();
}

FlowResult WaveMuxFilter::QueueSample(IMediaSample* sample)
{
    // A failed job refuses further samples with its error.
    if (HRESULT error = m_streamError.load(); FAILED(error)) {
        return FlowResult::Error(error);
    }
    // Empty samples are accepted without taking a queue slot.
    if (sample->GetActualDataLength() <= 0) {
        return FlowResult::Ok();
    }
    if (!m_queue.Push(ComPtr<IMediaSample>(sample))) {
        const HRESULT error = m_streamError.load();
        // Push fails once the queue is aborted or closed; a set error means FailStreaming aborted
        // it, and otherwise the sample is reported as flushing.
        return FAILED(error) ? FlowResult::Error(error) : FlowResult::Flushing();
    }
    return FlowResult::Ok();
}

FlowResult WaveMuxFilter::QueueEndOfStream()
{
    if (HRESULT error = m_streamError.load(); FAILED(error)) {
        return FlowResult::Error(error);
    }
    // Closing lets EncodeLoop drain what is queued and then complete; end of stream reaches
    // downstream only from CompleteStream.
    m_queue.Close();
    return FlowResult::Ok();
}

void WaveMuxFilter::EncodeLoop()
{
    if (m_waveOutput == WaveOutput::FullPcm) {
        // The sizes are not known yet; the header is written again over this one at the end.
        const auto header = WaveHeader::Build(m_format, 0);
        PassDownstream(header.data(), header.size(), 0);
    }
    while (auto sample = m_queue.Pop()) {
        BYTE* data = nullptr;
        const long length = (*sample)->GetActualDataLength();
        // A sample whose buffer cannot be reached, or that is empty, is skipped and not counted.
        if (FAILED((*sample)->GetPointer(&data)) || length <= 0) {
            continue;
        }
        const auto bytes = static_cast<std::size_t>(length);
        // On a write failure the loop ends without CompleteStream, so no final header and no end
        // of stream go downstream.
        if (HRESULT hr = m_encoder->Write(data, bytes); FAILED(hr)) {
            FailStreaming(hr);
            return;
        }
        if (m_waveOutput == WaveOutput::FullPcm) {
            // PCM follows the header: the first sample goes at 44, and after 4096 bytes the next
            // goes at 4140.
            PassDownstream(data, bytes, WaveHeader::kSize + m_bytesReceived);
        }
        m_bytesReceived += bytes;
    }
    // An aborted queue means a stop, and OnStop then finalizes the file; only a closed queue that
    // has drained completes the stream.
    if (!m_queue.IsAborted()) {
        CompleteStream();
    }
}

void WaveMuxFilter::CompleteStream()
{
    // If Finish fails, the error is reported instead, so downstream never gets an end of stream
    // for an unfinished .wma.
    if (HRESULT hr = m_encoder->Finish(); FAILED(hr)) {
        FailStreaming(hr);
        return;
    }
    if (m_waveOutput == WaveOutput::FullPcm && (m_bytesReceived & 1) != 0) {
        // A RIFF chunk of odd size is followed by one pad byte.
        const BYTE pad = 0;
        // The pad byte goes right after the last PCM byte; 1001 bytes put it at 1045.
        PassDownstream(&pad, 1, WaveHeader::kSize + m_bytesReceived);
    }
    // Rewrites byte 0 with the real sizes; in HeaderOnly mode this is the only write downstream.
    const auto header = WaveHeader::Build(m_format, m_bytesReceived);
    PassDownstream(header.data(), header.size(), 0);
    if (!m_output->IsConnected()) {
        // With nothing downstream this filter is the renderer and reports the end itself.
        NotifyComplete();
    } else if (m_downstreamOpen) {
        // Skipped once a delivery has failed, since that writer already reported its stop or
        // failure.
        m_output->DeliverEndOfStream();
    }
}

void WaveMuxFilter::PassDownstream(const BYTE* data, std::size_t bytes, std::uint64_t position)
{
    // Once m_downstreamOpen is false it stays false for the job; only OnStart sets it true again.
    if (!m_downstreamOpen || !m_output->IsConnected()) {
        return;
    }
    // A writer that stops or fails has said so itself; the .wma goes on regardless.
    m_downstreamOpen = m_output->DeliverBytes(data, bytes, position).IsOk();
}

void WaveMuxFilter::FailStreaming(HRESULT error)
{
    // Set before the abort, so a Push that fails because of the abort reports this error rather
    // than flushing.
    m_streamError = error;
    m_queue.Abort();
    // What was coded before the failure stays a readable file.
    m_encoder->Finish();
    // Both callers return right after this, so the encoding thread raises the error once per job.
    NotifyError(error);
}
