/*
 * Wraps one FFmpeg wmav2 encoder context plus a converter to planar float. Open sets up the
 * context, the converter and one reusable frame. Take, SendSilence and Finish fill that frame and
 * send it whenever it is full. SendPending stamps each frame and drains the packets the coder has
 * ready into m_packets, where they wait until TakePackets hands them over. Finish must come last,
 * because it flushes the coder.
 */
#include "platform/media/encode/WmaFrameCoder.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/encode/FfmpegResult.h"
#include "platform/media/ffmpeg/Resampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cerrno>
#include <utility>

std::unique_ptr<WmaFrameCoder> WmaFrameCoder::Create(const PcmFormat& format, DWORD bitRate, HRESULT* error)
{
    // The coder is handed back only when Open succeeds. The error pointer may be null when the
    // caller does not need the code.
    std::unique_ptr<WmaFrameCoder> coder(new WmaFrameCoder());
    const HRESULT hr = coder->Open(format, bitRate);
    if (error) {
        *error = hr;
    }
    return SUCCEEDED(hr) ? std::move(coder) : nullptr;
}

WmaFrameCoder::~WmaFrameCoder() = default;

HRESULT WmaFrameCoder::Open(const PcmFormat& format, DWORD bitRate)
{
    const AVCodec* coder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!coder) {
        return REGDB_E_CLASSNOTREG;
    }
    m_codec.reset(avcodec_alloc_context3(coder));
    m_frame.reset(av_frame_alloc());
    if (!m_codec || !m_frame) {
        return E_OUTOFMEMORY;
    }
    m_blockAlign = format.BytesPerFrame();
    AVCodecContext& codec = *m_codec;
    codec.sample_rate = format.sampleRate;
    codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec.bit_rate = bitRate;
    codec.time_base = AVRational{1, format.sampleRate};
    av_channel_layout_default(&codec.ch_layout, format.channels);
    // Same input, same bytes: no version strings or other varying data in the file.
    codec.flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int result = avcodec_open2(&codec, coder, nullptr); result < 0) {
        // An invalid-argument refusal from the coder, such as an unsupported rate, channel count
        // or bit rate, is reported as a format not taken. Every other error is converted by
        // FfmpegResult.
        return result == AVERROR(EINVAL) ? VFW_E_TYPE_NOT_ACCEPTED : FfmpegResult(result);
    }
    // frame_size is filled in only by avcodec_open2, so it must be read after the open succeeds.
    m_frameSize = codec.frame_size;

    m_converter = Resampler::ToPlanarFloat(format);
    if (!m_converter) {
        return E_OUTOFMEMORY;
    }
    AVFrame& frame = *m_frame;
    frame.format = AV_SAMPLE_FMT_FLTP;
    frame.sample_rate = format.sampleRate;
    frame.nb_samples = m_frameSize;
    if (av_channel_layout_copy(&frame.ch_layout, &codec.ch_layout) < 0 || av_frame_get_buffer(&frame, 0) < 0) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT WmaFrameCoder::CopyParameters(AVCodecParameters* parameters) const
{
    return avcodec_parameters_from_context(parameters, m_codec.get()) < 0 ? E_OUTOFMEMORY : S_OK;
}

