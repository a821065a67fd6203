// PcmFormat: an interleaved integer PCM layout, the one description of it inside the media
// library (a wave format block is its form at the COM boundary: see PcmFormatOf), and the
// sample-exact conversion of timeline times to frame positions. Plain data; any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstdint>

struct PcmFormat {
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 16; // 8 (unsigned) or 16 (signed)

    int BytesPerFrame() const { return channels * (bitsPerSample / 8); }
    // The byte value of silence: unsigned 8-bit samples rest at the middle of their range.
    std::uint8_t SilenceByte() const { return bitsPerSample == 8 ? 0x80 : 0x00; }
    bool operator==(const PcmFormat&) const = default;
};

// The frame at which time `time` (100 ns units) falls at `rate`, rounded to the nearest frame.
// Every boundary rounds the same way, so spans laid back to back add up to the whole.
inline std::int64_t TimeToFrame(REFERENCE_TIME time, int rate)
{
    const __int128 scaled = static_cast<__int128>(time) * rate;
    const __int128 half = kUnitsPerSecond / 2;
    const __int128 rounded = scaled >= 0 ? (scaled + half) / kUnitsPerSecond : -((-scaled + half) / kUnitsPerSecond);
    return static_cast<std::int64_t>(rounded);
}

// Frames of the span from `start` to `stop`: round(stop * rate) - round(start * rate).
inline std::int64_t SpanFrames(REFERENCE_TIME start, REFERENCE_TIME stop, int rate)
{
    return TimeToFrame(stop, rate) - TimeToFrame(start, rate);
}
