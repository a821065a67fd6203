// The loudness found from gating-block counts against libebur128's own figures for the same
// sound, one item and several together; and the counts' text form.
#include "platform/media/loudness/BlockHistogram.h"
#include "platform/media/loudness/LoudnessMeter.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 48000;

// Stereo noise whose level changes every `step` seconds through `levels` (dBFS), so the gates
// have something to do.
std::vector<std::int16_t> SteppedNoise(const std::vector<double>& levels, double step, unsigned seed)
{
    // A fixed seed per item makes the noise, and so every loudness figure, the same on each run.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<std::int16_t> samples;
    for (const double level : levels) {
        // A level in dBFS becomes a standard deviation: -20 gives 32767 × 0.1, about 3277. Samples
        // are clamped to the int16 range, because loud levels such as -10 sometimes exceed it.
        const double scale = 32767.0 * std::pow(10.0, level / 20.0);
        // Each level lasts step × 48000 frames, for example 33600 for 0.7 s.
        for (int frame = 0; frame < static_cast<int>(step * kRate); ++frame) {
            for (int channel = 0; channel < 2; ++channel) {
                samples.push_back(static_cast<std::int16_t>(std::clamp(noise(random) * scale, -32768.0, 32767.0)));
            }
        }
    }
    return samples;
}

struct EburDeleter {
    // ebur128_destroy takes the address of the pointer, which is why &state is passed.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Ebur = std::unique_ptr<ebur128_state, EburDeleter>;

Ebur Measure(const std::vector<std::int16_t>& samples)
{
    Ebur state(ebur128_init(2, kRate, EBUR128_MODE_I));
    // Samples are interleaved stereo, so the frame count is half the sample count.
    ebur128_add_frames_short(state.get(), samples.data(), samples.size() / 2);
    return state;
}

ItemLoudness Meter(const std::vector<std::int16_t>& samples, std::size_t piece)
{
    auto meter = LoudnessMeter::Create(2, kRate);
    // The meter is fed in pieces of `piece` frames with a shorter last piece: 48000 frames at 4097
    // gives eleven of 4097 and one of 2933.
    for (std::size_t start = 0; start < samples.size() / 2; start += piece) {
        const std::size_t frames = std::min(piece, samples.size() / 2 - start);
        EXPECT_TRUE(meter->Add(samples.data() + start * 2, static_cast<std::int64_t>(frames)));
    }
    return meter->Result();
}

TEST(BlockHistogramTest, GivesLibebur128sLoudnessOfOneItemAndOfSeveral)
{
    const std::vector<std::vector<std::int16_t>> items = {
        SteppedNoise({-20.0, -20.0, -45.0, -20.0}, 2.0, 1),
        SteppedNoise({-35.0, -10.0, -80.0}, 1.5, 2),
        SteppedNoise({-28.0}, 3.3, 3),
        SteppedNoise({-60.0, -15.0, -15.0, -50.0, -25.0}, 0.7, 4),
    };
    std::vector<Ebur> states;
    std::vector<ebur128_state*> raw;
    std::vector<ItemLoudness> measured;
    // Pieces of odd sizes, so the meter's own stepping is what lines the blocks up.
    const std::size_t pieces[] = {1, 4097, 777, 48000};
    // Each item is fed with the piece size at its own index.
    for (std::size_t i = 0; i < items.size(); ++i) {
        states.push_back(Measure(items[i]));
        raw.push_back(states.back().get());
        measured.push_back(Meter(items[i], pieces[i]));
        double own = 0.0;
        ebur128_loudness_global(states.back().get(), &own);
        // The meter's own integrated figure must match libebur128 to 1e-9, while the figure
        // rebuilt from block counts alone only has to match within 0.05.
        EXPECT_NEAR(measured.back().integrated, own, 1e-9) << "item " << i;
        EXPECT_NEAR(measured.back().blocks.IntegratedLoudness(), own, 0.05) << "item " << i;
    }
    double together = 0.0;
    ebur128_loudness_global_multiple(raw.data(), raw.size(), &together);
    std::vector<const BlockHistogram*> blocks;
    for (const ItemLoudness& item : measured) {
        blocks.push_back(&item.blocks);
    }
    // Counts from all four items together must give libebur128's combined loudness for the same
    // four states.
    EXPECT_NEAR(BlockHistogram::IntegratedLoudness(blocks), together, 0.05);
}

TEST(BlockHistogramTest, SilenceHasNoLoudness)
{
    // Three seconds of stereo zeros: every block falls below the absolute gate, so the loudness is
    // minus infinity and the true peak is 0.
    const std::vector<std::int16_t> silence(2 * kRate * 3, 0);
    const ItemLoudness measured = Meter(silence, 1000);
    EXPECT_TRUE(std::isinf(measured.integrated) && measured.integrated < 0);
    EXPECT_TRUE(std::isinf(measured.blocks.IntegratedLoudness()));
    EXPECT_EQ(measured.truePeak, 0.0);
}

TEST(BlockHistogramTest, TextRoundTripsAndOddTextIsRefused)
{
    BlockHistogram histogram;
    // -71.0 lies below the absolute gate of -70 LUFS and is not counted. -69.99, both -23.04
    // values, -5.0, 29.99 and 45.0 are counted, which gives six.
    for (const double lufs : {-69.99, -23.04, -23.04, -5.0, 29.99, 45.0, -71.0}) {
        histogram.Add(lufs);
    }
    EXPECT_EQ(histogram.Blocks(), 6u) << "below the absolute gate is not counted";
    BlockHistogram read;
    ASSERT_TRUE(read.ReadText(histogram.Text()));
    EXPECT_EQ(read, histogram);
    // Each text is read into a copy, because a refused read must leave the counts it already held
    // untouched.
    for (const char* odd : {"12", "12:", "1000:1", "x:1", "3:4:5", "5:99999999999"}) {
        BlockHistogram kept = histogram;
        EXPECT_FALSE(kept.ReadText(odd)) << odd;
        EXPECT_EQ(kept, histogram) << odd;
    }
}

} // namespace
