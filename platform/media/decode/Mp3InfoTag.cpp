#include "platform/media/decode/Mp3InfoTag.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

// The decoder's synthesis filter delays its output by this many samples.
constexpr int kDecoderDelay = 529;
// The first frame is looked for this far after any ID3v2 tags, as the demuxer's resync does.
constexpr std::size_t kSearchBytes = std::size_t{64} * 1024;

// Sample rates by MPEG version (2.5, reserved, 2, 1) and rate index.
constexpr std::array<std::array<int, 3>, 4> kSampleRates{{
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
}};

// Encoders whose delay and padding the demuxer applies when decoding; others' figures are
// not honoured there, so they must not shorten the length either.
constexpr std::array<std::string_view, 3> kHonouredEncoders{"LAME", "Lavf", "Lavc"};

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
        std::uint32_t{bytes[3]};
}

// Bytes to skip for the ID3v2 tags at `offset`, 0 when there is none.
std::uint64_t Id3v2Size(std::ifstream& in, std::uint64_t offset)
{
    std::array<std::uint8_t, 10> header{};
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()) || std::memcmp(header.data(), "ID3", 3) != 0) {
        return 0;
    }
    // The size is stored in four 7-bit bytes; a footer adds ten more.
    std::uint64_t size = 0;
    for (int index = 6; index < 10; ++index) {
        if (header[static_cast<std::size_t>(index)] & 0x80) {
            return 0;
        }
        size = (size << 7) | header[static_cast<std::size_t>(index)];
    }
    return 10 + size + ((header[5] & 0x10) ? 10 : 0);
}

struct FrameHeader {
    bool mpeg1 = false;
    bool mono = false;
    int sampleRate = 0;
};

// A layer III frame header, or nothing.
std::optional<FrameHeader> ParseFrameHeader(std::uint32_t header)
{
    const std::uint32_t version = (header >> 19) & 3;
    const std::uint32_t layer = (header >> 17) & 3;
    const std::uint32_t bitRate = (header >> 12) & 15;
    const std::uint32_t rate = (header >> 10) & 3;
    if ((header & 0xffe00000) != 0xffe00000 || version == 1 || layer != 1 || bitRate == 0 || bitRate == 15 ||
        rate == 3) {
        return std::nullopt;
    }
    return FrameHeader{version == 3, ((header >> 6) & 3) == 3, kSampleRates[version][rate]};
}

} // namespace

std::int64_t Mp3InfoTag::SoundSamples() const
{
    return std::max<std::int64_t>(FrameSamples() - encoderDelay - std::max(padding, kDecoderDelay), 0);
}

std::optional<Mp3InfoTag> Mp3InfoTag::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::uint64_t start = 0;
    while (const std::uint64_t tag = Id3v2Size(in, start)) {
        start += tag;
    }
    in.clear();
    in.seekg(static_cast<std::streamoff>(start));
    std::vector<std::uint8_t> data(kSearchBytes);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));

    // The tag sits after the side information of the first frame, whose size depends on the
    // version and on whether the frame is mono.
    constexpr std::size_t kTagBytes = 4 + 4 + 4 + 4 + 100 + 4 + 24;
    for (std::size_t at = 0; at + 4 + 32 + kTagBytes <= data.size(); ++at) {
        const auto frame = ParseFrameHeader(BigEndian32(&data[at]));
        if (!frame) {
            continue;
        }
        const std::size_t sideInfo = frame->mpeg1 ? (frame->mono ? 17 : 32) : (frame->mono ? 9 : 17);
        const std::uint8_t* tag = &data[at + 4 + sideInfo];
        if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) {
            // The first frame is plain sound: the file has no tag.
            return std::nullopt;
        }
        const std::uint32_t flags = BigEndian32(tag + 4);
        const std::uint8_t* field = tag + 8;
        Mp3InfoTag result;
        if (flags & 1) {
            result.frames = BigEndian32(field);
            field += 4;
        }
        field += (flags & 2) ? 4 : 0;   // byte count
        field += (flags & 4) ? 100 : 0; // seek table
        field += (flags & 8) ? 4 : 0;   // quality
        const std::string_view encoder(reinterpret_cast<const char*>(field), 4);
        if (result.frames <= 0 ||
            std::find(kHonouredEncoders.begin(), kHonouredEncoders.end(), encoder) == kHonouredEncoders.end()) {
            return std::nullopt;
        }
        // After the encoder's name: revision, low-pass, peak, two gains, flags and bit rate,
        // then delay and padding as two 12-bit numbers.
        const std::uint8_t* gapless = field + 21;
        result.encoderDelay = (gapless[0] << 4) | (gapless[1] >> 4);
        result.padding = ((gapless[1] & 0x0f) << 8) | gapless[2];
        result.samplesPerFrame = frame->mpeg1 ? 1152 : 576;
        result.sampleRate = frame->sampleRate;
        return result;
    }
    return std::nullopt;
}
