// PeakLimiter: keeps interleaved float sample frames within full scale by lowering the gain of
// a whole frame the moment a peak would pass it, then letting the gain come back over about a
// twentieth of a second. A downmix that keeps the front at its own level can add up past full
// scale on loud surround passages; this turns what would be clipping into a short dip in
// level. All channels share one gain, so the stereo image stays put. Plain state, one thread.
#pragma once

class PeakLimiter {
public:
    // The highest value that still converts to a 16-bit sample without saturating.
    static constexpr float kCeiling = 32767.0f / 32768.0f;

    PeakLimiter(int channels, int sampleRate);

    // Scales `frames` interleaved frames in place.
    void Process(float* samples, int frames);

private:
    int m_channels;
    // Share of the way back to unity gain taken per frame.
    float m_release;
    float m_gain = 1.0f;
};
