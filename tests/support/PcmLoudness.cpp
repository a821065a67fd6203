/*
 * This file measures the EBU R128 loudness of interleaved 16-bit PCM with libebur128, and writes
 * pink-noise files at a chosen loudness with the ffmpeg tool. One span yields integrated loudness
 * and true peak; several spans are gated together as one. Each span gets its own ebur128 state,
 * built by Measure and freed by the unique_ptr's deleter.
 */
#include "tests/support/PcmLoudness.h"

#include "tests/support/MediaFixtures.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

struct StateDeleter {
    // ebur128_destroy takes the pointer's address; only this local copy is cleared.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

State Measure(const std::vector<std::int16_t>& samples, std::size_t firstFrame, std::size_t frames, int rate,
              int channels)
{
    State state(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                             EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    // A span reaching past the end is cut to the frames present; one starting at or past the end
    // adds nothing.
    const std::size_t available = samples.size() / static_cast<std::size_t>(channels);
    if (firstFrame < available) {
        frames = std::min(frames, available - firstFrame);
        ebur128_add_frames_short(state.get(), samples.data() + firstFrame * static_cast<std::size_t>(channels), frames);
    }
    return state;
}

// Pink noise of this amplitude measures about -26.8 LUFS; the items are scaled from there and
// the tests check what they made.
constexpr double kNoiseLufs = -26.8;

} // namespace

PcmLoudness MeasurePcmLoudness(const std::vector<std::int16_t>& samples, std::size_t firstFrame, std::size_t frames,
                               int rate, int channels)
{
    const State state = Measure(samples, firstFrame, frames, rate, channels);
    PcmLoudness result;
    ebur128_loudness_global(state.get(), &result.lufs);
    double peak = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
        double channelPeak = 0.0;
        ebur128_true_peak(state.get(), static_cast<unsigned>(channel), &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    // The loudest channel's linear true peak is converted to dBTP, and a zero peak maps straight
    // to minus infinity.
    result.truePeak = peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    return result;
}

double MeasureCombinedLoudness(const std::vector<std::int16_t>& samples,
                               const std::vector<std::pair<std::size_t, std::size_t>>& spans, int rate, int channels)
{
    // The owning states must outlive the call below, which reads them through the raw pointers.
    std::vector<State> states;
    std::vector<ebur128_state*> raw;
    for (const auto& [first, frames] : spans) {
        states.push_back(Measure(samples, first, frames, rate, channels));
        raw.push_back(states.back().get());
    }
    double lufs = 0.0;
    // The spans are gated together as one programme rather than averaged.
    ebur128_loudness_global_multiple(raw.data(), raw.size(), &lufs);
    return lufs;
}

std::string MakePinkNoiseFile(const std::string& path, double lufs, double seconds, int seed, double silentSeconds)
{
    const std::string noise = "anoisesrc=color=pink:amplitude=0.25:seed=" + std::to_string(seed) +
        ":duration=" + std::to_string(seconds) + ":sample_rate=44100";
    // The gain is the target's distance from the noise's own loudness: a target of -23 LUFS gives
    // volume=3.800000dB.
    std::string filter = "volume=" + std::to_string(lufs - kNoiseLufs) + "dB";
    if (silentSeconds > 0.0) {
        filter += ",apad=pad_dur=" + std::to_string(silentSeconds);
    }
    // ffmpeg runs directly rather than through the cache, so each call makes the file anew.
    if (!RunFfmpeg({"-f", "lavfi", "-i", noise, "-af", filter, "-ac", "2", "-ar", "44100", path})) {
        ADD_FAILURE() << "ffmpeg could not make " << path;
        return {};
    }
    return path;
}
