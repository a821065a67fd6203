#include "platform/media/encode/WmaFileEncoder.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/encode/AsfFileCompletion.h"
#include "platform/media/encode/FfmpegResult.h"
#include "platform/media/encode/MuxerMetadata.h"
#include "platform/media/encode/PcmFrameCarry.h"
#include "platform/media/encode/WmaCoderPool.h"
#include "platform/media/encode/WmaFrameCoder.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

struct BitRateRow {
    DWORD samplesPerSecond;
    DWORD mono;
    DWORD stereo;
};

// About 1.45 coded bits per PCM sample (128 kbit/s for 44 100 Hz stereo), never below
// 32 000: the encoder opens at every rate from 24 000 up, but at 24 000 its error rises
// measurably from 11 025 Hz on. Above about 48 kbit/s per channel a 48 kHz tone mix gains
// nothing more. The sample size does not enter: the coder works on float, and an 8-bit
// source's own noise floor lies above what these rates keep. A rate between two rows takes
// the next row up.
constexpr BitRateRow kBitRates[] = {
    {8'000, 32'000, 32'000},  {11'025, 32'000, 32'000},  {16'000, 32'000, 48'000},  {22'050, 32'000, 64'000},
    {32'000, 48'000, 96'000}, {44'100, 64'000, 128'000}, {48'000, 64'000, 128'000},
};

constexpr DWORD kMinimumRate = 8'000;
constexpr DWORD kMaximumRate = 48'000;

// About this much sound per chunk: long enough that the one pre-roll frame each costs is
// lost in the noise (0.2 % at 44 100 Hz), short enough that a window of them stays a few MB.
constexpr double kChunkSeconds = 20.0;
// Past this many coder threads a join gains little, and each holds two chunks in memory.
constexpr unsigned kMostThreads = 8;

// Decoders complete a frame's sound only with the packet after it, and the first packet is the
// silent lead: so the file holds the sound of all packets but the first and the last.
constexpr std::int64_t kPacketsWithoutOwnSound = 2;
// How far ahead of a time a reader has to start decoding for that time's sound to come out
// whole: the two frames a decoder needs to warm up, and one more because a seek can land on a
// packet that starts with the tail of a frame it then drops.
constexpr std::int64_t kWarmUpFrames = 3;
// The decoder's warm-up frames that readers playing them (GStreamer's) play ahead of the sound:
// the stated length counts them, so such a reader's stream ends where the sound does.
constexpr std::int64_t kLeadFrames = 2;

std::string SoundLengthText(std::int64_t length)
{
    char text[24] = {};
    std::snprintf(text, sizeof text, "%020lld", static_cast<long long>(length));
    return text;
}

// Hands the tags and chapters to the muxer, which writes them in the header.
HRESULT SetMetadata(AVFormatContext& format, const WmaFileMetadata& metadata)
{
    const std::pair<const char*, const std::string*> tags[] = {
        {"title", &metadata.title}, {"artist", &metadata.artist}, {"album", &metadata.album}};
    for (const auto& [key, value] : tags) {
        if (!value->empty() && av_dict_set(&format.metadata, key, value->c_str(), 0) < 0) {
            return E_OUTOFMEMORY;
        }
    }
    if (metadata.createdSeconds > 0) {
        // The muxer takes the file's date from this entry and writes no tag for it.
        const auto seconds = static_cast<std::time_t>(metadata.createdSeconds);
        std::tm utc{};
        char text[32] = {};
        if (!gmtime_r(&seconds, &utc) || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) {
            return E_INVALIDARG;
        }
        if (av_dict_set(&format.metadata, "creation_time", text, 0) < 0) {
            return E_OUTOFMEMORY;
        }
    }
    // Written now with a value of the width it will have, so the header the muxer writes again
    // at the end, with the sound's length in it, keeps its size.
    if (av_dict_set(&format.metadata, kWmaSoundLengthTag, SoundLengthText(0).c_str(), 0) < 0) {
        return E_OUTOFMEMORY;
    }
    for (const WmaChapter& chapter : metadata.chapters) {
        // ASF markers have a start only.
        if (HRESULT hr = MuxerMetadata::AddChapter(format, chapter, chapter.start); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

} // namespace

struct WmaFileEncoder::Engine {
    MuxerHandle format;
    AVStream* stream = nullptr; // owned by format
    bool headerWritten = false;
    PcmFormat pcm;
    int frameSize = 0;

    // Coding on the caller's thread: the one coder of the whole stream.
    std::unique_ptr<WmaFrameCoder> coder;
    // Packets in the file so far, the silent lead's included.
    std::int64_t packetsWritten = 0;

    // Coding in chunks.
    std::unique_ptr<WmaCoderPool> pool;
    std::size_t window = 0;
    // Chunks handed to the pool, oldest first; written in this order.
    std::deque<std::shared_ptr<WmaChunk>> out;
    std::shared_ptr<WmaChunk> filling;
    // PCM buffers of chunks already written, filled again rather than allocated: fresh pages
    // for every chunk cost more than the copy into them.
    std::vector<std::vector<BYTE>> spare;
    // Sample frames the chunk being filled still takes of its own.
    std::size_t room = 0;
    std::size_t chunkSamples = 0;
    // Stream position (sample frames, the leading silence counted) of the next chunk's first
    // own sample.
    std::int64_t nextChunkStart = 0;
    // After a chunk failed to code, later ones are not written, so the file has no gap.
    bool codingFailed = false;

    // The muxer's write error, which buffered output reports late.
    int WriteError() const { return format->pb ? format->pb->error : 0; }
};

WmaFileEncoder::Coding WmaFileEncoder::Coding::ForThisMachine()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return Coding{std::clamp(cores, 1u, kMostThreads), 0};
}

bool WmaFileEncoder::Supports(DWORD samplesPerSecond, WORD channels, WORD bitsPerSample)
{
    return samplesPerSecond >= kMinimumRate && samplesPerSecond <= kMaximumRate && (channels == 1 || channels == 2) &&
        (bitsPerSample == 8 || bitsPerSample == 16);
}

DWORD WmaFileEncoder::BitRateFor(DWORD samplesPerSecond, WORD channels)
{
    const auto row = std::find_if(std::begin(kBitRates), std::end(kBitRates),
                                  [&](const BitRateRow& r) { return r.samplesPerSecond >= samplesPerSecond; });
    const BitRateRow& chosen = row == std::end(kBitRates) ? kBitRates[std::size(kBitRates) - 1] : *row;
    return channels == 1 ? chosen.mono : chosen.stereo;
}

WmaFileEncoder::WmaFileEncoder() : m_engine(std::make_unique<Engine>()) { }

WmaFileEncoder::~WmaFileEncoder()
{
    Finish();
}

std::unique_ptr<WmaFileEncoder> WmaFileEncoder::Create(const std::string& path, DWORD samplesPerSecond, WORD channels,
                                                       WORD bitsPerSample, HRESULT* error, Coding coding,
                                                       const WmaFileMetadata& metadata)
{
    std::unique_ptr<WmaFileEncoder> encoder(new WmaFileEncoder());
    const HRESULT hr = encoder->Open(path, samplesPerSecond, channels, bitsPerSample, coding, metadata);
    if (error) {
        *error = hr;
    }
    if (FAILED(hr)) {
        // Nothing worth finishing: the header never made it, so the half-made file goes too.
        encoder->m_finished = true;
        const bool created = encoder->m_engine->format && encoder->m_engine->format->pb;
        encoder->m_engine.reset();
        std::error_code ignored;
        if (created && std::filesystem::is_regular_file(path, ignored)) {
            std::filesystem::remove(path, ignored);
        }
        return nullptr;
    }
    return encoder;
}

HRESULT WmaFileEncoder::Open(const std::string& path, DWORD samplesPerSecond, WORD channels, WORD bitsPerSample,
                             Coding coding, const WmaFileMetadata& metadata)
{
    if (!Supports(samplesPerSecond, channels, bitsPerSample)) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (path.empty()) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    if (!FitsPathLimit(path)) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    Engine& engine = *m_engine;
    m_blockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    m_carry.SetFrameBytes(m_blockAlign);
    m_bitRate = BitRateFor(samplesPerSecond, channels);
    engine.pcm = PcmFormat{static_cast<int>(samplesPerSecond), channels, bitsPerSample};

    const AVOutputFormat* container = av_guess_format("asf", nullptr, nullptr);
    if (!container) {
        return REGDB_E_CLASSNOTREG;
    }
    // This coder describes the stream to the muxer; it codes the stream too unless chunks do.
    HRESULT hr = S_OK;
    auto coder = WmaFrameCoder::Create(engine.pcm, m_bitRate, &hr);
    if (!coder) {
        return hr;
    }
    engine.frameSize = coder->FrameSize();

    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, container, nullptr, nullptr) < 0) {
        return E_OUTOFMEMORY;
    }
    engine.format.reset(format);
    format->flags |= AVFMT_FLAG_BITEXACT;
    engine.stream = avformat_new_stream(format, nullptr);
    if (!engine.stream || FAILED(coder->CopyParameters(engine.stream->codecpar))) {
        return E_OUTOFMEMORY;
    }
    engine.stream->time_base = AVRational{1, engine.pcm.sampleRate};
    if (HRESULT set = SetMetadata(*format, metadata); FAILED(set)) {
        return set;
    }
    // The file protocol by name, so a colon in the path is never read as another protocol.
    if (int result = avio_open(&format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE); result < 0) {
        format->pb = nullptr;
        return FfmpegResult(result);
    }
    if (int result = avformat_write_header(format, nullptr); result < 0) {
        return FfmpegResult(engine.WriteError() < 0 ? engine.WriteError() : result);
    }
    engine.headerWritten = true;
    m_path = path;
    avio_flush(format->pb);
    if (engine.WriteError() < 0) {
        return FfmpegResult(engine.WriteError());
    }

    if (coding.threads > 0) {
        // Two chunks a thread: one being coded, one queued or coded and waiting to be written.
        engine.window = 2 * static_cast<std::size_t>(coding.threads);
        engine.pool = std::make_unique<WmaCoderPool>(engine.pcm, m_bitRate, coding.threads, engine.window);
        if (engine.pool->Threads() == 0) {
            engine.pool.reset();
        }
    }
    if (!engine.pool) {
        engine.coder = std::move(coder);
        // Decoders drop the first frame of the stream; this silent one is what they drop.
        if (hr = engine.coder->SendSilence(); FAILED(hr)) {
            return Fail(hr);
        }
        return WritePackets(engine.coder->TakePackets());
    }
    std::size_t chunkFrames = coding.chunkFrames;
    if (chunkFrames == 0) {
        chunkFrames = static_cast<std::size_t>(std::lround(kChunkSeconds * engine.pcm.sampleRate / engine.frameSize));
    }
    engine.chunkSamples = std::max<std::size_t>(chunkFrames, 2) * static_cast<std::size_t>(engine.frameSize);
    // The first chunk starts with the silent frame, which takes one frame of its length.
    engine.filling = std::make_shared<WmaChunk>(WmaChunk::Lead::Silence, 0);
    engine.room = engine.chunkSamples - static_cast<std::size_t>(engine.frameSize);
    engine.nextChunkStart = static_cast<std::int64_t>(engine.chunkSamples);
    engine.filling->Pcm().reserve(engine.room * m_blockAlign);
    return S_OK;
}

