// Copies of media files whose headers claim another length than their sound: each function
// writes one named header field, the way a damaged or hostile file lies. Test threads only.
#pragma once

#include <cstdint>
#include <string>

enum class Mp4Header { Movie, Media, Both }; // mvhd, every track's mdhd, or both

// `source` (MP4/M4A) at `path` with the durations of the chosen headers set to `duration`,
// and their time scales to `timescale` when it is not 0; "" (and a test failure) when the
// headers are not found.
std::string MakeMp4WithLength(const std::string& source, const std::string& path, Mp4Header header,
                              std::uint32_t timescale, std::uint64_t duration);
// An MP4's durations of `header` set to `seconds` counted in their own time scales.
std::string MakeMp4WithSeconds(const std::string& source, const std::string& path, Mp4Header header, double seconds);
// `source` (AVI) with the main header's frame count and every stream's length set to `length`.
std::string MakeAviWithLength(const std::string& source, const std::string& path, std::uint32_t length);
// `source` (ASF/WMA) with the file properties' play and send durations set to `seconds`.
std::string MakeAsfWithPlayDuration(const std::string& source, const std::string& path, double seconds);
// `source` (WAV) whose format chunk states `rate` samples a second.
std::string MakeWavWithRate(const std::string& source, const std::string& path, std::uint32_t rate);
