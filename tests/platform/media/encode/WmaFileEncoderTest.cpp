#include "platform/media/encode/WmaFileEncoder.h"

#include "tests/platform/media/encode/DecodedSound.h"
#include "tests/platform/media/encode/WmaProbe.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TonePcm.h"

#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kLeftTone = 440.0;
constexpr double kRightTone = 1000.0;

// A cosine tone on each channel (left kLeftTone, right kRightTone), so the very first sample
// is loud.
std::vector<BYTE> CosineTone(int rate, int channels, int bits, long long frames)
{
    return TonePcm({rate, channels, bits, kLeftTone, kRightTone, PcmTone::Shape::Cosine}, 0, frames);
}

// Coder frame length at a rate, as the encoder uses it.
long long FrameLength(int rate)
{
    return rate <= 16000 ? 512 : rate <= 22050 ? 1024 : 2048;
}

// Checks a stated length against a sound of `frames`: the file states where the sound ends on
// its packets' timeline, two coder frames after its start (the decoder's warm-up frames, which
// GStreamer plays), rounded up to a whole millisecond past the end.
void ExpectStatedEnd(double seconds, long long frames, int rate)
{
    const double end = static_cast<double>(frames + 2 * FrameLength(rate)) / rate;
    EXPECT_GE(seconds, end) << "the stated length ends before the sound";
    EXPECT_LE(seconds, end + 0.0016);
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::unique_ptr<WmaFileEncoder> CreateOrFail(const std::string& path, int rate, int channels, int bits)
{
    HRESULT hr = E_FAIL;
    auto encoder = WmaFileEncoder::Create(path, static_cast<DWORD>(rate), static_cast<WORD>(channels),
                                          static_cast<WORD>(bits), &hr);
    EXPECT_TRUE(encoder) << std::hex << hr;
    EXPECT_EQ(hr, S_OK);
    return encoder;
}

} // namespace

TEST(WmaFileEncoderTest, EveryPcmFormatDecodesBackWithItsRateChannelsAndTones)
{
    TempFolder folder;
    for (int rate : {44100, 22050, 11025, 8000}) {
        for (int channels : {1, 2}) {
            for (int bits : {8, 16}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels, " << bits << " bits");
                const std::string path = folder.File("format.wma");
                const long long frames = rate / 2;
                {
                    auto encoder = CreateOrFail(path, rate, channels, bits);
                    ASSERT_TRUE(encoder);
                    const auto pcm = CosineTone(rate, channels, bits, frames);
                    ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
                    ASSERT_EQ(encoder->Finish(), S_OK);
                    EXPECT_EQ(encoder->FramesWritten(), static_cast<std::uint64_t>(frames));
                }
                const WmaProbe probe = WmaProbe::Of(path);
                EXPECT_EQ(probe.codec, "wmav2");
                EXPECT_GE(probe.bitRate, 24000);
                const DecodedSound audio = DecodedSound::FromFile(path);
                ASSERT_EQ(audio.sampleRate, rate);
                ASSERT_EQ(audio.channels, channels);
                EXPECT_GE(audio.Frames(), frames);
                // Decoders play out the frame of silence coded after the end as well.
                EXPECT_LT(audio.Frames(), frames + 2 * FrameLength(rate));
                ExpectStatedEnd(probe.seconds, frames, rate);
                // Each channel keeps its own tone: a swapped or mixed channel fails here.
                const long long window = rate / 10;
                for (int channel = 0; channel < channels; ++channel) {
                    const double mine = channel == 0 ? kLeftTone : kRightTone;
                    const double other = channel == 0 ? kRightTone : kLeftTone;
                    const double power = audio.TonePower(channel, mine, rate / 10, window);
                    EXPECT_GT(power, 0.03) << "channel " << channel;
                    EXPECT_LT(audio.TonePower(channel, other, rate / 10, window), power / 50) << "channel " << channel;
                }
            }
        }
    }
}

