// MediaTags: the tags of a media file that say what its sound is (title, artist, album
// artist, album), as the file's container or its sound stream gives them. Reading opens the
// file's headers only; a file that cannot be read has no tags. Any thread.
#pragma once

#include "platform/media/decode/CoverPicture.h"

#include <optional>
#include <string>

struct MediaTags {
    // UTF-8, empty when the file has no such tag.
    std::string title;
    std::string artist;
    std::string albumArtist;
    std::string album;
    // The file's own picture, read only when asked, so the one opening serves both.
    std::optional<CoverPicture> picture;

    enum class Picture { Leave, Read };
    static MediaTags Read(const std::string& path, Picture picture = Picture::Leave);
};
