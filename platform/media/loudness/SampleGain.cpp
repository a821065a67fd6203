/*
 * Scales interleaved samples in place: 8-bit ones as unsigned, and any other width as 16-bit
 * signed.
 */
#include "platform/media/loudness/SampleGain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void SampleGain::Apply(const PcmFormat& format, std::uint8_t* samples, std::int64_t frames, double gain)
{
    if (gain == 1.0) {
        return;
    }
    const std::int64_t count = frames * format.channels;
    const auto scaled = [gain](double sample, double lowest, double highest) {
        return std::clamp(std::nearbyint(sample * gain), lowest, highest);
    };
    if (format.bitsPerSample == 8) {
        for (std::int64_t i = 0; i < count; ++i) {
            // 8-bit samples are centred at 128. For example, 200 with gain 2 becomes 144, is
            // clamped to 127, and is stored as 255.
            samples[i] = static_cast<std::uint8_t>(scaled(samples[i] - 128.0, -128.0, 127.0) + 128.0);
        }
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        std::int16_t sample = 0;
        // memcpy is used because the byte buffer need not be 2-byte aligned.
        std::memcpy(&sample, samples + i * 2, sizeof sample);
        sample = static_cast<std::int16_t>(scaled(sample, -32768.0, 32767.0));
        std::memcpy(samples + i * 2, &sample, sizeof sample);
    }
}
