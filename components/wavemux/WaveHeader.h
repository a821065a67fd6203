// WaveHeader: the 44-byte header of a PCM WAV file, as the mux passes it downstream at byte
// 0 of the wave stream. Plain value; any thread.
#pragma once

#include "platform/media/MediaTypes.h"

#include <array>
#include <cstdint>

class WaveHeader {
public:
    static constexpr std::size_t kSize = 44;

    // The header for `format` followed by `dataBytes` of PCM. Sizes past what the 32-bit
    // fields hold are kept at their largest value; an odd data size counts the pad byte
    // that a RIFF chunk ends with.
    static std::array<BYTE, kSize> Build(const WAVEFORMATEX& format, std::uint64_t dataBytes);
};