HRESULT WmaFileEncoder::Write(const BYTE* pcm, std::size_t bytes)
{
    if (FAILED(m_error)) {
        return m_error;
    }
    if (m_finished) {
        return E_UNEXPECTED;
    }
    if (HRESULT fault = FaultPoints::Hit("WmaFileEncoder::Write"); FAILED(fault)) {
        return Fail(fault);
    }
    return m_carry.Feed(pcm, bytes, [this](const BYTE* frames, std::size_t count) { return Take(frames, count); });
}

HRESULT WmaFileEncoder::Take(const BYTE* pcm, std::size_t frames)
{
    if (frames == 0) {
        return S_OK;
    }
    m_framesWritten += frames;
    Engine& engine = *m_engine;
    if (!engine.coder) {
        return TakeIntoChunks(pcm, frames);
    }
    if (HRESULT hr = engine.coder->Take(pcm, frames); FAILED(hr)) {
        return Fail(hr);
    }
    return WritePackets(engine.coder->TakePackets());
}

HRESULT WmaFileEncoder::TakeIntoChunks(const BYTE* pcm, std::size_t frames)
{
    Engine& engine = *m_engine;
    while (frames > 0) {
        const std::size_t count = std::min(frames, engine.room);
        std::vector<BYTE>& buffer = engine.filling->Pcm();
        buffer.insert(buffer.end(), pcm, pcm + count * m_blockAlign);
        engine.room -= count;
        pcm += count * m_blockAlign;
        frames -= count;
        if (engine.room == 0) {
            if (HRESULT hr = SubmitChunk(WmaChunk::Ending::More); FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

HRESULT WmaFileEncoder::SubmitChunk(WmaChunk::Ending ending)
{
    Engine& engine = *m_engine;
    std::shared_ptr<WmaChunk> chunk = std::move(engine.filling);
    chunk->SetEnding(ending);
    const std::size_t frameBytes = static_cast<std::size_t>(engine.frameSize) * m_blockAlign;
    if (ending == WmaChunk::Ending::More) {
        // The next chunk primes its coder with this one's last frame.
        const std::int64_t start = engine.nextChunkStart;
        engine.filling = std::make_shared<WmaChunk>(WmaChunk::Lead::PreRoll, start - engine.frameSize);
        const std::vector<BYTE>& full = chunk->Pcm();
        std::vector<BYTE>& next = engine.filling->Pcm();
        if (!engine.spare.empty()) {
            next = std::move(engine.spare.back());
            engine.spare.pop_back();
        }
        next.reserve(frameBytes + engine.chunkSamples * m_blockAlign);
        next.assign(full.end() - static_cast<std::ptrdiff_t>(frameBytes), full.end());
        engine.room = engine.chunkSamples;
        engine.nextChunkStart = start + static_cast<std::int64_t>(engine.chunkSamples);
    }
    while (engine.out.size() >= engine.window) {
        WriteOldestChunk();
    }
    engine.out.push_back(chunk);
    engine.pool->Submit(std::move(chunk));
    // Whatever is already coded goes to the file now rather than all at the end.
    while (!engine.out.empty() && engine.out.front()->IsCoded()) {
        WriteOldestChunk();
    }
    return m_error;
}

HRESULT WmaFileEncoder::WriteOldestChunk()
{
    Engine& engine = *m_engine;
    std::shared_ptr<WmaChunk> chunk = std::move(engine.out.front());
    engine.out.pop_front();
    const HRESULT coded = chunk->Wait();
    engine.spare.push_back(std::move(chunk->Pcm()));
    if (FAILED(coded)) {
        engine.codingFailed = true;
        return Fail(coded);
    }
    if (engine.codingFailed) {
        return m_error;
    }
    return WritePackets(chunk->TakePackets());
}

HRESULT WmaFileEncoder::WritePackets(std::vector<PacketHandle> packets)
{
    Engine& engine = *m_engine;
    const AVRational coded{1, engine.pcm.sampleRate};
    for (PacketHandle& packet : packets) {
        // Packets follow on from each other from the first to the last, the two lead packets
        // included, so a reader that plays the lead frames (GStreamer's decoder does) gets
        // buffers whose times follow on too and cuts no sound; readers that drop them start two
        // frames in, and so seek and jump to chapters two frames early. Stamping the lead
        // packets at the first sound's time 0 makes every seek exact in FFmpeg's readers, but
        // GStreamer's sink then sees 93 ms of overlap and resyncs by dropping 93 ms of sound
        // about a second in: that is the stamping to return to once its decoder drops the
        // warm-up frames itself (and the stated length is then the sound's alone).
        packet->pts = packet->dts =
            av_rescale_q(engine.packetsWritten * engine.frameSize, coded, engine.stream->time_base);
        packet->duration = av_rescale_q(packet->duration, coded, engine.stream->time_base);
        packet->stream_index = engine.stream->index;
        if (HRESULT hr = Mux(*packet); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT WmaFileEncoder::Mux(AVPacket& packet)
{
    Engine& engine = *m_engine;
    const int result = av_interleaved_write_frame(engine.format.get(), &packet);
    ++engine.packetsWritten;
    if (engine.WriteError() < 0) {
        return Fail(FfmpegResult(engine.WriteError()));
    }
    if (result < 0) {
        return Fail(FfmpegResult(result));
    }
    return S_OK;
}

std::int64_t WmaFileEncoder::SoundFrames() const
{
    const Engine& engine = *m_engine;
    // After a coding failure the file ends early, so its sound may be shorter than what was taken.
    const std::int64_t whole = (engine.packetsWritten - kPacketsWithoutOwnSound) * engine.frameSize;
    return std::clamp<std::int64_t>(whole, 0, static_cast<std::int64_t>(m_framesWritten));
}

HRESULT WmaFileEncoder::Fail(HRESULT error)
{
    if (SUCCEEDED(m_error)) {
        m_error = error;
    }
    return m_error;
}

HRESULT WmaFileEncoder::Finish()
{
    if (m_finished) {
        return m_finishResult;
    }
    m_finished = true;
    Engine& engine = *m_engine;
    if (!engine.headerWritten) {
        return m_finishResult = m_error;
    }
    // After a failure the rest is still tried: what was taken before it stays a readable file
    // whenever the disk lets the trailer through. Fail keeps the first error.
    if (engine.coder) {
        if (HRESULT hr = engine.coder->Finish(); FAILED(hr)) {
            Fail(hr);
        }
        WritePackets(engine.coder->TakePackets());
    } else {
        SubmitChunk(WmaChunk::Ending::Last);
        while (!engine.out.empty()) {
            WriteOldestChunk();
        }
        engine.pool.reset();
    }
    const std::int64_t soundFrames = SoundFrames();
    const std::string soundLength = SoundLengthText(av_rescale(soundFrames, kUnitsPerSecond, engine.pcm.sampleRate));
    // The fault point stands for a trailer the disk did not take.
    int result = 0;
    if (av_dict_set(&engine.format->metadata, kWmaSoundLengthTag, soundLength.c_str(), 0) < 0) {
        Fail(E_OUTOFMEMORY);
    }
    if (const HRESULT fault = FaultPoints::Hit("WmaFileEncoder::Finish"); FAILED(fault)) {
        Fail(fault);
        result = AVERROR(EIO);
    } else {
        result = av_write_trailer(engine.format.get());
    }
    if (result >= 0 && engine.WriteError() < 0) {
        result = engine.WriteError();
    }
    const int closed = avio_closep(&engine.format->pb);
    if (result >= 0) {
        result = closed;
    }
    HRESULT completed = S_OK;
    if (result >= 0) {
        const std::int64_t warmUp =
            av_rescale(kWarmUpFrames * engine.frameSize, kUnitsPerSecond, engine.pcm.sampleRate);
        const auto toUnits = [&](std::int64_t frames) {
            return av_rescale(frames, kUnitsPerSecond, engine.pcm.sampleRate);
        };
        // The packets' times are whole milliseconds, so a reader that places each decoded frame
        // at its packet's time (GStreamer's) may put the last sound up to half a millisecond
        // late, and it cuts at the stated length: that rounds up past the half millisecond.
        constexpr std::int64_t kUnitsPerMillisecond = kUnitsPerSecond / 1000;
        const std::int64_t end = toUnits(soundFrames + kLeadFrames * engine.frameSize) + kUnitsPerMillisecond / 2;
        const std::int64_t stated = (end + kUnitsPerMillisecond - 1) / kUnitsPerMillisecond * kUnitsPerMillisecond;
        completed = AsfFileCompletion::Complete(m_path, {stated, toUnits(soundFrames)}, warmUp);
    }
    m_finishResult = FAILED(m_error) ? m_error
        : result < 0                 ? FfmpegResult(result)
        : FAILED(completed)          ? completed
                                     : S_OK;
    return m_finishResult;
}
