#include "platform/media/filters/PcmConverter.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/MediaTypes.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <limits>

namespace {

constexpr DWORD kMinRate = 1000;
constexpr DWORD kMaxRate = 384000;
// Input is fed to the resampler in pieces of this many frames, keeping its int counts small.
constexpr std::int64_t kPieceFrames = 1 << 16;

AVSampleFormat SampleFormatOf(int bits)
{
    return bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
}

} // namespace

PcmConverter::Format PcmConverter::FormatOf(const WAVEFORMATEX& wave)
{
    return Format{static_cast<int>(wave.nSamplesPerSec), wave.nChannels, wave.wBitsPerSample};
}

bool PcmConverter::IsSupported(const WAVEFORMATEX& wave)
{
    const WORD bytes = wave.wBitsPerSample / 8;
    return wave.wFormatTag == WAVE_FORMAT_PCM && (wave.wBitsPerSample == 8 || wave.wBitsPerSample == 16) &&
           (wave.nChannels == 1 || wave.nChannels == 2) && wave.nSamplesPerSec >= kMinRate &&
           wave.nSamplesPerSec <= kMaxRate && wave.nBlockAlign == wave.nChannels * bytes &&
           wave.nAvgBytesPerSec == wave.nBlockAlign * wave.nSamplesPerSec;
}

PcmConverter::PcmConverter(const Format& input, const Format& output) : m_input(input), m_output(output) {}

PcmConverter::~PcmConverter() = default;

std::unique_ptr<PcmConverter> PcmConverter::Create(const Format& input, const Format& output, HRESULT* error)
{
    auto converter = std::unique_ptr<PcmConverter>(new PcmConverter(input, output));
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};
    av_channel_layout_default(&inLayout, input.channels);
    av_channel_layout_default(&outLayout, output.channels);
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &outLayout, SampleFormatOf(output.bits), output.rate, &inLayout,
                                     SampleFormatOf(input.bits), input.rate, 0, nullptr);
    converter->m_resampler.reset(raw);
    if (result >= 0 && input.channels == 1 && output.channels == 2) {
        // Mono plays on both sides at its own level; the default centre mix would lower it by 3 dB.
        constexpr double kBothSides[] = {1.0, 1.0};
        result = swr_set_matrix(raw, kBothSides, 1);
    }
    if (result >= 0) {
        result = swr_init(raw);
    }
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (result < 0) {
        if (error) {
            *error = VFW_E_TYPE_NOT_ACCEPTED;
        }
        return nullptr;
    }
    if (error) {
        *error = S_OK;
    }
    return converter;
}

std::int64_t PcmConverter::TargetFrames() const
{
    const __int128 scaled = static_cast<__int128>(m_framesIn) * m_output.rate;
    return static_cast<std::int64_t>((scaled + m_input.rate / 2) / m_input.rate);
}

HRESULT PcmConverter::Run(const BYTE* input, int frames, std::vector<BYTE>& output)
{
    const int room = swr_get_out_samples(m_resampler.get(), frames);
    if (room < 0) {
        return E_FAIL;
    }
    const std::size_t oldSize = output.size();
    const std::size_t frameBytes = static_cast<std::size_t>(m_output.BytesPerFrame());
    output.resize(oldSize + static_cast<std::size_t>(room) * frameBytes);
    uint8_t* outPlanes[1] = {output.data() + oldSize};
    const uint8_t* inPlanes[1] = {input};
    const int produced = swr_convert(m_resampler.get(), outPlanes, room, input ? inPlanes : nullptr, frames);
    if (produced < 0) {
        output.resize(oldSize);
        return E_FAIL;
    }
    // Never run past the exact count; the resampler's delay keeps it below in practice.
    const std::int64_t allowed = std::max<std::int64_t>(0, TargetFrames() - m_framesOut);
    const std::int64_t kept = std::min<std::int64_t>(produced, allowed);
    output.resize(oldSize + static_cast<std::size_t>(kept) * frameBytes);
    m_framesOut += kept;
    return S_OK;
}

HRESULT PcmConverter::Convert(const BYTE* input, std::int64_t frames, std::vector<BYTE>& output)
{
    const std::size_t frameBytes = static_cast<std::size_t>(m_input.BytesPerFrame());
    while (frames > 0) {
        const int piece = static_cast<int>(std::min(frames, kPieceFrames));
        m_framesIn += piece;
        if (const HRESULT hr = Run(input, piece, output); FAILED(hr)) {
            return hr;
        }
        input += static_cast<std::size_t>(piece) * frameBytes;
        frames -= piece;
    }
    return S_OK;
}

HRESULT PcmConverter::Finish(std::vector<BYTE>& output)
{
    // Drain the resampler's delay until it gives nothing more or the count is reached.
    for (int round = 0; round < 64 && m_framesOut < TargetFrames(); ++round) {
        const std::int64_t before = m_framesOut;
        if (const HRESULT hr = Run(nullptr, 0, output); FAILED(hr)) {
            return hr;
        }
        if (m_framesOut == before) {
            break;
        }
    }
    const std::int64_t missing = TargetFrames() - m_framesOut;
    if (missing > 0) {
        const BYTE silence = m_output.bits == 8 ? 0x80 : 0x00;
        output.insert(output.end(), static_cast<std::size_t>(missing) * static_cast<std::size_t>(m_output.BytesPerFrame()),
                      silence);
        m_framesOut += missing;
    }
    return S_OK;
}
