// The written files read by a reader no one here wrote: GStreamer's ASF demuxer with its WMA
// decoder, through its command-line tools, beside the FFmpeg decode of the other tests.
#include "platform/media/encode/WmaFileEncoder.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TonePcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr long long kCoderFrame = 2048;

bool HasTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The whole file decoded by GStreamer into interleaved float stereo, or empty.
std::vector<float> DecodeWithGStreamer(const std::string& path, const std::string& raw)
{
    const std::string command = "gst-launch-1.0 -q filesrc location='" + path +
        "' ! asfdemux ! decodebin ! audioconvert ! "
        "audio/x-raw,format=F32LE,channels=2,layout=interleaved ! filesink location='" +
        raw + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::ifstream file(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The length gst-discoverer-1.0 states, in seconds, or -1.
double DiscoveredSeconds(const std::string& path)
{
    FILE* pipe = popen(("gst-discoverer-1.0 '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) {
        return -1.0;
    }
    double seconds = -1.0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        unsigned hours = 0;
        unsigned minutes = 0;
        double rest = 0.0;
        if (std::sscanf(line, " Duration: %u:%u:%lf", &hours, &minutes, &rest) == 3) {
            seconds = hours * 3600.0 + minutes * 60.0 + rest;
        }
    }
    pclose(pipe);
    return seconds;
}

struct BufferTime {
    double pts = 0.0; // seconds
    double duration = 0.0;
};

// The times of the decoded buffers that reach a sink, in order, as `gst-launch-1.0 -v` prints
// them for a fakesink; empty when the pipeline fails.
std::vector<BufferTime> DecodedBufferTimes(const std::string& path)
{
    const std::string command = "gst-launch-1.0 -v filesrc location='" + path +
        "' ! asfdemux ! decodebin ! audioconvert ! fakesink silent=false 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    const auto seconds = [](const char* text, double* out) {
        unsigned hours = 0;
        unsigned minutes = 0;
        double rest = 0.0;
        if (!text || std::sscanf(text, "%u:%u:%lf", &hours, &minutes, &rest) != 3) {
            return false;
        }
        *out = hours * 3600.0 + minutes * 60.0 + rest;
        return true;
    };
    std::vector<BufferTime> times;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        if (!std::strstr(line, "chain") || !std::strstr(line, "fakesink")) {
            continue;
        }
        const char* pts = std::strstr(line, "pts: ");
        const char* duration = std::strstr(line, "duration: ");
        BufferTime time;
        if (pts && duration && seconds(pts + 5, &time.pts) && seconds(duration + 10, &time.duration)) {
            times.push_back(time);
        }
    }
    return pclose(pipe) == 0 ? times : std::vector<BufferTime>{};
}

} // namespace

// GStreamer plays the whole last item and starts its sound two coder frames in: it plays the
// decoder's first frame and the silent one ahead of the sound, both of which FFmpeg's decoder
// drops. So the length it states runs to where its sound ends, the two frames included: a sink
// that plays in time ends the stream there.
TEST(WmaGStreamerReadTest, PlaysTheWholeSoundToTheStatedEndAndStartsTwoFramesIn)
{
    if (!HasTool("gst-launch-1.0") || !HasTool("gst-discoverer-1.0")) {
        GTEST_SKIP() << "GStreamer's command-line tools are not installed (scripts/install-deps.sh adds them)";
    }
    TempFolder folder;
    for (const long long frames : {kRate * 1LL, kRate * 2LL + 777, 2205LL}) {
        SCOPED_TRACE(frames);
        const std::string path = folder.File("tone.wma");
        {
            HRESULT hr = E_FAIL;
            auto encoder = WmaFileEncoder::Create(path, kRate, 2, 16, &hr);
            ASSERT_TRUE(encoder) << std::hex << hr;
            const auto pcm = TonePcm({kRate, 2, 16, 440.0, 1000.0, PcmTone::Shape::Cosine}, 0, frames);
            ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
            ASSERT_EQ(encoder->Finish(), S_OK);
        }
        // The stated length is rounded up to a whole millisecond past the sound's end.
        const double soundEnd = static_cast<double>(frames + 2 * kCoderFrame) / kRate;
        EXPECT_GE(DiscoveredSeconds(path), soundEnd);
        EXPECT_LE(DiscoveredSeconds(path), soundEnd + 0.0016);

        const std::vector<float> samples = DecodeWithGStreamer(path, folder.File("tone.raw"));
        ASSERT_FALSE(samples.empty());
        const long long decoded = static_cast<long long>(samples.size() / 2);
        const long long start = 2 * kCoderFrame;
        // No sample of the sound is missing: the frame of silence after it completes the last.
        ASSERT_GE(decoded, start + frames);
        const auto left = [&](long long frame) { return static_cast<double>(samples[2 * frame]); };
        // The lead is silent but for the coder's faint pre-echo of the sound's onset, and the
        // cosine starts at full level on its first sample.
        double lead = 0.0;
        for (long long i = 0; i < start; ++i) {
            lead += left(i) * left(i);
        }
        EXPECT_LT(std::sqrt(lead / static_cast<double>(start)), 0.01);
        EXPECT_GT(left(start), 0.3);
        // The last 10 ms follow the tone: their error against it is small beside its level.
        double error = 0.0;
        const long long tenMs = kRate / 100;
        for (long long i = frames - tenMs; i < frames; ++i) {
            const double expected = 0.5 * std::cos(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate);
            error += (left(start + i) - expected) * (left(start + i) - expected);
        }
        EXPECT_LT(10.0 * std::log10(error / tenMs), -30.0);
    }
}

// A sink that plays in time cuts sound where a buffer's time overlaps the one before it by 40 ms
// or more for a second, and ends the stream where its segment does: the decoder stamps each
// buffer with its packet's time, so the packets' times have to follow on from the first to the
// last, the two lead packets included, and across the seams of the chunks coded side by side.
TEST(WmaGStreamerReadTest, DecodedBufferTimesFollowOnFromEachOther)
{
    if (!HasTool("gst-launch-1.0")) {
        GTEST_SKIP() << "gst-launch-1.0 is not installed (scripts/install-deps.sh adds it)";
    }
    constexpr double kStampRounding = 0.001;
    TempFolder folder;
    const long long frames = kRate * 3LL + 777;
    const std::string path = folder.File("joined.wma");
    {
        HRESULT hr = E_FAIL;
        auto encoder = WmaFileEncoder::Create(path, kRate, 2, 16, &hr, WmaFileEncoder::Coding{2, 8});
        ASSERT_TRUE(encoder) << std::hex << hr;
        const auto pcm = TonePcm({kRate, 2, 16, 440.0, 1000.0, PcmTone::Shape::Cosine}, 0, frames);
        ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
        ASSERT_EQ(encoder->Finish(), S_OK);
    }
    const std::vector<BufferTime> times = DecodedBufferTimes(path);
    // Every coded frame comes out: the lead, the sound's and the silent one after it.
    ASSERT_GE(static_cast<long long>(times.size()), (frames + kCoderFrame - 1) / kCoderFrame + 2);
    EXPECT_NEAR(times[0].pts, 0.0, kStampRounding);
    for (std::size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "buffer " << i << " at " << times[i].pts << " s");
        EXPECT_NEAR(times[i].pts, times[i - 1].pts + times[i - 1].duration, kStampRounding);
    }
}
