/*
 * Builds and runs libswresample conversions for the media library. Each of the four factories
 * turns its input into an AVChannelLayout and calls Create. For outputs other than planar float,
 * Create works out its own stereo or mono mix matrix and installs it, and adds a PeakLimiter when
 * that matrix could pass full scale. With a limiter, the context mixes into interleaved float held
 * in m_mixed, and Convert limits those frames before StoreLimited writes the caller's integer
 * samples. Without one, swr_convert writes straight into the caller's buffers.
 */
#include "platform/media/ffmpeg/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

AVSampleFormat SampleFormatOf(const PcmFormat& format)
{
    // Every depth other than 8 is taken as signed 16-bit; 8-bit PCM is unsigned.
    return format.bitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
}

// Owns a channel layout for the length of a set-up.
struct ScopedLayout {
    AVChannelLayout layout{};
    // Runs on every return path, including early ones, so a layout copied with a custom channel
    // map is released.
    ~ScopedLayout() { av_channel_layout_uninit(&layout); }
};

// The level at which the centre, the surrounds and the LFE join each front side: -3 dB, the
// level a centre speaker's sound has in each side of a stereo mix of the same material.
constexpr double kSideShare = M_SQRT1_2;

// The library builds a mixing matrix in a square of its most channels, whatever the layouts,
// and scales the whole square in place: the matrix it is given has to hold all of it.
constexpr int kLibraryChannels = 64;

// The weights of each input channel in each of `outputChannels` (1 or 2) outputs;
// matrix[input + inputChannels * output]. Empty when the layout cannot be mixed.
std::vector<double> MixMatrix(const AVChannelLayout& input, int outputChannels)
{
    const int inputChannels = input.nb_channels;
    // The square is read back row by row with 64 columns per row, so wider inputs cannot be
    // handled; zero channels leaves nothing to mix.
    if (inputChannels < 1 || inputChannels > kLibraryChannels) {
        return {};
    }
    std::vector<double> stereo(static_cast<std::size_t>(inputChannels) * 2);
    if (inputChannels == 1) {
        // Mono goes at weight 1 to each side: matrix[0] is left and matrix[1] is right, since
        // inputChannels is 1.
        stereo = {1.0, 1.0};
    } else {
        ScopedLayout output;
        // The default two-channel layout is the stereo pair that the matrix is built for.
        av_channel_layout_default(&output.layout, 2);
        std::vector<double> square(static_cast<std::size_t>(kLibraryChannels) * kLibraryChannels);
        // The LFE level is given per side already: the library halves its power over the two.
        if (swr_build_matrix2(&input, &output.layout, kSideShare, kSideShare, 1.0, INT_MAX, 1.0, square.data(),
                              kLibraryChannels, AV_MATRIX_ENCODING_NONE, nullptr) < 0) {
            return {};
        }
        for (std::ptrdiff_t side = 0; side < 2; ++side) {
            // Row `side` of the square has stride 64 and lands in row `side` of `stereo` with
            // stride inputChannels. With 6 inputs, square[0..5] becomes stereo[0..5] and
            // square[64..69] becomes stereo[6..11].
            std::copy_n(square.begin() + side * kLibraryChannels, inputChannels, stereo.begin() + side * inputChannels);
        }
    }
    if (outputChannels == 2) {
        return stereo;
    }
    std::vector<double> mono(static_cast<std::size_t>(inputChannels));
    for (int channel = 0; channel < inputChannels; ++channel) {
        // Mono weight is the mean of the two sides. For a mono input, {1, 1} gives 1.0, so the
        // level is unchanged.
        mono[channel] = (stereo[channel] + stereo[channel + inputChannels]) / 2.0;
    }
    return mono;
}

// Whether a full-scale input could add up past full scale in some output.
bool CanPassFullScale(const std::vector<double>& matrix, int inputChannels)
{
    // Each row is one output. The sum of its absolute weights is the most that full-scale inputs
    // could add up to there. Weights 1.0 and 0.707 sum to 1.707, so the check returns true. A mono
    // input's rows sum to exactly 1, and the 1e-9 margin keeps rounding in the weights from
    // counting as an overshoot.
    for (std::size_t row = 0; row < matrix.size(); row += static_cast<std::size_t>(inputChannels)) {
        double sum = 0.0;
        for (int channel = 0; channel < inputChannels; ++channel) {
            sum += std::fabs(matrix[row + channel]);
        }
        if (sum > 1.0 + 1e-9) {
            return true;
        }
    }
    return false;
}

} // namespace

Resampler::~Resampler() = default;

