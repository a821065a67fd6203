#include "platform/media/encode/WmaFileEncoder.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/media/ffmpeg/Resampler.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/PosixError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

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
    {8'000, 32'000, 32'000},   {11'025, 32'000, 32'000}, {16'000, 32'000, 48'000},  {22'050, 32'000, 64'000},
    {32'000, 48'000, 96'000},  {44'100, 64'000, 128'000}, {48'000, 64'000, 128'000},
};

constexpr DWORD kMinimumRate = 8'000;
constexpr DWORD kMaximumRate = 48'000;

// FFmpeg reports a failed system call as the negated errno, which the platform's one map
// names; the rest are FFmpeg's own and mean the coding failed.
HRESULT ResultOf(int error)
{
    constexpr int kLargestErrno = 4095;
    if (error == AVERROR(ENOMEM)) {
        return E_OUTOFMEMORY;
    }
    // The encoder only ever creates its file, so a name not found is a folder not found.
    if (error == AVERROR(ENOENT)) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    if (error < 0 && -error <= kLargestErrno) {
        return HRESULT_FROM_WIN32(Win32ErrorFromErrno(-error));
    }
    return E_FAIL;
}

} // namespace

struct WmaFileEncoder::Engine {
    MuxerHandle format;
    CodecContextHandle codec;
    std::unique_ptr<Resampler> converter;
    FrameHandle frame;
    PacketHandle packet;
    AVStream* stream = nullptr; // owned by format
    int frameSize = 0;
    // Samples already converted into `frame`.
    int pending = 0;
    std::int64_t nextPts = 0;
    bool headerWritten = false;

    // The muxer's write error, which buffered output reports late.
    int WriteError() const { return format->pb ? format->pb->error : 0; }
};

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

WmaFileEncoder::WmaFileEncoder() : m_engine(std::make_unique<Engine>()) {}

WmaFileEncoder::~WmaFileEncoder()
{
    Finish();
}

std::unique_ptr<WmaFileEncoder> WmaFileEncoder::Create(const std::string& path, DWORD samplesPerSecond, WORD channels,
                                                       WORD bitsPerSample, HRESULT* error)
{
    std::unique_ptr<WmaFileEncoder> encoder(new WmaFileEncoder());
    const HRESULT hr = encoder->Open(path, samplesPerSecond, channels, bitsPerSample);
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

HRESULT WmaFileEncoder::Open(const std::string& path, DWORD samplesPerSecond, WORD channels, WORD bitsPerSample)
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
    m_bitRate = BitRateFor(samplesPerSecond, channels);
    const int rate = static_cast<int>(samplesPerSecond);

    const AVCodec* coder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    const AVOutputFormat* container = av_guess_format("asf", nullptr, nullptr);
    if (!coder || !container) {
        return REGDB_E_CLASSNOTREG;
    }
    engine.codec.reset(avcodec_alloc_context3(coder));
    engine.frame.reset(av_frame_alloc());
    engine.packet.reset(av_packet_alloc());
    if (!engine.codec || !engine.frame || !engine.packet) {
        return E_OUTOFMEMORY;
    }
    AVCodecContext& codec = *engine.codec;
    codec.sample_rate = rate;
    codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec.bit_rate = m_bitRate;
    codec.time_base = AVRational{1, rate};
    av_channel_layout_default(&codec.ch_layout, channels);
    // Same input, same bytes: no version strings or other varying data in the file.
    codec.flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int result = avcodec_open2(&codec, coder, nullptr); result < 0) {
        return result == AVERROR(EINVAL) ? VFW_E_TYPE_NOT_ACCEPTED : ResultOf(result);
    }
    engine.frameSize = codec.frame_size;

    engine.converter = Resampler::ToPlanarFloat(PcmFormat{rate, channels, bitsPerSample});
    if (!engine.converter) {
        return E_OUTOFMEMORY;
    }

    AVFrame& frame = *engine.frame;
    frame.format = AV_SAMPLE_FMT_FLTP;
    frame.sample_rate = rate;
    frame.nb_samples = engine.frameSize;
    if (av_channel_layout_copy(&frame.ch_layout, &codec.ch_layout) < 0 || av_frame_get_buffer(&frame, 0) < 0) {
        return E_OUTOFMEMORY;
    }

    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, container, nullptr, nullptr) < 0) {
        return E_OUTOFMEMORY;
    }
    engine.format.reset(format);
    format->flags |= AVFMT_FLAG_BITEXACT;
    engine.stream = avformat_new_stream(format, nullptr);
    if (!engine.stream || avcodec_parameters_from_context(engine.stream->codecpar, &codec) < 0) {
        return E_OUTOFMEMORY;
    }
    engine.stream->time_base = codec.time_base;
    // The file protocol by name, so a colon in the path is never read as another protocol.
    if (int result = avio_open(&format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE); result < 0) {
        format->pb = nullptr;
        return ResultOf(result);
    }
    if (int result = avformat_write_header(format, nullptr); result < 0) {
        return ResultOf(engine.WriteError() < 0 ? engine.WriteError() : result);
    }
    engine.headerWritten = true;
    avio_flush(format->pb);
    if (engine.WriteError() < 0) {
        return ResultOf(engine.WriteError());
    }

    // Decoders drop the first frame of the stream; this silent one is what they drop.
    av_samples_set_silence(frame.data, 0, engine.frameSize, channels, AV_SAMPLE_FMT_FLTP);
    engine.pending = engine.frameSize;
    return SendPending();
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
    if (m_carryBytes > 0) {
        const std::size_t take = std::min(bytes, m_blockAlign - m_carryBytes);
        std::memcpy(m_carry + m_carryBytes, pcm, take);
        m_carryBytes += take;
        pcm += take;
        bytes -= take;
        if (m_carryBytes < m_blockAlign) {
            return S_OK;
        }
        m_carryBytes = 0;
        if (HRESULT hr = Convert(m_carry, 1); FAILED(hr)) {
            return hr;
        }
    }
    const std::size_t frames = bytes / m_blockAlign;
    if (HRESULT hr = Convert(pcm, frames); FAILED(hr)) {
        return hr;
    }
    m_carryBytes = bytes - frames * m_blockAlign;
    std::memcpy(m_carry, pcm + frames * m_blockAlign, m_carryBytes);
    return S_OK;
}

