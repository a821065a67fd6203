// The audio renderer as heard: SDL's disk output records what the callback played, so the
// tests check the level after a volume change, and that a stop and a new run start cleanly
// from the beginning. Plus the queue between the streaming thread and the callback.
#include "tests/platform/media/graph/TestFilters.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/filters/AudioRenderer.h"
#include "platform/media/filters/PlaybackQueue.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr PcmLayout kLayout{44100, 2, 16};

// Sends SDL's output to a file for the scope. `delayMs` is the disk output's pause a buffer
// (1024 frames), so the recording runs faster than real time.
class DiskOutput {
public:
    DiskOutput(const std::string& path, int delayMs)
        : m_path(path), m_driver("SDL_AUDIODRIVER", "disk"), m_file("SDL_DISKAUDIOFILE", path),
          m_delay("SDL_DISKAUDIODELAY", std::to_string(delayMs))
    {
    }
    std::vector<std::int16_t> Samples() const
    {
        std::ifstream in(m_path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    std::uintmax_t Size() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_path, error);
        return error ? 0 : size;
    }

private:
    std::string m_path;
    ScopedEnvironment m_driver;
    ScopedEnvironment m_file;
    ScopedEnvironment m_delay;
};

struct Playback {
    ComPtr<IGraphBuilder> graph;
    ComPtr<TestSource> source;
    ComPtr<AudioRenderer> renderer;

    ComPtr<IMediaControl> Control() const { return graph.As<IMediaControl>(); }
    ComPtr<IMediaEventEx> Events() const { return graph.As<IMediaEventEx>(); }
};

Playback Build(std::vector<Chunk> chunks)
{
    Playback playback;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&playback.graph)), S_OK);
    playback.source = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(kLayout)}, std::move(chunks));
    playback.renderer = MakeComObject<AudioRenderer>();
    playback.graph->AddFilter(playback.source.Get(), L"Source");
    playback.graph->AddFilter(playback.renderer.Get(), L"Audio Renderer");
    EXPECT_EQ(playback.graph->ConnectDirect(playback.source->Output(), playback.renderer->PinAt(0), nullptr), S_OK);
    return playback;
}

std::vector<Chunk> Tones(std::initializer_list<std::pair<double, double>> tones)
{
    std::vector<Chunk> chunks;
    for (const auto& [frequency, seconds] : tones) {
        auto part = ToneChunks(kLayout, static_cast<long>(seconds * kLayout.rate), 4410, frequency);
        std::move(part.begin(), part.end(), std::back_inserter(chunks));
    }
    return chunks;
}

// Which tone plays in each 10 ms window of channel 0.
std::vector<int> Windows(const std::vector<std::int16_t>& samples, const std::vector<double>& tones)
{
    constexpr std::size_t kFrames = 441;
    std::vector<int> windows;
    for (std::size_t first = 0; (first + kFrames) * 2 <= samples.size(); first += kFrames) {
        windows.push_back(DominantTone(samples.data() + first * 2, kFrames, 2, 44100, tones));
    }
    return windows;
}

TEST(PlaybackQueueTest, BytesArriveInOrderAcrossThreads)
{
    constexpr std::size_t kTotal = 1 << 20;
    PlaybackQueue queue(1000);
    std::thread producer([&] {
        std::mt19937 random(1);
        std::vector<BYTE> chunk;
        for (std::size_t sent = 0; sent < kTotal;) {
            const std::size_t size = std::min<std::size_t>(random() % 3000 + 1, kTotal - sent);
            chunk.resize(size);
            for (std::size_t i = 0; i < size; ++i) {
                chunk[i] = static_cast<BYTE>((sent + i) % 251);
            }
            ASSERT_TRUE(queue.Push(chunk.data(), size));
            sent += size;
        }
    });
    std::mt19937 random(2);
    std::vector<BYTE> out(4000);
    std::size_t received = 0;
    bool inOrder = true;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (received < kTotal && std::chrono::steady_clock::now() < deadline) {
        const std::size_t got = queue.Pull(out.data(), random() % out.size() + 1);
        for (std::size_t i = 0; i < got; ++i) {
            inOrder = inOrder && out[i] == static_cast<BYTE>((received + i) % 251);
        }
        received += got;
    }
    queue.Abort(); // frees the producer if the cap was hit
    producer.join();
    EXPECT_EQ(received, kTotal);
    EXPECT_TRUE(inOrder);
}

TEST(PlaybackQueueTest, AbortReleasesAWaitingPushAndDropsWhatWasQueued)
{
    PlaybackQueue queue(8);
    const BYTE bytes[16] = {};
    bool pushed = true;
    std::thread producer([&] { pushed = queue.Push(bytes, sizeof bytes); });
    // The first eight bytes fit; the push then waits for room.
    while (queue.Size() < 8) {
        std::this_thread::yield();
    }
    queue.Abort();
    producer.join();
    EXPECT_FALSE(pushed);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_FALSE(queue.WaitDrained(1));

    queue.Reset(8);
    EXPECT_TRUE(queue.Push(bytes, 4));
    BYTE out[8];
    EXPECT_EQ(queue.Pull(out, sizeof out), 4u);
    EXPECT_TRUE(queue.WaitDrained(0));
}

