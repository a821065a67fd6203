// AsfFileCompletion: the last touches to a finished ASF file, made after the muxer has closed
// it. The muxer states the end of the last coded frame as the length, silence past the end
// included; this states the end of the sound on the packets' timeline instead: the sound's own
// length and the decoder's warm-up frames the packets are stamped from. A reader that plays
// the warm-up frames (GStreamer's) ends its stream at the stated length, so a length without
// them cuts the last 93 ms of every playback in time. The chapter markers that start at or
// after the sound's end are dropped (a stopped join ends before its later items). A last data
// packet holds the starts of
// two media objects that never end, which every reader drops, so that a reader that passes an
// object on only when the next one starts still decodes the last frame. The muxer writes no
// index for sound alone, so players seeking late in a long file guess a position from the bit
// rate and land wherever the guess falls; this appends a simple index object (one entry a
// second) whose entries point far enough ahead of each time that a decoder is warmed up before
// it gets there. A file that cannot take the packet or the index (a full disk) is cut back to
// what it was and stays valid. Any thread; the file must not be open for writing elsewhere.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstdint>
#include <string>

class AsfFileCompletion {
public:
    // In 100 ns units.
    struct Lengths {
        // Where the sound ends on the packets' timeline: its own length and the lead ahead of it.
        std::int64_t stated = 0;
        // The sound's own length: markers at or after it are dropped (a stopped join's file).
        std::int64_t sound = 0;
    };
    // `warmUp`: how far before a time decoding has to start for the sound at that time to come
    // out whole, in 100 ns units. E_FAIL for a file that is not the ASF the muxer writes; a
    // write error when the stated length could not be set.
    static HRESULT Complete(const std::string& path, Lengths lengths, std::int64_t warmUp);
};
