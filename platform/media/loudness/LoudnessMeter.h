// LoudnessMeter: one libebur128 measurement (integrated loudness and true peak, with the
// gating blocks counted as they pass) of interleaved 16-bit frames of one layout. Frames may
// come in pieces of any size. Owns its libebur128 state; one thread at a time.
#pragma once

#include "platform/media/loudness/ItemLoudness.h"

#include <cstdint>
#include <memory>

class LoudnessMeter {
public:
    // nullptr when libebur128 refuses the layout.
    static std::unique_ptr<LoudnessMeter> Create(int channels, int sampleRate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // False when libebur128 fails.
    bool Add(const std::int16_t* samples, std::int64_t frames);
    ItemLoudness Result() const;

private:
    // Owns libebur128's state, whose type the header cannot name ahead.
    struct State;
    LoudnessMeter(std::unique_ptr<State> state, int channels, int sampleRate);

    std::unique_ptr<State> m_state;
    int m_channels;
    // libebur128 closes a gating block every 100 ms from the fourth on; frames are handed
    // over in such steps, so the block just closed is the momentary loudness.
    std::int64_t m_step;
    std::int64_t m_intoStep = 0;
    std::int64_t m_steps = 0;
    BlockHistogram m_blocks;
};
