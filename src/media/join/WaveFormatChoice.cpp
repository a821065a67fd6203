#include "src/media/join/WaveFormatChoice.h"

#include <array>

namespace {

// Indexed by the lists' positions. Only position 1 of the channel and bit lists names the
// smaller choice; their other positions keep stereo and 16 bits.
constexpr std::array<DWORD, 4> kSampleRates{44100, 22050, 11025, 8000};
constexpr std::array<WORD, 4> kChannels{2, 1, 2, 2};
constexpr std::array<WORD, 4> kBitsPerSample{16, 8, 16, 16};

template <typename T, std::size_t N>
T Pick(const std::array<T, N>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : table[0];
}

} // namespace

void ApplyWaveFormatChoice(const WaveFormatChoice& choice, WAVEFORMATEX& format)
{
    format.nChannels = Pick(kChannels, choice.channelsIndex);
    format.nSamplesPerSec = Pick(kSampleRates, choice.sampleRateIndex);
    format.wBitsPerSample = Pick(kBitsPerSample, choice.bitsIndex);
    format.nBlockAlign = static_cast<WORD>(format.nChannels * (format.wBitsPerSample / 8));
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
}