std::unique_ptr<Resampler> Resampler::Create(const AVChannelLayout& input, int inputSampleFormat, int inputRate,
                                             int outputChannels, int outputSampleFormat, int outputRate)
{
    std::unique_ptr<Resampler> resampler(new Resampler);
    // Planar float output gets no matrix and no limiter, so libswresample's own channel mapping
    // applies.
    const bool keepsLayout = outputSampleFormat == AV_SAMPLE_FMT_FLTP;
    std::vector<double> matrix;
    if (!keepsLayout) {
        matrix = MixMatrix(input, outputChannels);
        if (matrix.empty()) {
            return nullptr;
        }
        if (CanPassFullScale(matrix, input.nb_channels)) {
            // Built for the output channels and rate, because it runs on the mixed output frames.
            resampler->m_limiter.emplace(outputChannels, outputRate);
        }
    }
    // With a limiter, the context writes interleaved float instead of the requested format;
    // StoreLimited converts it afterwards.
    const int mixedFormat = resampler->m_limiter ? AV_SAMPLE_FMT_FLT : outputSampleFormat;
    ScopedLayout output;
    av_channel_layout_default(&output.layout, outputChannels);
    SwrContext* raw = nullptr;
    // The layouts are only read; this FFmpeg's signature just lacks the const.
    int result = swr_alloc_set_opts2(&raw, &output.layout, static_cast<AVSampleFormat>(mixedFormat), outputRate,
                                     const_cast<AVChannelLayout*>(&input),
                                     static_cast<AVSampleFormat>(inputSampleFormat), inputRate, 0, nullptr);
    // The handle takes `raw` before any result is checked, so whatever was allocated is freed with
    // `resampler` on the nullptr returns below.
    resampler->m_context.reset(raw);
    if (result >= 0 && !matrix.empty()) {
        // The matrix has to be set after allocation and before swr_init. Its stride is the input
        // channel count, matching matrix[input + inputChannels * output].
        result = swr_set_matrix(raw, matrix.data(), input.nb_channels);
    }
    if (result < 0 || swr_init(raw) < 0) {
        return nullptr;
    }
    // Recorded only after a successful init; Takes compares frames against these values.
    resampler->m_inputRate = inputRate;
    resampler->m_inputSampleFormat = inputSampleFormat;
    resampler->m_inputChannels = input.nb_channels;
    resampler->m_outputChannels = outputChannels;
    resampler->m_outputSampleFormat = outputSampleFormat;
    return resampler;
}

std::unique_ptr<Resampler> Resampler::FromFrame(const AVFrame& frame, const PcmFormat& output)
{
    ScopedLayout input;
    // An unspecified order carries only a count, so the default layout for that count stands in
    // for it.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&input.layout, frame.ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&input.layout, &frame.ch_layout) < 0) {
        return nullptr;
    }
    return Create(input.layout, frame.format, frame.sample_rate, output.channels, SampleFormatOf(output),
                  output.sampleRate);
}

std::unique_ptr<Resampler> Resampler::BetweenPcm(const PcmFormat& input, const PcmFormat& output)
{
    ScopedLayout inputLayout;
    av_channel_layout_default(&inputLayout.layout, input.channels);
    return Create(inputLayout.layout, SampleFormatOf(input), input.sampleRate, output.channels, SampleFormatOf(output),
                  output.sampleRate);
}

std::unique_ptr<Resampler> Resampler::ToPlanarFloat(const PcmFormat& input)
{
    ScopedLayout inputLayout;
    av_channel_layout_default(&inputLayout.layout, input.channels);
    // Output has the same rate and channels as the input, and planar float means no matrix and no
    // limiter.
    return Create(inputLayout.layout, SampleFormatOf(input), input.sampleRate, input.channels, AV_SAMPLE_FMT_FLTP,
                  input.sampleRate);
}

std::unique_ptr<Resampler> Resampler::ToCoder(const PcmFormat& input, int coderSampleFormat, int coderRate)
{
    ScopedLayout inputLayout;
    av_channel_layout_default(&inputLayout.layout, input.channels);
    return Create(inputLayout.layout, SampleFormatOf(input), input.sampleRate, input.channels, coderSampleFormat,
                  coderRate);
}

bool Resampler::Takes(const AVFrame& frame) const
{
    // Only the channel count is compared, so a frame with the same count but another layout
    // passes.
    return frame.sample_rate == m_inputRate && frame.format == m_inputSampleFormat &&
        frame.ch_layout.nb_channels == m_inputChannels;
}

int Resampler::OutputRoom(int inputFrames) const
{
    return swr_get_out_samples(m_context.get(), inputFrames);
}

int Resampler::Convert(std::uint8_t* const* output, int outputFrames, const std::uint8_t* const* input, int inputFrames)
{
    if (!m_limiter) {
        return swr_convert(m_context.get(), const_cast<std::uint8_t**>(output), outputFrames,
                           const_cast<const std::uint8_t**>(input), inputFrames);
    }
    // One interleaved float per channel per output frame. For example, 1024 stereo frames need
    // 2048 floats. The buffer keeps its size between calls, and a negative outputFrames gives an
    // empty buffer.
    m_mixed.resize(static_cast<std::size_t>(std::max(outputFrames, 0)) * m_outputChannels);
    // Interleaved float uses a single plane, so one pointer covers all channels.
    auto* mixed = reinterpret_cast<std::uint8_t*>(m_mixed.data());
    const int frames =
        swr_convert(m_context.get(), &mixed, outputFrames, const_cast<const std::uint8_t**>(input), inputFrames);
    // Zero frames or an error skips the limiter. Its gain carries over between calls, so a dip
    // continues into the next buffer.
    if (frames > 0) {
        m_limiter->Process(m_mixed.data(), frames);
        // The output is interleaved integer, so only the first plane is written.
        StoreLimited(output[0], frames);
    }
    return frames;
}

void Resampler::StoreLimited(std::uint8_t* output, int frames) const
{
    const std::size_t count = static_cast<std::size_t>(frames) * m_outputChannels;
    if (m_outputSampleFormat == AV_SAMPLE_FMT_U8) {
        for (std::size_t i = 0; i < count; ++i) {
            // A value of -1.0 gives 0 and 0.0 gives 128. kCeiling times 128 rounds to 128, which
            // gives 256 before the clamp brings it to 255.
            output[i] = static_cast<std::uint8_t>(std::clamp(std::lrint(m_mixed[i] * 128.0f) + 128, 0L, 255L));
        }
        return;
    }
    auto* samples = reinterpret_cast<std::int16_t*>(output);
    for (std::size_t i = 0; i < count; ++i) {
        // kCeiling times 32768 is exactly 32767 and -1.0 gives -32768, so the clamp only catches
        // values outside that range.
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lrint(m_mixed[i] * 32768.0f), -32768L, 32767L));
    }
}
