// CoverPicture: a JPEG or PNG picture that shows what a file's sound is, as a media file carries
// it (an attached picture: ID3 APIC, MP4 covr, FLAC PICTURE, a Matroska attachment) or as an
// image file beside it holds it. Reading opens the file's headers only (an attached picture
// comes with them); a file that cannot be read, or a picture of another kind, gives none. Any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AVFormatContext;

struct CoverPicture {
    std::vector<std::uint8_t> data;
    std::string mimeType; // "image/jpeg" or "image/png"

    // The attached picture of a media file the caller has open (see MediaTags::Read).
    static std::optional<CoverPicture> FromOpenFile(const AVFormatContext& format);
    // Picture files larger than this are not covers a player would show.
    static constexpr std::size_t kLargestFile = std::size_t{16} * 1024 * 1024;
    static std::optional<CoverPicture> FromImageFile(const std::string& path);
    // The type the bytes' signature names, or "" for neither JPEG nor PNG.
    static std::string MimeTypeOf(const std::vector<std::uint8_t>& data);
    // Width and height as the picture's header states them; 0 and 0 when it cannot be read.
    static std::pair<int, int> SizeOf(const std::vector<std::uint8_t>& data);
};
