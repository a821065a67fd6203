#include "platform/media/ffmpeg/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

AVSampleFormat SampleFormatOf(const PcmFormat& format)
{
    return format.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
}

// Owns a channel layout for the length of a set-up.
struct ScopedLayout {
    AVChannelLayout layout{};
    ~ScopedLayout() { av_channel_layout_uninit(&layout); }
};

} // namespace

Resampler::~Resampler() = default;

std::unique_ptr<Resampler> Resampler::Create(const AVChannelLayout& input, int inputSampleFormat, int inputRate,
                                             int outputChannels, int outputSampleFormat, int outputRate,
                                             MonoToStereo mono)
{
    ScopedLayout output;
    av_channel_layout_default(&output.layout, outputChannels);
    SwrContext* raw = nullptr;
    // The layouts are only read; this FFmpeg's signature just lacks the const.
    int result = swr_alloc_set_opts2(&raw, &output.layout, static_cast<AVSampleFormat>(outputSampleFormat), outputRate,
                                     const_cast<AVChannelLayout*>(&input), static_cast<AVSampleFormat>(inputSampleFormat), inputRate, 0, nullptr);
    std::unique_ptr<Resampler> resampler(new Resampler);
    resampler->m_context.reset(raw);
    if (result >= 0 && mono == MonoToStereo::BothSidesFull && input.nb_channels == 1 && outputChannels == 2) {
        // The default centre mix would lower a mono source by 3 dB on each side.
        constexpr double kBothSides[] = {1.0, 1.0};
        result = swr_set_matrix(raw, kBothSides, 1);
    }
    if (result < 0 || swr_init(raw) < 0) {
        return nullptr;
    }
    resampler->m_inputRate = inputRate;
    resampler->m_inputSampleFormat = inputSampleFormat;
    resampler->m_inputChannels = input.nb_channels;
    return resampler;
}

std::unique_ptr<Resampler> Resampler::FromFrame(const AVFrame& frame, const PcmFormat& output)
{
    ScopedLayout input;
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&input.layout, frame.ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&input.layout, &frame.ch_layout) < 0) {
        return nullptr;
    }
    return Create(input.layout, frame.format, frame.sample_rate, output.channels, SampleFormatOf(output),
                  output.sampleRate, MonoToStereo::CentreMix);
}

std::unique_ptr<Resampler> Resampler::BetweenPcm(const PcmFormat& input, const PcmFormat& output)
{
    ScopedLayout inputLayout;
    av_channel_layout_default(&inputLayout.layout, input.channels);
    return Create(inputLayout.layout, SampleFormatOf(input), input.sampleRate, output.channels, SampleFormatOf(output),
                  output.sampleRate, MonoToStereo::BothSidesFull);
}

std::unique_ptr<Resampler> Resampler::ToPlanarFloat(const PcmFormat& input)
{
    ScopedLayout inputLayout;
    av_channel_layout_default(&inputLayout.layout, input.channels);
    return Create(inputLayout.layout, SampleFormatOf(input), input.sampleRate, input.channels, AV_SAMPLE_FMT_FLTP,
                  input.sampleRate, MonoToStereo::CentreMix);
}

bool Resampler::Takes(const AVFrame& frame) const
{
    return frame.sample_rate == m_inputRate && frame.format == m_inputSampleFormat &&
           frame.ch_layout.nb_channels == m_inputChannels;
}

int Resampler::OutputRoom(int inputFrames) const
{
    return swr_get_out_samples(m_context.get(), inputFrames);
}

int Resampler::Convert(std::uint8_t* const* output, int outputFrames, const std::uint8_t* const* input, int inputFrames)
{
    return swr_convert(m_context.get(), const_cast<std::uint8_t**>(output), outputFrames,
                       const_cast<const std::uint8_t**>(input), inputFrames);
}
