#include "tests/support/TonePcm.h"

#include <cmath>
#include <cstdint>

std::vector<BYTE> TonePcm(const PcmTone& tone, long long firstFrame, long long frames)
{
    std::vector<BYTE> pcm;
    pcm.reserve(static_cast<std::size_t>(frames * tone.channels * tone.bits / 8));
    for (long long frame = firstFrame; frame < firstFrame + frames; ++frame) {
        for (int channel = 0; channel < tone.channels; ++channel) {
            const double frequency = channel == 0 ? tone.left : tone.right;
            // The phase in whole turns, reduced first, so a source that streams for hours
            // still produces the same values as it did in its first second.
            const double turns = std::fmod(frequency * static_cast<double>(frame), tone.rate) / tone.rate;
            const double angle = 2.0 * M_PI * turns;
            const double value = 0.5 * (tone.shape == PcmTone::Shape::Cosine ? std::cos(angle) : std::sin(angle));
            if (tone.bits == 8) {
                pcm.push_back(static_cast<BYTE>(std::lround(128.0 + 127.0 * value)));
            } else {
                const auto sample = static_cast<std::int16_t>(std::lround(32767.0 * value));
                pcm.push_back(static_cast<BYTE>(sample & 0xFF));
                pcm.push_back(static_cast<BYTE>((sample >> 8) & 0xFF));
            }
        }
    }
    return pcm;
}
