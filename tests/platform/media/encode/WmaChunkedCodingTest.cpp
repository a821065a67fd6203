// Coding in chunks on several threads must give the file one coder gives: every packet's
// bytes and times, and the container's duration, whatever the format and wherever the stream
// ends relative to a chunk.
#include "platform/media/encode/WmaFileEncoder.h"

#include "tests/support/TempFolder.h"

#include "platform/system/FaultPoints.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct DemuxedPacket {
    std::vector<std::uint8_t> bytes;
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    std::int64_t duration = 0;
    int flags = 0;
    bool operator==(const DemuxedPacket&) const = default;
};

struct Demuxed {
    bool opened = false;
    std::int64_t duration = 0;
    std::vector<DemuxedPacket> packets;
};

Demuxed Demux(const std::string& path)
{
    Demuxed result;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return result;
    }
    const auto close = [](AVFormatContext* format) { avformat_close_input(&format); };
    std::unique_ptr<AVFormatContext, decltype(close)> format(raw, close);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        return result;
    }
    result.opened = true;
    result.duration = format->duration;
    const auto free = [](AVPacket* packet) { av_packet_free(&packet); };
    std::unique_ptr<AVPacket, decltype(free)> packet(av_packet_alloc(), free);
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        result.packets.push_back(
            {{packet->data, packet->data + packet->size}, packet->pts, packet->dts, packet->duration, packet->flags});
        av_packet_unref(packet.get());
    }
    return result;
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int CoderFrameLength(int rate)
{
    return rate <= 16000 ? 512 : rate <= 22050 ? 1024 : 2048;
}

// A stream that gives the coder varied work: a gliding tone, noise, digital silence, a tone
// under noise, and single full-scale clicks. `clicks` are sample positions, put exactly where
// chunks meet.
std::vector<BYTE> VariedPcm(int rate, int channels, int bits, long long frames, const std::vector<long long>& clicks)
{
    std::vector<double> level(static_cast<std::size_t>(frames * channels));
    std::uint32_t noise = 12345;
    const auto nextNoise = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<double>(noise >> 8) / (1u << 23) - 1.0;
    };
    const long long part = std::max<long long>(frames / 5, 1);
    for (long long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (int channel = 0; channel < channels; ++channel) {
            double value = 0.0;
            switch (i / part) {
            case 0:
                value = 0.5 * std::sin(2 * std::numbers::pi * (200.0 + 300.0 * t + 150.0 * channel) * t);
                break;
            case 1:
                value = 0.6 * nextNoise();
                break;
            case 2:
                break;
            default:
                value = 0.3 * std::sin(2 * std::numbers::pi * (1500.0 + 700.0 * channel) * t) + 0.1 * nextNoise();
                break;
            }
            level[static_cast<std::size_t>(i * channels + channel)] = value;
        }
    }
    for (long long click : clicks) {
        for (int channel = 0; channel < channels && click < frames; ++channel) {
            level[static_cast<std::size_t>(click * channels + channel)] = channel == 0 ? 1.0 : -1.0;
        }
    }
    std::vector<BYTE> pcm;
    for (double value : level) {
        if (bits == 8) {
            pcm.push_back(static_cast<BYTE>(std::lround(128.0 + std::clamp(value * 127.0, -128.0, 127.0))));
        } else {
            const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value * 32767.0, -32768.0, 32767.0)));
            pcm.push_back(static_cast<BYTE>(sample & 0xff));
            pcm.push_back(static_cast<BYTE>((sample >> 8) & 0xff));
        }
    }
    return pcm;
}

// Writes `pcm` in pieces that split sample frames, coder frames and chunks alike; the result
// of Finish.
HRESULT Encode(const std::string& path, int rate, int channels, int bits, const std::vector<BYTE>& pcm,
               WmaFileEncoder::Coding coding)
{
    HRESULT hr = E_FAIL;
    auto encoder = WmaFileEncoder::Create(path, static_cast<DWORD>(rate), static_cast<WORD>(channels),
                                          static_cast<WORD>(bits), &hr, coding);
    if (!encoder) {
        return hr;
    }
    constexpr std::size_t kPiece = 40'001;
    for (std::size_t offset = 0; offset < pcm.size(); offset += kPiece) {
        if (hr = encoder->Write(pcm.data() + offset, std::min(kPiece, pcm.size() - offset)); FAILED(hr)) {
            break;
        }
    }
    const HRESULT finished = encoder->Finish();
    const std::size_t blockAlign = static_cast<std::size_t>(channels * bits / 8);
    if (SUCCEEDED(finished) && encoder->FramesWritten() != pcm.size() / blockAlign) {
        return E_UNEXPECTED;
    }
    return finished;
}