HRESULT WmaFrameCoder::SendSilence()
{
    AVFrame& frame = *m_frame;
    frame.nb_samples = m_frameSize;
    // The coder may still hold a reference to the buffers of the frame sent before.
    // av_frame_make_writable copies them if they are shared, so the earlier frame is not
    // overwritten.
    if (av_frame_make_writable(&frame) < 0) {
        return E_OUTOFMEMORY;
    }
    av_samples_set_silence(frame.extended_data, 0, m_frameSize, frame.ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
    // The whole frame is silence, so SendPending sends all of it and advances the time stamp by
    // one full coder frame.
    m_pending = m_frameSize;
    return SendPending();
}

HRESULT WmaFrameCoder::Take(const BYTE* pcm, std::size_t frames)
{
    AVFrame& frame = *m_frame;
    while (frames > 0) {
        // The frame is made writable only when a new coder frame begins. A partly filled frame
        // already holds converted samples that must be kept.
        if (m_pending == 0) {
            frame.nb_samples = m_frameSize;
            if (av_frame_make_writable(&frame) < 0) {
                return E_OUTOFMEMORY;
            }
        }
        // With a frame size of 2048, 1500 samples pending and 1000 frames given, 548 frames
        // complete the coder frame and are sent. The other 452 start the next frame.
        const int count = static_cast<int>(std::min<std::size_t>(frames, m_frameSize - m_pending));
        std::uint8_t* out[2] = {};
        for (int channel = 0; channel < frame.ch_layout.nb_channels; ++channel) {
            // Each channel plane is written after the samples already pending. The array has room
            // for the one or two channels the encoder takes.
            out[channel] = frame.extended_data[channel] + m_pending * sizeof(float);
        }
        const std::uint8_t* in[1] = {pcm};
        // Without a rate change nothing stays inside the converter: all `count` come out.
        if (m_converter->Convert(out, count, in, count) != count) {
            return E_FAIL;
        }
        m_pending += count;
        pcm += static_cast<std::size_t>(count) * m_blockAlign;
        frames -= static_cast<std::size_t>(count);
        if (m_pending == m_frameSize) {
            if (HRESULT hr = SendPending(); FAILED(hr)) {
                return hr;
            }
        }
    }
    return S_OK;
}

HRESULT WmaFrameCoder::SendPending()
{
    AVFrame& frame = *m_frame;
    frame.nb_samples = m_pending;
    // The time base is one sample frame, so stamps count samples. For example, after StartAt(4096)
    // with 2048-sample frames, the stamps run 4096, 6144, and so on.
    frame.pts = m_nextPts;
    m_nextPts += m_pending;
    m_pending = 0;
    if (int result = avcodec_send_frame(m_codec.get(), &frame); result < 0) {
        return FfmpegResult(result);
    }
    return ReceivePackets();
}

HRESULT WmaFrameCoder::Finish()
{
    if (m_pending > 0) {
        AVFrame& frame = *m_frame;
        // The unfilled tail is silenced. With 300 of 2048 samples pending, samples 300 to 2047
        // become silence and the full frame is sent.
        av_samples_set_silence(frame.extended_data, m_pending, m_frameSize - m_pending, frame.ch_layout.nb_channels,
                               AV_SAMPLE_FMT_FLTP);
        m_pending = m_frameSize;
        if (HRESULT hr = SendPending(); FAILED(hr)) {
            return hr;
        }
    }
    // A decoder completes a frame only with the next one's overlap: without this one the last
    // sound is never finished, or not played at all.
    if (HRESULT hr = SendSilence(); FAILED(hr)) {
        return hr;
    }
    // A null frame flushes the coder. AVERROR_EOF, returned when the coder was already flushed, is
    // not treated as a failure.
    if (int result = avcodec_send_frame(m_codec.get(), nullptr); result < 0 && result != AVERROR_EOF) {
        return FfmpegResult(result);
    }
    return ReceivePackets();
}

HRESULT WmaFrameCoder::ReceivePackets()
{
    for (;;) {
        // A fresh packet is allocated on each pass, because every received packet is kept in
        // m_packets.
        PacketHandle packet(av_packet_alloc());
        if (!packet) {
            return E_OUTOFMEMORY;
        }
        const int result = avcodec_receive_packet(m_codec.get(), packet.get());
        // EAGAIN means the coder needs more input, and EOF means a flushed coder is empty. Both
        // end the drain without error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return S_OK;
        }
        if (result < 0) {
            return FfmpegResult(result);
        }
        m_packets.push_back(std::move(packet));
    }
}

std::vector<PacketHandle> WmaFrameCoder::TakePackets()
{
    // The member is left empty, so the next call returns only packets coded after this one.
    return std::exchange(m_packets, {});
}