HRESULT WmaFileEncoder::Convert(const BYTE* pcm, std::size_t frames)
{
    Engine& engine = *m_engine;
    AVFrame& frame = *engine.frame;
    while (frames > 0) {
        if (engine.pending == 0) {
            frame.nb_samples = engine.frameSize;
            if (av_frame_make_writable(&frame) < 0) {
                return Fail(E_OUTOFMEMORY);
            }
        }
        const int count = static_cast<int>(std::min<std::size_t>(frames, engine.frameSize - engine.pending));
        std::uint8_t* out[2] = {};
        for (int channel = 0; channel < frame.ch_layout.nb_channels; ++channel) {
            out[channel] = frame.extended_data[channel] + engine.pending * sizeof(float);
        }
        const std::uint8_t* in[1] = {pcm};
        // Without a rate change nothing stays inside the converter: all `count` come out.
        if (engine.converter->Convert(out, count, in, count) != count) {
            return Fail(E_FAIL);
        }
        engine.pending += count;
        m_framesWritten += static_cast<std::uint64_t>(count);
        pcm += static_cast<std::size_t>(count) * m_blockAlign;
        frames -= static_cast<std::size_t>(count);
        if (engine.pending == engine.frameSize) {
            if (HRESULT hr = SendPending(); FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

HRESULT WmaFileEncoder::SendPending()
{
    Engine& engine = *m_engine;
    AVFrame& frame = *engine.frame;
    frame.nb_samples = engine.pending;
    frame.pts = engine.nextPts;
    engine.nextPts += engine.pending;
    engine.pending = 0;
    if (int result = avcodec_send_frame(engine.codec.get(), &frame); result < 0) {
        return Fail(ResultOf(result));
    }
    return WritePackets();
}

HRESULT WmaFileEncoder::Flush()
{
    if (int result = avcodec_send_frame(m_engine->codec.get(), nullptr); result < 0) {
        return Fail(ResultOf(result));
    }
    return WritePackets();
}

HRESULT WmaFileEncoder::WritePackets()
{
    Engine& engine = *m_engine;
    AVPacket& packet = *engine.packet;
    int result = 0;
    while ((result = avcodec_receive_packet(engine.codec.get(), &packet)) >= 0) {
        av_packet_rescale_ts(&packet, engine.codec->time_base, engine.stream->time_base);
        packet.stream_index = engine.stream->index;
        result = av_interleaved_write_frame(engine.format.get(), &packet);
        av_packet_unref(&packet);
        if (engine.WriteError() < 0) {
            return Fail(ResultOf(engine.WriteError()));
        }
        if (result < 0) {
            return Fail(ResultOf(result));
        }
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        return Fail(ResultOf(result));
    }
    return S_OK;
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
    if (engine.pending > 0) {
        SendPending();
    }
    Flush();
    int result = av_write_trailer(engine.format.get());
    if (result >= 0 && engine.WriteError() < 0) {
        result = engine.WriteError();
    }
    const int closed = avio_closep(&engine.format->pb);
    if (result >= 0) {
        result = closed;
    }
    m_finishResult = FAILED(m_error) ? m_error : result < 0 ? ResultOf(result) : S_OK;
    return m_finishResult;
}