struct Case {
    const char* what;
    int rate;
    int channels;
    int bits;
    unsigned threads;
    std::size_t chunkFrames;
    // Whole chunks of sample frames, then these extra ones (may be negative).
    long long chunks;
    long long extraFrames;
};

} // namespace

TEST(WmaChunkedCodingTest, ChunksOnThreadsWriteTheSamePacketsAsOneCoder)
{
    // The leading silent frame takes the first frame of the first chunk, so the stream's own
    // samples meet a chunk boundary at chunks * chunkFrames * frame - frame.
    const Case cases[] = {
        {"two minutes of CD sound in many chunks", 44100, 2, 16, 2, 24, 110, 777},
        {"8-bit mono, shortest chunks, more threads than cores", 22050, 1, 8, 5, 2, 150, 301},
        {"ends exactly where a chunk ends", 44100, 2, 16, 2, 8, 12, 0},
        {"ends one frame into the last chunk", 11025, 2, 16, 3, 4, 20, 512},
        {"shorter than one chunk", 32000, 1, 16, 2, 50, 0, 5000},
        {"nothing at all", 44100, 2, 16, 2, 8, 0, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long long frame = CoderFrameLength(c.rate);
        const long long chunkSamples = static_cast<long long>(c.chunkFrames) * frame;
        const long long frames =
            std::max<long long>(c.chunks * chunkSamples - (c.chunks > 0 ? frame : 0) + c.extraFrames, 0);
        std::vector<long long> clicks;
        for (long long boundary = chunkSamples - frame; boundary < frames; boundary += 7 * chunkSamples) {
            clicks.push_back(boundary);
            clicks.push_back(boundary + chunkSamples - 1);
        }
        const auto pcm = VariedPcm(c.rate, c.channels, c.bits, frames, clicks);

        const std::string single = folder.File("single.wma");
        const std::string chunked = folder.File("chunked.wma");
        ASSERT_EQ(Encode(single, c.rate, c.channels, c.bits, pcm, {0, 0}), S_OK);
        ASSERT_EQ(Encode(chunked, c.rate, c.channels, c.bits, pcm, {c.threads, c.chunkFrames}), S_OK);

        const Demuxed one = Demux(single);
        const Demuxed many = Demux(chunked);
        ASSERT_TRUE(one.opened);
        ASSERT_TRUE(many.opened);
        // The silent frame, every whole frame, the short last one and the silence after it.
        EXPECT_EQ(static_cast<long long>(one.packets.size()), 2 + (frames + frame - 1) / frame);
        ASSERT_EQ(many.packets.size(), one.packets.size());
        for (std::size_t i = 0; i < one.packets.size(); ++i) {
            ASSERT_EQ(many.packets[i], one.packets[i]) << "packet " << i << " at " << one.packets[i].pts;
        }
        EXPECT_EQ(many.duration, one.duration);
        EXPECT_EQ(FileBytes(chunked), FileBytes(single));
    }
}

TEST(WmaChunkedCodingTest, AChunkThatFailsToCodeEndsTheFileWithoutAGap)
{
    constexpr int kRate = 44100;
    constexpr std::size_t kChunkFrames = 6;
    const long long frames = 10 * kChunkFrames * CoderFrameLength(kRate);
    const auto pcm = VariedPcm(kRate, 2, 16, frames, {});
    TempFolder folder;
    const std::string single = folder.File("single.wma");
    const std::string failed = folder.File("failed.wma");
    ASSERT_EQ(Encode(single, kRate, 2, 16, pcm, {0, 0}), S_OK);
    {
        // One thread codes the chunks in order, so it is the fourth that fails.
        ScopedFault fault("WmaChunk::Code", E_OUTOFMEMORY, 3, 1);
        EXPECT_EQ(Encode(failed, kRate, 2, 16, pcm, {1, kChunkFrames}), E_OUTOFMEMORY);
    }
    const Demuxed whole = Demux(single);
    const Demuxed kept = Demux(failed);
    ASSERT_TRUE(kept.opened);
    // The three chunks before the failure, as one coder wrote them, and nothing after. The
    // file's last few packets are stamped to end within its shorter length.
    ASSERT_EQ(kept.packets.size(), 3 * kChunkFrames);
    for (std::size_t i = 0; i < kept.packets.size(); ++i) {
        ASSERT_EQ(kept.packets[i].bytes, whole.packets[i].bytes) << "packet " << i;
        if (i + 4 < kept.packets.size()) {
            ASSERT_EQ(kept.packets[i], whole.packets[i]) << "packet " << i;
        }
    }
    EXPECT_NEAR(static_cast<double>(kept.duration) / AV_TIME_BASE,
                static_cast<double>(3 * kChunkFrames * CoderFrameLength(kRate)) / kRate, 0.1);
}