TEST(WmaFileEncoderTest, ToneKeepsItsLengthAndStartsAtTheFirstSample)
{
    TempFolder folder;
    const std::string path = folder.File("tone.wma");
    constexpr int kRate = 44100;
    constexpr long long kFrames = 3 * kRate + 1234;
    {
        auto encoder = CreateOrFail(path, kRate, 2, 16);
        ASSERT_TRUE(encoder);
        EXPECT_EQ(encoder->BitRate(), 128000u);
        const auto pcm = CosineTone(kRate, 2, 16, kFrames);
        ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
        ASSERT_EQ(encoder->Finish(), S_OK);
    }
    const DecodedSound audio = DecodedSound::FromFile(path);
    ASSERT_EQ(audio.sampleRate, kRate);
    EXPECT_GE(audio.Frames(), kFrames);
    EXPECT_LT(audio.Frames(), kFrames + 2 * FrameLength(kRate));
    // The tone plays from the start (within 3 ms) and has ended right after its length.
    const long long onset = audio.FirstSoundFrame(0.1f);
    EXPECT_GE(onset, 0);
    EXPECT_LT(onset, kRate * 3 / 1000);
    EXPECT_GT(audio.Rms(kFrames - 2048, 1024), 0.25);
    EXPECT_LT(audio.Rms(kFrames + 100, audio.Frames() - kFrames - 100), 0.05);
    // The last 10 ms are whole: without the frame after them the decoder never completes them
    // and their error is 30 dB or more above the middle's. What remains is the coder's own
    // error on a tone that stops mid-cycle.
    const auto reference = CosineTone(kRate, 2, 16, kFrames);
    const auto errorDb = [&](long long first, long long count) {
        double sum = 0.0;
        for (long long i = first; i < first + count; ++i) {
            std::int16_t sample = 0;
            std::memcpy(&sample, reference.data() + i * 4, sizeof sample);
            const double error = audio.At(i, 0) - sample / 32768.0;
            sum += error * error;
        }
        return 10.0 * std::log10(sum / static_cast<double>(count) + 1e-20);
    };
    const long long tenMs = kRate / 100;
    EXPECT_LT(errorDb(kFrames - tenMs, tenMs), errorDb(kFrames / 2, tenMs) + 15.0);

    const WmaProbe probe = WmaProbe::Of(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.bitRate, 128000);
    // The stated length is where the sound ends, not where the coded frames do.
    ExpectStatedEnd(probe.seconds, kFrames, kRate);
}

// Packets follow on from the first, so a reader that drops the decoder's two warm-up frames
// (FFmpeg's) counts its time two coder frames ahead of the sound: a seek to T plays from two
// frames before T (93 ms at 44 100 Hz), a little early, never late. Clicks every quarter
// second show where a read starts.
TEST(WmaFileEncoderTest, SeeksLandTwoCoderFramesEarly)
{
    TempFolder folder;
    // Each rate has its own coder frame length, so its own lead.
    for (const auto& [rate, channels] : {std::pair{44100, 2}, {22050, 1}, {8000, 1}}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
        const std::string path = folder.File("clicks.wma");
        const long long period = rate / 4;
        const long long frames = 8LL * rate;
        {
            auto encoder = CreateOrFail(path, rate, channels, 16);
            ASSERT_TRUE(encoder);
            std::vector<std::int16_t> pcm(static_cast<std::size_t>(channels * frames), 0);
            for (long long click = 0; click < frames; click += period) {
                std::fill_n(pcm.begin() + click * channels, 3 * channels, std::int16_t{29000});
            }
            ASSERT_EQ(encoder->Write(reinterpret_cast<const BYTE*>(pcm.data()), pcm.size() * sizeof(std::int16_t)),
                      S_OK);
            ASSERT_EQ(encoder->Finish(), S_OK);
        }
        // Each seek asks for a time 2 ms before a click: the file's stamps are whole
        // milliseconds, so a click asked for exactly may fall just before where the read starts.
        const long long ahead = rate * 2 / 1000;
        for (const double click : {0.0, 0.5, 1.25, 3.0, 6.75, 7.5}) {
            SCOPED_TRACE(click);
            const DecodedSound audio = DecodedSound::FromFile(path, std::max(click - 0.002, 0.0));
            ASSERT_GT(audio.Frames(), period);
            long long loudest = 0;
            for (long long i = 0; i < period * 4 / 5; ++i) {
                if (std::fabs(audio.At(i, 0)) > std::fabs(audio.At(loudest, 0))) {
                    loudest = i;
                }
            }
            EXPECT_GT(std::fabs(audio.At(loudest, 0)), 0.3);
            const long long expected = click > 0.0 ? ahead + 2 * FrameLength(rate) : 0;
            EXPECT_NEAR(loudest, expected, rate * 5 / 1000)
                << "the click of " << click << " s plays at sample " << loudest;
        }
    }
}

