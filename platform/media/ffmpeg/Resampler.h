// Resampler: the one owner of libswresample in the media library. It converts sample frames
// from a decoded frame's layout or from interleaved PCM into interleaved PCM or the coder's
// planar float, changing rate, channel count and sample format as asked. The choice of
// sample formats and channel layouts for a PcmFormat lives here only, and so does the one rule
// for folding any layout into stereo (or mono): mono plays at its own level on both sides;
// surround keeps its front channels at their own level, adds the centre, the surrounds and
// the LFE at -3 dB, and never clips (see PeakLimiter). A mono output is the mean of that
// stereo. The join and the preview both convert through here, so they sound the same.
// One thread at a time.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/media/ffmpeg/PeakLimiter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVChannelLayout;
struct AVFrame;

class Resampler {
public:
    // From whatever a decoder gives to `output`. nullptr when libswresample refuses.
    static std::unique_ptr<Resampler> FromFrame(const AVFrame& frame, const PcmFormat& output);
    // Between two PCM layouts. nullptr on refusal.
    static std::unique_ptr<Resampler> BetweenPcm(const PcmFormat& input, const PcmFormat& output);
    // From PCM to planar float at the same rate and channels. nullptr on refusal.
    static std::unique_ptr<Resampler> ToPlanarFloat(const PcmFormat& input);
    // From PCM to a coder's sample format (an AVSampleFormat) and rate, same channels. nullptr
    // on refusal.
    static std::unique_ptr<Resampler> ToCoder(const PcmFormat& input, int coderSampleFormat, int coderRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Whether frames like `frame` (rate, sample format, channel count) are what it was set
    // up for.
    bool Takes(const AVFrame& frame) const;
    // Room for the output of `inputFrames` more frames, what it holds back included; negative
    // on failure.
    int OutputRoom(int inputFrames) const;
    // Converts up to `inputFrames` frames into at most `outputFrames`, returning the frames
    // written or a negative error. A null `input` drains what it holds back.
    int Convert(std::uint8_t* const* output, int outputFrames, const std::uint8_t* const* input, int inputFrames);

private:
    Resampler() = default;
    static std::unique_ptr<Resampler> Create(const AVChannelLayout& input, int inputSampleFormat, int inputRate,
                                             int outputChannels, int outputSampleFormat, int outputRate);
    // Converts the limited float frames into the caller's interleaved integer samples.
    void StoreLimited(std::uint8_t* output, int frames) const;

    ResamplerContextHandle m_context;
    int m_inputRate = 0;
    int m_inputSampleFormat = -1;
    int m_inputChannels = 0;
    int m_outputChannels = 0;
    int m_outputSampleFormat = -1;
    // Set when the mix can add up past full scale: libswresample then mixes into float, the
    // limiter keeps it in range, and StoreLimited makes the integer samples.
    std::optional<PeakLimiter> m_limiter;
    std::vector<float> m_mixed;
};
