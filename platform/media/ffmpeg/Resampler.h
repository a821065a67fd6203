// Resampler: the one owner of libswresample in the media library. It converts sample frames
// from a decoded frame's layout or from interleaved PCM into interleaved PCM or the coder's
// planar float, changing rate, channel count and sample format as asked. The choice of
// sample formats and channel layouts for a PcmFormat lives here only.
// One thread at a time.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"

#include <cstdint>
#include <memory>

struct AVChannelLayout;
struct AVFrame;

class Resampler {
public:
    // From whatever a decoder gives to `output`; mono reaches stereo through the usual
    // centre mix. nullptr when libswresample refuses.
    static std::unique_ptr<Resampler> FromFrame(const AVFrame& frame, const PcmFormat& output);
    // Between two PCM layouts; mono plays on both sides at its own level. nullptr on refusal.
    static std::unique_ptr<Resampler> BetweenPcm(const PcmFormat& input, const PcmFormat& output);
    // From PCM to planar float at the same rate and channels. nullptr on refusal.
    static std::unique_ptr<Resampler> ToPlanarFloat(const PcmFormat& input);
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
    enum class MonoToStereo { CentreMix, BothSidesFull };

    Resampler() = default;
    static std::unique_ptr<Resampler> Create(const AVChannelLayout& input, int inputSampleFormat, int inputRate,
                                             int outputChannels, int outputSampleFormat, int outputRate,
                                             MonoToStereo mono);

    ResamplerContextHandle m_context;
    int m_inputRate = 0;
    int m_inputSampleFormat = -1;
    int m_inputChannels = 0;
};
