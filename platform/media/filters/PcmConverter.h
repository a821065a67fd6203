// PcmConverter: converts interleaved PCM (8-bit unsigned or 16-bit signed, mono or stereo,
// any rate) to another such format with libswresample. The total count is exact: a stream
// of N frames at rate A becomes round(N * B / A) frames at rate B once Finish has flushed the
// resampler's tail (padded with silence or cut where the resampler's count differs).
// One thread at a time (the streaming thread).
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/ffmpeg/Resampler.h"
#include "platform/system/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

struct WAVEFORMATEX;

class PcmConverter {
public:
    // Whether the converter handles `wave`: PCM, 8 or 16 bits, 1 or 2 channels, a sane rate.
    static bool IsSupported(const WAVEFORMATEX& wave);

    // The converter, or nullptr with *error set when libswresample refuses the formats.
    static std::unique_ptr<PcmConverter> Create(const PcmFormat& input, const PcmFormat& output, HRESULT* error);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // Converts `frames` input frames, appending the result to `output`.
    HRESULT Convert(const BYTE* input, std::int64_t frames, std::vector<BYTE>& output);
    // Appends the tail, bringing the stream's total to its exact count.
    HRESULT Finish(std::vector<BYTE>& output);

    const PcmFormat& Input() const { return m_input; }
    const PcmFormat& Output() const { return m_output; }
    std::int64_t FramesIn() const { return m_framesIn; }
    std::int64_t FramesOut() const { return m_framesOut; }

private:
    PcmConverter(const PcmFormat& input, const PcmFormat& output);
    // Output frames the stream's input so far is worth: round(in * B / A).
    std::int64_t TargetFrames() const;
    HRESULT Run(const BYTE* input, int frames, std::vector<BYTE>& output);

    const PcmFormat m_input;
    const PcmFormat m_output;
    std::unique_ptr<Resampler> m_resampler;
    std::int64_t m_framesIn = 0;
    std::int64_t m_framesOut = 0;
};
