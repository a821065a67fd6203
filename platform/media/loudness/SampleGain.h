// SampleGain: scales interleaved integer PCM by one linear factor, rounding to the nearest
// sample and saturating at full scale. A factor of 1 leaves the bytes untouched. Plain
// function; any thread.
#pragma once

#include "platform/media/PcmFormat.h"

#include <cstdint>

class SampleGain {
public:
    static void Apply(const PcmFormat& format, std::uint8_t* samples, std::int64_t frames, double gain);
};
