/*
 * Wraps one libebur128 state. Add feeds frames cut at 100 ms step boundaries and, from the fourth
 * step on, records each step's momentary loudness as one gating block. Result reads the gated
 * integrated loudness and the largest true peak over the channels.
 */
#include "platform/media/loudness/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kStepsPerBlock = 4;

} // namespace

struct LoudnessMeter::State {
    explicit State(ebur128_state* state) : raw(state) { }
    // ebur128_destroy frees the state; copying is deleted so it is freed once.
    ~State() { ebur128_destroy(&raw); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ebur128_state* raw;
};

std::unique_ptr<LoudnessMeter> LoudnessMeter::Create(int channels, int sampleRate)
{
    // Checked before the casts to unsigned, where a negative value would wrap to a huge one.
    if (channels <= 0 || sampleRate <= 0) {
        return nullptr;
    }
    ebur128_state* state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                                        EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
    if (!state) {
        return nullptr;
    }
    return std::unique_ptr<LoudnessMeter>(new LoudnessMeter(std::make_unique<State>(state), channels, sampleRate));
}

// The step is rounded to the nearest frame: 44100 Hz gives 4410 and 11025 Hz gives 1103.
LoudnessMeter::LoudnessMeter(std::unique_ptr<State> state, int channels, int sampleRate)
    : m_state(std::move(state)), m_channels(channels), m_step((sampleRate + 5) / 10)
{
}

LoudnessMeter::~LoudnessMeter() = default;

bool LoudnessMeter::Add(const std::int16_t* samples, std::int64_t frames)
{
    while (frames > 0) {
        // A piece never crosses a step boundary. For example, 8192 frames at 4410 a step go in as
        // 4410, which closes a step, then 3782, which leaves the next call 628 frames to close the
        // following one.
        const std::int64_t piece = std::min(frames, m_step - m_intoStep);
        if (ebur128_add_frames_short(m_state->raw, samples, static_cast<std::size_t>(piece)) != EBUR128_SUCCESS) {
            return false;
        }
        samples += piece * m_channels;
        frames -= piece;
        m_intoStep += piece;
        if (m_intoStep == m_step) {
            m_intoStep = 0;
            // Four steps make the first 400 ms block. m_steps keeps counting, so every later step
            // adds one block.
            if (++m_steps >= kStepsPerBlock) {
                double momentary = 0.0;
                if (ebur128_loudness_momentary(m_state->raw, &momentary) == EBUR128_SUCCESS) {
                    m_blocks.Add(momentary);
                }
            }
        }
    }
    return true;
}

ItemLoudness LoudnessMeter::Result() const
{
    ItemLoudness result;
    result.blocks = m_blocks;
    double integrated = 0.0;
    // A failed or NaN figure is reported as -infinity, the same as silence.
    if (ebur128_loudness_global(m_state->raw, &integrated) != EBUR128_SUCCESS || std::isnan(integrated)) {
        integrated = -std::numeric_limits<double>::infinity();
    }
    result.integrated = integrated;
    for (int channel = 0; channel < m_channels; ++channel) {
        double peak = 0.0;
        if (ebur128_true_peak(m_state->raw, static_cast<unsigned>(channel), &peak) == EBUR128_SUCCESS) {
            result.truePeak = std::max(result.truePeak, peak);
        }
    }
    return result;
}
