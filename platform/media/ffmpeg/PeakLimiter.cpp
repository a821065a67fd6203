#include "platform/media/ffmpeg/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

// Long enough that the gain does not follow the waveform itself (no added distortion on the
// lowest notes), short enough that a single loud moment does not dull what follows.
constexpr double kReleaseSeconds = 0.05;

} // namespace

PeakLimiter::PeakLimiter(int channels, int sampleRate)
    : m_channels(channels),
      m_release(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(sampleRate, 1)))))
{
}

void PeakLimiter::Process(float* samples, int frames)
{
    for (int frame = 0; frame < frames; ++frame, samples += m_channels) {
        float peak = 0.0f;
        for (int channel = 0; channel < m_channels; ++channel) {
            peak = std::max(peak, std::fabs(samples[channel]));
        }
        m_gain += (1.0f - m_gain) * m_release;
        if (peak * m_gain > kCeiling) {
            m_gain = kCeiling / peak;
        }
        if (m_gain < 1.0f) {
            for (int channel = 0; channel < m_channels; ++channel) {
                // The clamp only catches the last bit the division may round up.
                samples[channel] = std::clamp(samples[channel] * m_gain, -kCeiling, kCeiling);
            }
        }
    }
}
