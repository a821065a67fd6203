#include "platform/media/encode/OutputFormat.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Defaults a listener would keep for speech and music alike: AAC-LC at 128 kbit/s and Opus at
// 96 kbit/s are beyond what most hear apart from the source; LAME's V2 is its own
// recommendation for transparency; FLAC's level 5 is its usual trade of speed for size.
// The MP4 family is also written as .m4a, which players treat as music rather than a book.
constexpr std::array kFormats{
    OutputFormat{"wma", ".wma", "asf", "wmav2", OutputQuality::Fixed, 0, 0, 0, 0, 0, "ASF markers",
                 "title, artist, album, date of the file", "WM/Picture"},
    OutputFormat{"m4b", ".m4b", "ipod", "aac", OutputQuality::BitRate, 128, 32, 320, 0, 255,
                 "a QuickTime chapter track and the Nero chapter list (left out above 255 chapters)",
                 "title, artist, album, date (iTunes items)", "covr"},
    OutputFormat{"m4a", ".m4a", "ipod", "aac", OutputQuality::BitRate, 128, 32, 320, 0, 255,
                 "a QuickTime chapter track and the Nero chapter list (left out above 255 chapters)",
                 "title, artist, album, date (iTunes items)", "covr"},
    OutputFormat{"opus", ".opus", "opus", "libopus", OutputQuality::BitRate, 96, 16, 256, 48000, 0,
                 "CHAPTERxxx and CHAPTERxxxNAME comments", "TITLE, ARTIST, ALBUM, DATE comments",
                 "METADATA_BLOCK_PICTURE"},
    OutputFormat{"mka", ".mka", "matroska", "libopus", OutputQuality::BitRate, 96, 16, 256, 48000, 0,
                 "Matroska chapters", "Matroska tags TITLE, ARTIST, ALBUM, DATE", "an attachment"},
    OutputFormat{"mp3", ".mp3", "mp3", "libmp3lame", OutputQuality::VariableQuality, 2, 0, 9, 0, 0,
                 "ID3v2 CHAP frames with a CTOC", "ID3v2 TIT2, TPE1, TALB, TDRC", "APIC"},
    OutputFormat{"flac", ".flac", "flac", "flac", OutputQuality::CompressionLevel, 5, 0, 12, 0, 0,
                 "CHAPTERxxx and CHAPTERxxxNAME comments", "TITLE, ARTIST, ALBUM, DATE comments", "a PICTURE block"},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const OutputFormat* OutputFormat::ForPath(std::string_view path)
{
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (const OutputFormat& format : kFormats) {
        const std::string_view extension = format.extension;
        // A name that is only the extension (".mp3") is a hidden file without one.
        if (name.size() > extension.size() &&
            EqualIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
            return &format;
        }
    }
    return nullptr;
}

const OutputFormat* OutputFormat::ForName(std::string_view name)
{
    const auto found = std::find_if(kFormats.begin(), kFormats.end(),
                                    [&](const OutputFormat& format) { return EqualIgnoringCase(name, format.name); });
    return found == kFormats.end() ? nullptr : &*found;
}

const OutputFormat& OutputFormat::Wma()
{
    return kFormats.front();
}

std::span<const OutputFormat> OutputFormat::All()
{
    return kFormats;
}

std::string OutputFormat::ExtensionList()
{
    std::string list;
    for (const OutputFormat& format : kFormats) {
        list += (list.empty() ? "" : ", ") + std::string(format.extension);
    }
    return list;
}

int OutputFormat::QualityFor(int asked, int channels) const
{
    if (asked != kUnasked) {
        return asked;
    }
    return quality == OutputQuality::BitRate && channels == 1 ? defaultQuality / 2 : defaultQuality;
}

bool OutputFormat::Accepts(int asked) const
{
    return asked == kUnasked || (quality != OutputQuality::Fixed && asked >= lowestQuality && asked <= highestQuality);
}

bool OutputFormat::IsWma() const
{
    return this == &Wma();
}
