// WmaFileMetadata: what a .wma file says about its sound besides the sound itself: the title,
// artist and album tags, a chapter marker at the start of each joined item and the date the
// file was made. Plain data.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct WmaChapter {
    REFERENCE_TIME start = 0; // where the chapter's sound starts in the file, 100 ns units
    std::string title;        // UTF-8
};

struct WmaFileMetadata {
    // UTF-8; an empty tag is not written.
    std::string title;
    std::string artist;
    std::string album;
    // In order of start.
    std::vector<WmaChapter> chapters;
    // The sound's length as planned, 100 ns units (0: unknown); the last chapter ends there in
    // formats that write chapter ends ahead of the sound. The .wma has no chapter ends.
    REFERENCE_TIME length = 0;
    // A JPEG or PNG picture of what the sound is, empty for none; the .wma writes none yet.
    std::vector<std::uint8_t> cover;
    std::string coverMimeType;
    // When the file was made, seconds since 1970 (UTC); 0 writes no date, which readers show as
    // 1 January 1970.
    std::int64_t createdSeconds = 0;
};

// The tag in which a .wma states its sound's own length, in 100 ns units as twenty digits: the
// file's stated length also counts the decoder's two warm-up frames (see WmaFileEncoder), so a
// reader that joins the file again takes the sound's length from here.
inline constexpr const char* kWmaSoundLengthTag = "TessaroSoundLength";
