// MediaTags: the tags of a media file that say what its sound is (title, artist, album
// artist, album, disc and track number), as the file's container or its sound stream gives
// them, and the chapters the file marks itself (MP4/M4B, Matroska, ID3 CHAP, ASF markers, Ogg
// CHAPTERxxx comments). Reading opens the file's headers only; a file that cannot be read has
// no tags. Any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include "platform/media/decode/CoverPicture.h"

#include <optional>
#include <string>
#include <vector>

struct MediaChapter {
    REFERENCE_TIME start = 0; // from the file's beginning, 100 ns units
    std::string title;        // UTF-8, empty when the file names none
    bool operator==(const MediaChapter&) const = default;
};

struct MediaTags {
    // UTF-8, empty when the file has no such tag.
    std::string title;
    std::string artist;
    std::string albumArtist;
    std::string album;
    // As written, e.g. "3" or "03/12".
    std::string disc;
    std::string track;
    // In the order of their starts.
    std::vector<MediaChapter> chapters;
    // The file's own picture, read only when asked, so the one opening serves both.
    std::optional<CoverPicture> picture;

    enum class Picture { Leave, Read };
    static MediaTags Read(const std::string& path, Picture picture = Picture::Leave);
};
