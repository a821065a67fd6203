/*
 * Takes a cover picture from an open media file's attached-picture streams or from an image file
 * on disk, copying its bytes and keeping it only when MimeTypeOf recognizes a JPEG or PNG
 * signature, since an empty type means no picture. SizeOf uses the same check to choose which
 * header to read for width and height.
 */
#include "platform/media/decode/CoverPicture.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<CoverPicture> CoverPicture::FromOpenFile(const AVFormatContext& format)
{
    // Streams are tried in order, and a picture of another kind does not end the search.
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) && stream.attached_pic.size > 0) {
            CoverPicture picture;
            picture.data.assign(stream.attached_pic.data, stream.attached_pic.data + stream.attached_pic.size);
            picture.mimeType = MimeTypeOf(picture.data);
            if (!picture.mimeType.empty()) {
                return picture;
            }
        }
    }
    return std::nullopt;
}

std::optional<CoverPicture> CoverPicture::FromImageFile(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Checking the size first keeps a file over kLargestFile from being read at all, and a missing
    // path sets error and gives none.
    if (error || !std::filesystem::is_regular_file(path, error) || size > kLargestFile) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    CoverPicture picture;
    picture.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    picture.mimeType = MimeTypeOf(picture.data);
    if (!file.good() && !file.eof()) {
        return std::nullopt;
    }
    return picture.mimeType.empty() ? std::nullopt : std::optional<CoverPicture>(std::move(picture));
}

std::pair<int, int> CoverPicture::SizeOf(const std::vector<std::uint8_t>& data)
{
    const auto read16 = [&data](std::size_t at) { return data[at] << 8 | data[at + 1]; };
    const auto read32 = [&](std::size_t at) { return read16(at) << 16 | read16(at + 2); };
    const std::string type = MimeTypeOf(data);
    if (type == "image/png") {
        // The header chunk comes first: its width and height follow the signature and its tag.
        return data.size() >= 24 ? std::pair(read32(16), read32(20)) : std::pair(0, 0);
    }
    if (type != "image/jpeg") {
        return {0, 0};
    }
    // Segments follow one another until a start of frame, which holds the size; the
    // Huffman, arithmetic-coding and restart markers between C0 and CF hold none.
    std::size_t at = 2;
    // Nine bytes from a marker cover the frame fields read at at+5 to at+8, and a byte other than
    // 0xFF where a marker belongs ends the walk with 0 and 0.
    while (at + 9 <= data.size() && data[at] == 0xFF) {
        const int marker = data[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // A frame header stores the height before the width, hence the swap.
            return {read16(at + 7), read16(at + 5)};
        }
        // The segment length counts its own two bytes but not the marker's, so a marker at 2 with
        // length 16 moves the walk on to 20.
        at += 2 + static_cast<std::size_t>(read16(at + 2));
    }
    return {0, 0};
}

std::string CoverPicture::MimeTypeOf(const std::vector<std::uint8_t>& data)
{
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto startsWith = [&data](const auto& signature) {
        return data.size() >= std::size(signature) &&
            std::equal(std::begin(signature), std::end(signature), data.begin());
    };
    return startsWith(kJpeg) ? "image/jpeg" : startsWith(kPng) ? "image/png" : "";
}