// A join stopped early ends before the later items start; their markers would point past the
// end, where a player's chapter list shows them as empty chapters.
TEST(WmaFileEncoderTest, OnlyChaptersThatStartInsideTheSoundAreKept)
{
    TempFolder folder;
    constexpr int kRate = 44100;
    WmaFileMetadata metadata;
    metadata.title = "t";
    metadata.chapters = {{0, "one"}, {10'000'000, "two"}, {30'000'000, "three"}, {90'000'000, "four"}};
    struct Case {
        long long frames;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {kRate * 2, {"one", "two"}},
        {kRate * 3, {"one", "two"}}, // a chapter at the very end holds no sound
        {kRate * 10, {"one", "two", "three", "four"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const std::string path = folder.File("chapters-" + std::to_string(c.frames) + ".wma");
        HRESULT hr = E_FAIL;
        auto encoder = WmaFileEncoder::Create(path, kRate, 2, 16, &hr, WmaFileEncoder::Coding{}, metadata);
        ASSERT_TRUE(encoder);
        const auto pcm = CosineTone(kRate, 2, 16, c.frames);
        ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
        ASSERT_EQ(encoder->Finish(), S_OK);
        const WmaProbe probe = WmaProbe::Of(path);
        ASSERT_TRUE(probe.opened);
        std::vector<std::string> kept;
        for (const auto& chapter : probe.chapters) {
            kept.push_back(chapter.title);
            EXPECT_LT(chapter.start, probe.seconds);
        }
        EXPECT_EQ(kept, c.kept);
        ASSERT_FALSE(probe.chapters.empty());
        EXPECT_NEAR(probe.chapters.back().end, probe.seconds, 0.001);
        EXPECT_NEAR(DecodedSound::FromFile(path).Frames(), c.frames, 2 * FrameLength(kRate));
    }
}

TEST(WmaFileEncoderTest, PcmSplitAnywhereGivesTheSameBytesAsOneWrite)
{
    TempFolder folder;
    const auto pcm = CosineTone(22050, 2, 16, 22050);
    const auto encode = [&](const std::string& path, std::size_t piece) {
        auto encoder = CreateOrFail(path, 22050, 2, 16);
        ASSERT_TRUE(encoder);
        for (std::size_t offset = 0; offset < pcm.size(); offset += piece) {
            ASSERT_EQ(encoder->Write(pcm.data() + offset, std::min(piece, pcm.size() - offset)), S_OK);
        }
        ASSERT_EQ(encoder->Finish(), S_OK);
    };
    encode(folder.File("whole.wma"), pcm.size());
    encode(folder.File("again.wma"), pcm.size());
    // Pieces that split sample frames and coder frames alike.
    encode(folder.File("pieces.wma"), 4099);
    encode(folder.File("bytes.wma"), 3);
    const auto whole = FileBytes(folder.File("whole.wma"));
    ASSERT_GT(whole.size(), 1000u);
    EXPECT_EQ(whole, FileBytes(folder.File("again.wma")));
    EXPECT_EQ(whole, FileBytes(folder.File("pieces.wma")));
    EXPECT_EQ(whole, FileBytes(folder.File("bytes.wma")));
}

TEST(WmaFileEncoderTest, AbandonedEncoderStillLeavesAReadableFile)
{
    TempFolder folder;
    const std::string path = folder.File("abandoned.wma");
    constexpr int kRate = 44100;
    {
        auto encoder = CreateOrFail(path, kRate, 2, 16);
        ASSERT_TRUE(encoder);
        const auto pcm = CosineTone(kRate, 2, 16, kRate);
        ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
    }
    const WmaProbe probe = WmaProbe::Of(path);
    ASSERT_TRUE(probe.opened);
    ExpectStatedEnd(probe.seconds, kRate, kRate);
    const DecodedSound audio = DecodedSound::FromFile(path);
    EXPECT_GE(audio.Frames(), kRate);
    EXPECT_LT(audio.Frames(), kRate + 2 * FrameLength(kRate));
}

TEST(WmaFileEncoderTest, WriteFailureSticksAndWhatCameBeforeStaysReadable)
{
    TempFolder folder;
    const std::string path = folder.File("full.wma");
    constexpr int kRate = 22050;
    const auto second = CosineTone(kRate, 1, 16, kRate);
    const HRESULT diskFull = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    {
        auto encoder = CreateOrFail(path, kRate, 1, 16);
        ASSERT_TRUE(encoder);
        ScopedFault fault("WmaFileEncoder::Write", diskFull, 2);
        ASSERT_EQ(encoder->Write(second.data(), second.size()), S_OK);
        ASSERT_EQ(encoder->Write(second.data(), second.size()), S_OK);
        EXPECT_EQ(encoder->Write(second.data(), second.size()), diskFull);
        FaultPoints::Clear();
        EXPECT_EQ(encoder->Write(second.data(), second.size()), diskFull);
        EXPECT_EQ(encoder->Finish(), diskFull);
        EXPECT_EQ(encoder->FramesWritten(), 2u * kRate);
    }
    const DecodedSound audio = DecodedSound::FromFile(path);
    EXPECT_GE(audio.Frames(), 2 * kRate - FrameLength(kRate));
    EXPECT_LT(audio.Frames(), 2 * kRate + 2 * FrameLength(kRate));
    EXPECT_NEAR(WmaProbe::Of(path).seconds, 2.0 + 2.0 * FrameLength(kRate) / kRate, 2.0 * FrameLength(kRate) / kRate);
}

TEST(WmaFileEncoderTest, CreateRefusesWhatItCannotWriteWithAClearCode)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::string path;
        PcmFormat format;
        HRESULT expected;
    };
    const Case cases[] = {
        {"missing folder", folder.File("missing/out.wma"), {44100, 2, 16}, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"empty path", "", {44100, 2, 16}, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"a folder", folder.Path().string(), {44100, 2, 16}, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"too long",
         folder.File(std::string(MAX_PATH, 'a') + ".wma"),
         {44100, 2, 16},
         HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)},
        {"rate too high", folder.File("fast.wma"), {96000, 2, 16}, VFW_E_TYPE_NOT_ACCEPTED},
        {"rate too low", folder.File("slow.wma"), {4000, 2, 16}, VFW_E_TYPE_NOT_ACCEPTED},
        {"six channels", folder.File("six.wma"), {44100, 6, 16}, VFW_E_TYPE_NOT_ACCEPTED},
        {"24 bits", folder.File("deep.wma"), {44100, 2, 24}, VFW_E_TYPE_NOT_ACCEPTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRESULT hr = S_OK;
        auto encoder = WmaFileEncoder::Create(c.path, static_cast<DWORD>(c.format.sampleRate),
                                              static_cast<WORD>(c.format.channels),
                                              static_cast<WORD>(c.format.bitsPerSample), &hr);
        EXPECT_FALSE(encoder);
        EXPECT_EQ(hr, c.expected) << std::hex << hr;
    }
    // Only the folder itself is left: no half-made file for a refused format.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(WmaFileEncoderTest, FullDiskFailsCreateAsDiskFull)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    HRESULT hr = S_OK;
    auto encoder = WmaFileEncoder::Create("/dev/full", 44100, 2, 16, &hr);
    EXPECT_FALSE(encoder);
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_DISK_FULL)) << std::hex << hr;
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}
