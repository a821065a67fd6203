// The output wave format as three list indices (sample rate, channels, bits per sample), all
// 0 at every start: 44 100 Hz, stereo, 16 bits. Plain value.
#pragma once

#include "platform/media/MediaTypes.h"

struct WaveFormatChoice {
    int sampleRateIndex = 0;
    int channelsIndex = 0;
    int bitsIndex = 0;
};

// Sets channels, rate, bits, block align and bytes per second of `format` from `choice`;
// leaves the format tag and cbSize as they were. An index out of range takes entry 0.
void ApplyWaveFormatChoice(const WaveFormatChoice& choice, WAVEFORMATEX& format);
