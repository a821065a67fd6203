// OutputFormat: the one table of the files a join can write, by the output's extension: the
// container and codec, the quality a listener gets unless they choose one, its bounds, and how
// the chapters, tags and cover are written. Everything that picks a format (the command line's
// check, the window's typed name, the mux choosing its encoder) reads it here. Plain constant
// data; any thread. It names FFmpeg's muxers and coders as text only, so the program may read it.
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>

// What the one quality number of a format means.
enum class OutputQuality {
    Fixed,            // follows the sample rate and channels (the .wma)
    BitRate,          // kbit/s for stereo; mono takes half unless one was asked
    VariableQuality,  // 0 (best) to 9 (smallest), the coder's variable-rate scale
    CompressionLevel, // lossless: 0 (fastest) to 12 (smallest)
};

struct OutputFormat {
    const char* name;      // what --format takes
    const char* extension; // with its dot, lower case
    const char* container; // the muxer
    const char* codec;     // the coder
    OutputQuality quality;
    int defaultQuality;
    int lowestQuality;
    int highestQuality;
    // The rate the coder works at, 0 for the join's own; the join's sound is converted to it.
    int codedSampleRate;
    // Chapters past this many are left out of the list that can only hold so many (0: none).
    int shortChapterListLimit;
    // How the chapters, the tags and the cover are written, for the help.
    const char* chapters;
    const char* tags;
    const char* cover;

    // The format whose extension `path` ends with (any case), or nullptr.
    static const OutputFormat* ForPath(std::string_view path);
    static const OutputFormat* ForName(std::string_view name);
    // The .wma: what a path with no format's extension gets where it is not refused.
    static const OutputFormat& Wma();
    static std::span<const OutputFormat> All();
    // ".wma, .m4b, ..." in the table's order.
    static std::string ExtensionList();
    // Stands for "no quality asked" wherever a quality is passed.
    static constexpr int kUnasked = std::numeric_limits<int>::min();
    // The quality used when `asked` is kUnasked, for `channels` channels.
    int QualityFor(int asked, int channels) const;
    // Whether `quality` (or kUnasked) may be asked of this format.
    bool Accepts(int quality) const;
    bool IsWma() const;
};
