/*
 * Converts PCM between two formats through a Resampler and fixes the output length at the input
 * length scaled by the rate ratio. Convert feeds input in pieces and counts input frames. Run
 * trims each batch so the output never passes that count. Finish flushes the resampler's delay and
 * pads with silence up to the count, so Finish must come after the last Convert.
 */
#include "platform/media/filters/PcmConverter.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/MediaTypes.h"

#include <algorithm>
#include <limits>

namespace {

constexpr DWORD kMinRate = 1000;
constexpr DWORD kMaxRate = 384000;
// Input is fed to the resampler in pieces of this many frames, keeping its int counts small.
constexpr std::int64_t kPieceFrames = 1 << 16;

} // namespace

bool PcmConverter::IsSupported(const WAVEFORMATEX& wave)
{
    // Only 8- or 16-bit PCM, mono or stereo, at 1000 to 384000 Hz, with consistent block size and
    // byte rate, passes. For 16-bit stereo at 44100 Hz that means nBlockAlign 4 and
    // nAvgBytesPerSec 176400.
    const WORD bytes = wave.wBitsPerSample / 8;
    return wave.wFormatTag == WAVE_FORMAT_PCM && (wave.wBitsPerSample == 8 || wave.wBitsPerSample == 16) &&
        (wave.nChannels == 1 || wave.nChannels == 2) && wave.nSamplesPerSec >= kMinRate &&
        wave.nSamplesPerSec <= kMaxRate && wave.nBlockAlign == wave.nChannels * bytes &&
        wave.nAvgBytesPerSec == wave.nBlockAlign * wave.nSamplesPerSec;
}

PcmConverter::PcmConverter(const PcmFormat& input, const PcmFormat& output) : m_input(input), m_output(output) { }

PcmConverter::~PcmConverter() = default;

std::unique_ptr<PcmConverter> PcmConverter::Create(const PcmFormat& input, const PcmFormat& output, HRESULT* error)
{
    auto converter = std::unique_ptr<PcmConverter>(new PcmConverter(input, output));
    converter->m_resampler = Resampler::BetweenPcm(input, output);
    if (error) {
        *error = converter->m_resampler ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // A format pair the resampler cannot handle gives nullptr and VFW_E_TYPE_NOT_ACCEPTED.
    return converter->m_resampler ? std::move(converter) : nullptr;
}

std::int64_t PcmConverter::TargetFrames() const
{
    // 128-bit math keeps the product from overflowing. Rounding is to nearest: 1000 frames from
    // 44100 to 48000 Hz is (48000000 + 22050) / 44100 = 1088.
    const __int128 scaled = static_cast<__int128>(m_framesIn) * m_output.sampleRate;
    return static_cast<std::int64_t>((scaled + m_input.sampleRate / 2) / m_input.sampleRate);
}

HRESULT PcmConverter::Run(const BYTE* input, int frames, std::vector<BYTE>& output)
{
    // The buffer grows by the resampler's room for this input and is trimmed back afterwards to
    // what is kept.
    const int room = m_resampler->OutputRoom(frames);
    if (room < 0) {
        return E_FAIL;
    }
    const std::size_t oldSize = output.size();
    const std::size_t frameBytes = static_cast<std::size_t>(m_output.BytesPerFrame());
    output.resize(oldSize + static_cast<std::size_t>(room) * frameBytes);
    std::uint8_t* outPlanes[1] = {output.data() + oldSize};
    const std::uint8_t* inPlanes[1] = {input};
    // A single plane, so frames are interleaved. A null input asks the resampler to flush its
    // delay.
    const int produced = m_resampler->Convert(outPlanes, room, input ? inPlanes : nullptr, frames);
    if (produced < 0) {
        // On failure the output is restored to its size before the call.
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
        // For example, 100000 frames go in as 65536 and then 34464.
        const int piece = static_cast<int>(std::min(frames, kPieceFrames));
        // Counted before Run, so the limit in Run already includes this piece.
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
        // A round that adds nothing ends the flush; the round limit bounds it even if the
        // resampler keeps giving frames.
        if (m_framesOut == before) {
            break;
        }
    }
    // Any shortfall is filled with the output format's silence byte, so the total equals
    // TargetFrames exactly.
    const std::int64_t missing = TargetFrames() - m_framesOut;
    if (missing > 0) {
        const BYTE silence = m_output.SilenceByte();
        output.insert(output.end(),
                      static_cast<std::size_t>(missing) * static_cast<std::size_t>(m_output.BytesPerFrame()), silence);
        m_framesOut += missing;
    }
    return S_OK;
}
