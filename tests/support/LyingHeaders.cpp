/*
 * Copies of media files are made with one header field rewritten so it claims a length or rate the
 * sound does not have. Each maker reads the whole source into a string, finds its field (MP4 boxes
 * by a recursive walk, AVI and WAV chunk names by a plain byte search, ASF through
 * AsfFileProperties) and overwrites the bytes in place, so the copy keeps the source's size. It
 * then writes the copy through MakeTextFile. If the field is missing, the maker records a
 * non-fatal test failure and returns "".
 */
#include "tests/support/LyingHeaders.h"

#include "tests/support/AsfFileProperties.h"
#include "tests/support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// An unopenable file yields an empty string, which the MP4, AVI and WAV makers then report as
// lacking their header.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Big-endian, as MP4 stores numbers: bytes 00 00 AC 44 read as 44100.
std::uint64_t ReadBig(const std::string& data, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = value << 8 | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

void WriteBig(std::string& data, std::size_t at, int bytes, std::uint64_t value)
{
    for (int i = bytes - 1; i >= 0; --i) {
        data[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

// Little-endian, as AVI, WAV and ASF store numbers: 44100 in 4 bytes becomes 44 AC 00 00.
void WriteLittle(std::string& data, std::size_t at, int bytes, std::uint64_t value)
{
    for (int i = 0; i < bytes; ++i) {
        data[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

// The bodies of every box at `path` (such as {"moov", "trak", "mdia", "mdhd"}) within
// [begin, end).
void FindBoxes(const std::string& data, std::size_t begin, std::size_t end, const std::vector<std::string>& path,
               std::size_t depth, std::vector<std::size_t>& bodies)
{
    // Each box starts with a 4-byte size and a 4-byte type. A size of 1 means a 64-bit size
    // follows the type, and 0 means the box runs to the end of the enclosing range.
    std::size_t at = begin;
    while (at + 8 <= end) {
        std::uint64_t size = ReadBig(data, at, 4);
        std::size_t header = 8;
        if (size == 1) {
            size = ReadBig(data, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // A box too small for its own header, or reaching past its parent, ends the walk at this
        // level, so a damaged file yields fewer bodies.
        if (size < header || at + size > end) {
            return;
        }
        // Every match is kept, so a file with two tracks yields two mdhd bodies.
        if (data.compare(at + 4, 4, path[depth]) == 0) {
            if (depth + 1 == path.size()) {
                bodies.push_back(at + header);
            } else {
                FindBoxes(data, at + header, at + size, path, depth + 1, bodies);
            }
        }
        at += size;
    }
}

// Movie takes only mvhd, Media only the tracks' mdhd, and Both takes both, mvhd first.
std::vector<std::size_t> HeaderBodies(const std::string& data, Mp4Header header)
{
    std::vector<std::size_t> bodies;
    if (header != Mp4Header::Media) {
        FindBoxes(data, 0, data.size(), {"moov", "mvhd"}, 0, bodies);
    }
    if (header != Mp4Header::Movie) {
        FindBoxes(data, 0, data.size(), {"moov", "trak", "mdia", "mdhd"}, 0, bodies);
    }
    return bodies;
}

// Where a movie or media header's time scale sits: after version, flags and two times.
std::size_t TimescaleAt(const std::string& data, std::size_t body)
{
    // Version 1 stores 8-byte creation and modification times, version 0 4-byte ones: a version 0
    // body at 100 puts the time scale at 112 and the duration at 116.
    return body + 4 + (data[body] == 1 ? 16 : 8);
}

std::string Written(const std::string& path, const std::string& data)
{
    return MakeTextFile(path, data);
}

} // namespace

namespace {

// Sets each chosen header's duration to what `durationOf` gives for its time scale, and the
// time scale to `timescale` unless 0.
template <typename DurationOf>
std::string MakeMp4With(const std::string& source, const std::string& path, Mp4Header header, std::uint32_t timescale,
                        DurationOf durationOf)
{
    std::string data = ReadBytes(source);
    const std::vector<std::size_t> bodies = HeaderBodies(data, header);
    if (bodies.empty()) {
        ADD_FAILURE() << "no movie or media header in " << source;
        return "";
    }
    // The old time scale is read before it may be overwritten, so durationOf sees the scale the
    // source stated.
    for (const std::size_t body : bodies) {
        const std::size_t at = TimescaleAt(data, body);
        const std::uint64_t duration = durationOf(ReadBig(data, at, 4));
        if (timescale != 0) {
            WriteBig(data, at, 4, timescale);
        }
        WriteBig(data, at + 4, data[body] == 1 ? 8 : 4, duration);
    }
    return Written(path, data);
}

} // namespace

std::string MakeMp4WithLength(const std::string& source, const std::string& path, Mp4Header header,
                              std::uint32_t timescale, std::uint64_t duration)
{
    // The lambda ignores that scale, so `duration` counts in `timescale`, or in each header's own
    // scale when that is 0.
    return MakeMp4With(source, path, header, timescale, [duration](std::uint64_t) { return duration; });
}

std::string MakeMp4WithSeconds(const std::string& source, const std::string& path, Mp4Header header, double seconds)
{
    // A scale of 0 keeps each header's own time scale: 3.0 seconds becomes 132300 in a 44100 scale
    // but 1800 in a 600 scale.
    return MakeMp4With(source, path, header, 0, [seconds](std::uint64_t scale) {
        return static_cast<std::uint64_t>(seconds * static_cast<double>(scale));
    });
}

std::string MakeAviWithLength(const std::string& source, const std::string& path, std::uint32_t length)
{
    // The + 8 offsets below skip a chunk's 4-byte id and 4-byte size.
    std::string data = ReadBytes(source);
    const std::size_t main = data.find("avih");
    if (main == std::string::npos) {
        ADD_FAILURE() << "no AVI main header in " << source;
        return "";
    }
    // dwTotalFrames follows four other fields of the main header.
    WriteLittle(data, main + 8 + 16, 4, length);
    // Each later occurrence of the bytes strh is found by searching on past the previous one, and
    // all of them are patched.
    for (std::size_t at = data.find("strh"); at != std::string::npos; at = data.find("strh", at + 4)) {
        // dwLength follows type, handler, flags, priority, language, initial frames, scale, rate, start.
        WriteLittle(data, at + 8 + 32, 4, length);
    }
    return Written(path, data);
}

std::string MakeAsfWithPlayDuration(const std::string& source, const std::string& path, double seconds)
{
    std::string data = ReadBytes(source);
    const std::size_t at = AsfFileProperties::Find(data);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no ASF file properties in " << source;
        return "";
    }
    // ASF counts durations in 100-nanosecond units: 2.5 seconds becomes 25000000.
    const auto units = static_cast<std::uint64_t>(seconds * 1e7);
    WriteLittle(data, at + AsfFileProperties::kPlayDuration, 8, units);
    WriteLittle(data, at + AsfFileProperties::kSendDuration, 8, units);
    return Written(path, data);
}

std::string MakeWavWithRate(const std::string& source, const std::string& path, std::uint32_t rate)
{
    std::string data = ReadBytes(source);
    const std::size_t format = data.find("fmt ");
    if (format == std::string::npos) {
        ADD_FAILURE() << "no format chunk in " << source;
        return "";
    }
    // The rate follows the chunk id, its size, the 2-byte format tag and the 2-byte channel count:
    // 4 + 4 + 2 + 2 = 12.
    WriteLittle(data, format + 12, 4, rate);
    return Written(path, data);
}
