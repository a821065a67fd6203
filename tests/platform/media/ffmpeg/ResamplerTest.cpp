#include "platform/media/ffmpeg/Resampler.h"

#include "tests/support/GoertzelPower.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 2;
constexpr double kTone = 441.0;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// Planar float frames in `layout` with a sine of `amplitude` on the channels in `loud`.
Frame ToneFrame(const char* layout, const std::vector<AVChannel>& loud, float amplitude)
{
    Frame frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = kRate;
    frame->nb_samples = kFrames;
    EXPECT_EQ(av_channel_layout_from_string(&frame->ch_layout, layout), 0) << layout;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int channel = 0; channel < frame->ch_layout.nb_channels; ++channel) {
        const AVChannel which = av_channel_layout_channel_from_index(&frame->ch_layout, channel);
        const bool isLoud = std::find(loud.begin(), loud.end(), which) != loud.end();
        auto* samples = reinterpret_cast<float*>(frame->extended_data[channel]);
        for (int i = 0; i < kFrames; ++i) {
            samples[i] = isLoud ? amplitude * static_cast<float>(std::sin(2.0 * M_PI * kTone * i / kRate)) : 0.0f;
        }
    }
    return frame;
}

// The frame through FromFrame into 16-bit PCM of `channels` at the same rate.
std::vector<std::int16_t> Convert(const AVFrame& frame, int channels)
{
    auto resampler = Resampler::FromFrame(frame, PcmFormat{kRate, channels, 16});
    EXPECT_TRUE(resampler);
    if (!resampler) {
        return {};
    }
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(resampler->OutputRoom(kFrames)) * channels);
    auto* target = reinterpret_cast<std::uint8_t*>(pcm.data());
    const int converted = resampler->Convert(&target, kFrames, frame.extended_data, kFrames);
    EXPECT_EQ(converted, kFrames);
    pcm.resize(static_cast<std::size_t>(std::max(converted, 0)) * channels);
    return pcm;
}

// Power of `frequency` on `channel` against that of the input amplitude, in dB.
double LevelDb(const std::vector<std::int16_t>& pcm, int channels, int channel, double amplitude,
               double frequency = kTone, std::size_t skip = 0)
{
    const std::size_t frames = pcm.size() / channels - skip;
    const double power = GoertzelPower(frames, kRate, frequency,
                                       [&](std::size_t i) { return pcm[(skip + i) * channels + channel] / 32768.0; }) /
        (static_cast<double>(frames) * frames);
    return 10.0 * std::log10(std::max(power, 1e-20) / (amplitude * amplitude / 4.0));
}

struct LayoutCase {
    const char* layout;
    std::vector<AVChannel> loud;
    double leftDb; // expected level on the left against the input, or -100 for silence
    double rightDb;
};

} // namespace

// Every layout folds into stereo by one rule: the front sides at their own level, mono on both
// sides at its own level, centre, surrounds and LFE at -3 dB on each side they belong to.
TEST(ResamplerTest, EveryLayoutReachesStereoByOneRule)
{
    const double kSide = 20.0 * std::log10(M_SQRT1_2);
    const LayoutCase cases[] = {
        {"mono", {AV_CHAN_FRONT_CENTER}, 0.0, 0.0},        {"stereo", {AV_CHAN_FRONT_LEFT}, 0.0, -100.0},
        {"stereo", {AV_CHAN_FRONT_RIGHT}, -100.0, 0.0},    {"quad", {AV_CHAN_FRONT_LEFT}, 0.0, -100.0},
        {"quad", {AV_CHAN_BACK_LEFT}, kSide, -100.0},      {"5.1", {AV_CHAN_FRONT_LEFT}, 0.0, -100.0},
        {"5.1", {AV_CHAN_FRONT_CENTER}, kSide, kSide},     {"5.1", {AV_CHAN_BACK_RIGHT}, -100.0, kSide},
        {"5.1", {AV_CHAN_LOW_FREQUENCY}, kSide, kSide},    {"5.1(side)", {AV_CHAN_FRONT_RIGHT}, -100.0, 0.0},
        {"5.1(side)", {AV_CHAN_SIDE_LEFT}, kSide, -100.0}, {"7.1", {AV_CHAN_FRONT_LEFT}, 0.0, -100.0},
        {"7.1", {AV_CHAN_BACK_RIGHT}, -100.0, kSide},      {"7.1", {AV_CHAN_LOW_FREQUENCY}, kSide, kSide},
    };
    constexpr double kAmplitude = 0.25;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " channel " + std::to_string(c.loud.front()));
        const Frame frame = ToneFrame(c.layout, c.loud, kAmplitude);
        const auto pcm = Convert(*frame, 2);
        ASSERT_FALSE(pcm.empty());
        const double expected[2] = {c.leftDb, c.rightDb};
        for (int side = 0; side < 2; ++side) {
            const double level = LevelDb(pcm, 2, side, kAmplitude);
            if (expected[side] < -99.0) {
                EXPECT_LT(level, -60.0) << "side " << side;
            } else {
                EXPECT_NEAR(level, expected[side], 0.2) << "side " << side;
            }
        }
    }
}

// A mono output is the mean of the stereo one: mono stays at its own level, a stereo tone on
// one side lands 6 dB down.
TEST(ResamplerTest, MonoOutputIsTheMeanOfTheStereoMix)
{
    constexpr double kAmplitude = 0.25;
    const Frame mono = ToneFrame("mono", {AV_CHAN_FRONT_CENTER}, kAmplitude);
    EXPECT_NEAR(LevelDb(Convert(*mono, 1), 1, 0, kAmplitude), 0.0, 0.2);
    const Frame left = ToneFrame("stereo", {AV_CHAN_FRONT_LEFT}, kAmplitude);
    EXPECT_NEAR(LevelDb(Convert(*left, 1), 1, 0, kAmplitude), -6.02, 0.2);
}

// Loud surround, every channel at full scale in phase, would add up to three or four times
// full scale: it is held at full scale instead of clipping, so the tone stays a clean sine.
TEST(ResamplerTest, LoudSurroundNeverClips)
{
    for (const char* layout : {"5.1", "7.1"}) {
        SCOPED_TRACE(layout);
        AVChannelLayout channels{};
        ASSERT_EQ(av_channel_layout_from_string(&channels, layout), 0);
        std::vector<AVChannel> all;
        for (int i = 0; i < channels.nb_channels; ++i) {
            all.push_back(av_channel_layout_channel_from_index(&channels, i));
        }
        av_channel_layout_uninit(&channels);
        const Frame frame = ToneFrame(layout, all, 1.0f);
        const auto pcm = Convert(*frame, 2);
        ASSERT_FALSE(pcm.empty());
        const std::size_t settled = kRate / 10;
        for (int side = 0; side < 2; ++side) {
            const double fundamental = LevelDb(pcm, 2, side, 1.0, kTone, settled);
            EXPECT_GT(fundamental, -1.5) << "side " << side;
            for (int harmonic = 2; harmonic <= 3; ++harmonic) {
                // Clipping at a third of the mixed peak would put the third harmonic near -10 dB.
                EXPECT_LT(LevelDb(pcm, 2, side, 1.0, kTone * harmonic, settled) - fundamental, -20.0)
                    << "side " << side << " harmonic " << harmonic;
            }
        }
    }
}
