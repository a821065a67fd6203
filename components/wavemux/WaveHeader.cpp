/*
 * Builds the 44-byte PCM WAV header: a RIFF chunk holding a 16-byte fmt chunk and the head of the
 * data chunk, with every number little-endian. Writer moves a cursor along the caller's array with
 * no bounds checks, so the fixed layout in Build must add up to exactly kSize.
 */
#include "components/wavemux/WaveHeader.h"

#include <algorithm>
#include <cstring>

namespace {

class Writer {
public:
    explicit Writer(BYTE* out) : m_out(out) { }
    void Tag(const char (&tag)[5])
    {
        // The literal's fifth byte is its terminator and is not written.
        std::memcpy(m_out, tag, 4);
        m_out += 4;
    }
    void Little(std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            *m_out++ = static_cast<BYTE>(value >> (8 * i));
        }
    }

private:
    BYTE* m_out;
};

} // namespace

std::array<BYTE, WaveHeader::kSize> WaveHeader::Build(const WAVEFORMATEX& format, std::uint64_t dataBytes)
{
    constexpr std::uint64_t kLargest = 0xFFFFFFFFu;
    // Example: 1001 data bytes pad to 1002, so the RIFF size is 1002 + 36 = 1038 while the data
    // size stays 1001.
    const std::uint64_t padded = dataBytes + (dataBytes & 1);
    const auto riffSize = static_cast<std::uint32_t>(std::min(kLargest, padded + (kSize - 8)));
    // Capped at 0xFFFFFFFF - 36, so the data size plus the 36 bytes before the data still fit in
    // 32 bits.
    const auto dataSize = static_cast<std::uint32_t>(std::min(kLargest - (kSize - 8), dataBytes));

    std::array<BYTE, kSize> header{};
    Writer out(header.data());
    out.Tag("RIFF");
    out.Little(riffSize, 4);
    out.Tag("WAVE");
    out.Tag("fmt ");
    out.Little(16, 4);
    out.Little(WAVE_FORMAT_PCM, 2);
    out.Little(format.nChannels, 2);
    out.Little(format.nSamplesPerSec, 4);
    // Byte rate; for example, 44100 Hz stereo 16-bit has a block of 4 bytes, giving 176400.
    out.Little(format.nSamplesPerSec * format.nBlockAlign, 4);
    out.Little(format.nBlockAlign, 2);
    out.Little(format.wBitsPerSample, 2);
    out.Tag("data");
    out.Little(dataSize, 4);
    return header;
}