TEST(AudioRendererTest, VolumeChangesTheLevelHeard)
{
    struct Case {
        long volume;
        double gain;
    };
    // Hundredths of a decibel: -600 is half the amplitude; the lowest setting is silence.
    const Case cases[] = {{0, 1.0}, {-600, 0.501}, {-2000, 0.1}, {-10'000, 0.0}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        const std::string path = folder.File("out" + std::to_string(-c.volume) + ".raw");
        DiskOutput output(path, 1);
        {
            Playback playback = Build(Tones({{440.0, 0.3}}));
            auto audio = playback.graph.As<IBasicAudio>();
            ASSERT_TRUE(audio);
            ASSERT_EQ(audio->put_Volume(c.volume), S_OK);
            long volume = 1;
            EXPECT_EQ(playback.renderer->get_Volume(&volume), S_OK);
            EXPECT_EQ(volume, c.volume);
            ASSERT_EQ(playback.Control()->Run(), S_OK);
            EXPECT_TRUE(playback.renderer->HasDevice());
            auto end = WaitForEnd(playback.Events().Get());
            ASSERT_TRUE(end);
            EXPECT_EQ(end->code, EC_COMPLETE);
            playback.Control()->Stop();
        } // the renderer goes, the device closes and the file is complete
        const auto samples = output.Samples();
        ASSERT_GE(samples.size(), 0.3 * 44100 * 2);
        int peak = 0;
        for (std::int16_t sample : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        EXPECT_NEAR(peak, 16384 * c.gain, 16384 * 0.02);
    }
}

// Nothing in these tests takes SIGINT or SIGTERM, so while a renderer plays they must still end
// the process.
TEST(AudioRendererTest, PlayingLeavesTheStopSignalsToTheProcess)
{
    TempFolder folder;
    DiskOutput output(folder.File("signals.raw"), 1);
    Playback playback = Build(Tones({{440.0, 0.1}}));
    ASSERT_EQ(playback.Control()->Run(), S_OK);
    ASSERT_TRUE(playback.renderer->HasDevice());
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action { };
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
    EXPECT_TRUE(WaitForEnd(playback.Events().Get()));
    playback.Control()->Stop();
}

TEST(AudioRendererTest, OutOfRangeVolumeIsRefused)
{
    auto renderer = MakeComObject<AudioRenderer>();
    EXPECT_EQ(renderer->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(renderer->put_Volume(-10'001), E_INVALIDARG);
    long volume = 1;
    EXPECT_EQ(renderer->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, 0);
}

TEST(AudioRendererTest, StopAndRunAgainStartsFromTheBeginningWithoutStaleSound)
{
    TempFolder folder;
    const std::string path = folder.File("restart.raw");
    DiskOutput output(path, 2);
    const std::vector<double> tones{440.0, 880.0};
    std::size_t secondRunFrom = 0; // in samples
    {
        Playback playback = Build(Tones({{440.0, 0.3}, {880.0, 0.6}}));
        auto control = playback.Control();
        playback.source->HoldEndOfStream();
        ASSERT_EQ(control->Run(), S_OK);
        // Everything is delivered: the queue holds the last of the 880 Hz tone, unplayed.
        ASSERT_TRUE(playback.source->WaitUntilHolding(10s));
        ASSERT_EQ(control->Stop(), S_OK);
        playback.source->ReleaseEndOfStream();
        // Waits at the start, as the preview does after a rewind, while the output records
        // silence; then plays from the beginning.
        ASSERT_EQ(control->Pause(), S_OK);
        const auto stoppedAt = output.Size();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (output.Size() < stoppedAt + 44100 * 4 / 10 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        // Everything recorded from here on is the pause's silence or the second run.
        secondRunFrom = output.Size() / 4 * 2;
        ASSERT_EQ(control->Run(), S_OK);
        auto end = WaitForEnd(playback.Events().Get());
        ASSERT_TRUE(end);
        EXPECT_EQ(end->code, EC_COMPLETE);
        control->Stop();
    }
    const std::vector<std::int16_t> samples = output.Samples();
    ASSERT_LT(secondRunFrom, samples.size());
    // The disk output runs many times faster than real time, so a busy machine can leave the
    // queue dry for a moment; the callback then plays silence, as a device must. Those
    // stretches are left out: what is checked is the order and amount of sound played.
    std::vector<std::int16_t> sound;
    for (std::size_t i = secondRunFrom; i + 1 < samples.size(); i += 2) {
        if (samples[i] != 0 || samples[i + 1] != 0) {
            sound.insert(sound.end(), {samples[i], samples[i + 1]});
        }
    }
    const std::vector<int> secondRun = Windows(sound, tones);
    ASSERT_FALSE(secondRun.empty());
    EXPECT_EQ(secondRun.front(), 0) << "the run after the stop began with sound from before it";
    // 440 Hz throughout, then 880 Hz throughout: nothing from before the stop in between.
    const auto firstHigh = std::find(secondRun.begin(), secondRun.end(), 1);
    EXPECT_EQ(std::count(firstHigh, secondRun.end(), 0), 0);
    const auto count = [&](int tone) { return std::count(secondRun.begin(), secondRun.end(), tone); };
    EXPECT_NEAR(count(0), 30, 2);
    EXPECT_NEAR(count(1), 60, 2);
}

} // namespace
