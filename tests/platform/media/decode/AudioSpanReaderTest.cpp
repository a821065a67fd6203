/*
 * Tests for AudioSpanReader, which decodes a file's sound into a fixed PCM output format and
 * yields exactly a requested number of frames, starting at a media time in 100 ns units. Files are
 * generated in a temporary folder by MakeToneFile or RunFfmpeg, and some are then damaged,
 * truncated or changed on disk. Each test calls Open first, then Read repeatedly; Read writing
 * zero frames with S_OK marks the end. FramesLeft and FailureText are checked afterwards. ReadAll
 * gathers every sample, and ToneAt or DominantTone checks whether a tone is present in a window,
 * so the tests can tell sound, silence and padding apart.
 */
#include "platform/media/decode/AudioSpanReader.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/filters/FileSourceFilter.h"
#include "platform/system/FaultPoints.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// The fields are sample rate, channel count and sample bits; the 8-bit Silence test passes the
// same three. Every helper below assumes this 16-bit stereo layout.
constexpr PcmFormat kOutput{44100, 2, 16};

// Everything the reader produces, read in blocks the way the render engine reads.
std::vector<std::int16_t> ReadAll(AudioSpanReader& reader, std::int64_t block = 3000)
{
    // Read counts frames, so each block adds written × channels samples. The 100000-round bound
    // turns a reader that never returns zero into a test failure instead of a hang.
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(block * reader.Format().channels));
    for (int round = 0; round < 100000; ++round) {
        std::int64_t written = 0;
        EXPECT_EQ(reader.Read(reinterpret_cast<std::uint8_t*>(buffer.data()), block, &written), S_OK);
        if (written == 0) {
            return samples;
        }
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + written * reader.Format().channels);
    }
    ADD_FAILURE() << "the reader never ended";
    return samples;
}

// The tone found in the 100 ms window starting at `seconds`.
int ToneAt(const std::vector<std::int16_t>& samples, double seconds, double frequency)
{
    // A 100 ms window is 4410 frames. At 1.0 s it starts at frame 44100 and needs (44100 + 4410) ×
    // 2 = 97020 samples. A window running past the end returns -3, apart from the results the
    // tests check: 0 for the given tone and -1 for none.
    const std::size_t first = static_cast<std::size_t>(seconds * kOutput.sampleRate);
    const std::size_t frames = kOutput.sampleRate / 10;
    if ((first + frames) * kOutput.channels > samples.size()) {
        return -3;
    }
    return DominantTone(samples.data() + first * kOutput.channels, frames, kOutput.channels, kOutput.sampleRate,
                        {frequency});
}

// Each test gets a fresh temporary folder for the files it generates.
class AudioSpanReaderTest : public ::testing::Test {
protected:
    TempFolder m_folder;
};

TEST(SpanFramesTest, BoundariesRoundAlikeSoSpansAddUpToTheWhole)
{
    // 20'000'000 units are 2 s, so 88200 frames; 20 M to 50 M units are 3 s, so 132300. One unit
    // is 0.0044 frames and rounds to 0, while 227 units are 1.0011 frames and round to 1.
    EXPECT_EQ(SpanFrames(0, 20'000'000, 44100), 88200);
    EXPECT_EQ(SpanFrames(20'000'000, 50'000'000, 44100), 132300);
    EXPECT_EQ(SpanFrames(0, 1, 44100), 0);
    EXPECT_EQ(SpanFrames(0, 227, 44100), 1); // 1.0011 frames
    EXPECT_EQ(SpanFrames(5'000'000, 5'000'000, 44100), 0);
    const REFERENCE_TIME cuts[] = {0, 3'333'333, 6'666'667, 7'777'777, 10'000'001};
    // Every boundary rounds the same way whichever span it ends or starts, so the per-span counts
    // telescope. Their sum is the frame of the last cut minus the frame of 0.
    std::int64_t sum = 0;
    for (std::size_t i = 1; i < std::size(cuts); ++i) {
        sum += SpanFrames(cuts[i - 1], cuts[i], 44100);
    }
    EXPECT_EQ(sum, TimeToFrame(10'000'001, 44100));
}

TEST_F(AudioSpanReaderTest, ProducesExactlyTheSpanWithTheToneWhereTheFileHasSound)
{
    struct Case {
        const char* name;
        ToneSpec spec;
        REFERENCE_TIME span;
    };
    // The cases cover a span shorter than the sound (1.33 s of a 2 s tone), longer ones that are
    // padded, and rates and channel counts that need resampling or mixing. The last case already
    // matches the output format.
    const Case cases[] = {
        {"long.mp3", {ToneKind::Mp3, 440, 2.0, 48000, 2}, 13'333'333},  // cut
        {"short.mp3", {ToneKind::Mp3, 440, 2.0, 48000, 2}, 30'000'000}, // padded
        {"mono.ogg", {ToneKind::OggVorbis, 660, 2.0, 22050, 1}, 25'000'001},
        {"low.flac", {ToneKind::Flac, 1000, 1.0, 8000, 2}, 17'500'000},
        {"same.wav", {ToneKind::Wav, 880, 2.0, 44100, 2}, 20'000'000},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = MakeToneFile(m_folder.File(item.name), item.spec);
        // For example, a 30'000'000 span is 132300 frames, so 264600 samples are expected.
        const std::int64_t frames = SpanFrames(0, item.span, kOutput.sampleRate);
        HRESULT error = S_OK;
        auto reader = AudioSpanReader::Open(path, kOutput, frames, 0, &error);
        ASSERT_TRUE(reader) << std::hex << error;
        const auto samples = ReadAll(*reader);
        EXPECT_EQ(static_cast<std::int64_t>(samples.size()), frames * kOutput.channels);
        const double spanSeconds = item.span / 1e7;
        const double soundSeconds = std::min(item.spec.seconds, spanSeconds);
        // Windows start at 0.1 s and stop 0.2 s before the sound or span ends, so none straddles
        // the edge between tone and silence. For long.mp3 the second loop never runs, because its
        // 2 s tone outlasts the 1.33 s span.
        for (double at = 0.1; at + 0.2 < soundSeconds; at += 0.1) {
            EXPECT_EQ(ToneAt(samples, at, item.spec.frequency), 0) << "at " << at;
        }
        for (double at = item.spec.seconds + 0.1; at + 0.1 < spanSeconds; at += 0.1) {
            EXPECT_EQ(ToneAt(samples, at, item.spec.frequency), -1) << "at " << at;
        }
    }
}

TEST_F(AudioSpanReaderTest, ResampledSoundKeepsItsLastFrames)
{
    // 5 Hz for 1.05 s ends on a crest, so the last frames are loud; they come out of the
    // resampler only when it is flushed at the end of the sound.
    const std::string path = MakeToneFile(m_folder.File("crest.wav"), {ToneKind::Wav, 5, 1.05, 48000, 2});
    // 10'500'000 units are 1.05 s, which is 46305 frames. Only the left channel of the last 8
    // frames is checked.
    const std::int64_t frames = SpanFrames(0, 10'500'000, kOutput.sampleRate);
    HRESULT error = S_OK;
    auto reader = AudioSpanReader::Open(path, kOutput, frames, 0, &error);
    ASSERT_TRUE(reader) << std::hex << error;
    const auto samples = ReadAll(*reader);
    ASSERT_EQ(static_cast<std::int64_t>(samples.size()), frames * kOutput.channels);
    for (std::int64_t frame = frames - 8; frame < frames; ++frame) {
        EXPECT_GT(samples[static_cast<std::size_t>(frame * kOutput.channels)], 500) << "frame " << frame;
    }
}

// A span of a file's real length holds its sound from the first frame to the last: the
// encoder's priming is not read before it (silence at the start, the sound pushed late) and
// a damaged header's rate does not stretch it.
TEST_F(AudioSpanReaderTest, GaplessSoundFillsItsMeasuredSpanEdgeToEdge)
{
    // The 44100 Hz FLAC is written first, then copied with its header claiming 1 Hz. A reader
    // trusting that rate would stretch one second of sound far past the span.
    const std::string flac = MakeToneFile(m_folder.File("rate.flac"), {ToneKind::Flac, 1000, 1.0, 44100, 1});
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"mp3", MakeToneFile(m_folder.File("a.mp3"), {ToneKind::Mp3, 1000, 1.0, 44100, 2})},
        {"half-rate mp3", MakeToneFile(m_folder.File("b.mp3"), {ToneKind::Mp3, 1000, 1.0, 22050, 1})},
        {"m4a", MakeToneFile(m_folder.File("c.m4a"), {ToneKind::M4aAac, 1000, 1.0, 44100, 2})},
        {"opus", MakeToneFile(m_folder.File("d.opus"), {ToneKind::OggOpus, 1000, 1.0, 48000, 2})},
        {"webm", MakeToneFile(m_folder.File("e.webm"), {ToneKind::WebmOpus, 1000, 1.0, 48000, 2})},
        {"flac stating 1 Hz", MakeFlacWithHeaderRate(flac, m_folder.File("f.flac"), 1)},
    };
    // 5 ms: shorter than any priming or padding (Opus pre-skip is 6.5 ms).
    constexpr std::size_t kEdge = kOutput.sampleRate / 200;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        HRESULT error = S_OK;
        // The span is one second of output, the same as each tone's real length. Any delay at the
        // start or stretch would push tone out of the last window or silence into the first.
        const std::int64_t frames = kOutput.sampleRate;
        auto reader = AudioSpanReader::Open(item.path, kOutput, frames, 0, &error);
        ASSERT_TRUE(reader) << std::hex << error;
        const auto samples = ReadAll(*reader);
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), frames * kOutput.channels);
        const std::int16_t* last = samples.data() + samples.size() - kEdge * kOutput.channels;
        EXPECT_EQ(DominantTone(samples.data(), kEdge, kOutput.channels, kOutput.sampleRate, {1000.0}), 0);
        EXPECT_EQ(DominantTone(last, kEdge, kOutput.channels, kOutput.sampleRate, {1000.0}), 0);
    }
}

TEST_F(AudioSpanReaderTest, VideoWithoutSoundIsSilenceOfTheSpan)
{
    const std::string path = MakeToneFile(m_folder.File("silent.mp4"), {ToneKind::VideoOnly, 440, 1.0, 44100, 2});
    HRESULT error = S_OK;
    // 50000 frames at 2 channels is the 100000 samples checked. Reading in 4096-frame blocks
    // leaves a partial last block. A power of exactly 0 means every frame is silence.
    auto reader = AudioSpanReader::Open(path, kOutput, 50000, 0, &error);
    ASSERT_TRUE(reader);
    const auto samples = ReadAll(*reader, 4096);
    ASSERT_EQ(samples.size(), 100000u);
    EXPECT_EQ(SignalPower(samples.data(), 50000, 2), 0.0);
}

TEST_F(AudioSpanReaderTest, SoundStartingLateInTheContainerSitsAtItsOffset)
{
    // The last field puts the sound 1.0 s into the container, as the windows below assume. The 2.5
    // s span is 110250 frames.
    const std::string path = MakeToneFile(m_folder.File("late.mp4"), {ToneKind::Mp4WithVideo, 440, 1.0, 44100, 2, 1.0});
    HRESULT error = S_OK;
    auto reader = AudioSpanReader::Open(path, kOutput, SpanFrames(0, 25'000'000, 44100), 0, &error);
    ASSERT_TRUE(reader);
    const auto samples = ReadAll(*reader);
    EXPECT_EQ(samples.size(), 2u * 110250u);
    // Windows up to 0.85 s end by 0.95 s, before the sound starts; those from 2.1 s lie after its
    // one second ends.
    for (double at = 0.0; at < 0.85; at += 0.1) {
        EXPECT_EQ(ToneAt(samples, at, 440), -1) << "at " << at;
    }
    for (double at = 1.1; at < 1.85; at += 0.1) {
        EXPECT_EQ(ToneAt(samples, at, 440), 0) << "at " << at;
    }
    for (double at = 2.1; at < 2.35; at += 0.1) {
        EXPECT_EQ(ToneAt(samples, at, 440), -1) << "at " << at;
    }
}

TEST_F(AudioSpanReaderTest, MediaStartSkipsIntoTheSound)
{
    const std::string path = m_folder.File("two.wav");
    // One second of 440 Hz, then one of 880 Hz.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-f", "lavfi", "-i",
                           "sine=frequency=880:duration=1", "-filter_complex", "[0][1]concat=n=2:v=0:a=1", path}));
    HRESULT error = S_OK;
    // A media start of 10'000'000 units (1 s) skips the whole 440 Hz part. The 44100-frame span is
    // then the 880 Hz second, 88200 samples.
    auto reader = AudioSpanReader::Open(path, kOutput, 44100, 10'000'000, &error);
    ASSERT_TRUE(reader);
    const auto samples = ReadAll(*reader);
    ASSERT_EQ(samples.size(), 88200u);
    EXPECT_EQ(ToneAt(samples, 0.05, 880), 0);
    EXPECT_EQ(ToneAt(samples, 0.85, 880), 0);
}

TEST_F(AudioSpanReaderTest, FailuresAreReported)
{
    HRESULT error = S_OK;
    // A missing file yields no reader and VFW_E_NOT_FOUND in the out error.
    EXPECT_FALSE(AudioSpanReader::Open(m_folder.File("gone.flac"), kOutput, 100, 0, &error));
    EXPECT_EQ(error, VFW_E_NOT_FOUND);

    const std::string path = MakeToneFile(m_folder.File("tone.flac"), {ToneKind::Flac, 440, 1.0, 44100, 2});
    auto reader = AudioSpanReader::Open(path, kOutput, 44100, 0, &error);
    ASSERT_TRUE(reader);
    std::vector<std::int16_t> buffer(2 * 1000);
    std::int64_t written = 0;
    ASSERT_EQ(reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 1000, &written), S_OK);
    // After a good read, an injected Read failure writes nothing and sets FramesLeft to 0, so the
    // span does not continue after a failed read.
    ScopedFault fault("AudioSpanReader::Read", E_OUTOFMEMORY);
    EXPECT_EQ(reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 1000, &written), E_OUTOFMEMORY);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(reader->FramesLeft(), 0);
}

TEST_F(AudioSpanReaderTest, SoundThatDoesNotDecodeFailsInsteadOfGivingSilence)
{
    const std::string wav = MakeToneFile(m_folder.File("good.wav"), {ToneKind::Wav, 440, 1.0, 44100, 2});
    const std::string flac = MakeToneFile(m_folder.File("good.flac"), {ToneKind::Flac, 440, 1.0, 44100, 2});
    // The offset of the first match of this byte pattern is where the truncated copy is cut, 6
    // bytes further on.
    const std::size_t flacFrames = FindInFile(flac, std::string("\xff\xf8"));
    ASSERT_NE(flacFrames, std::string::npos);
    const std::string damaged[] = {
        MakePatchedCopy(wav, m_folder.File("channels.wav"), 22, std::string("\xff\xff")),
        MakePatchedCopy(flac, m_folder.File("blocksize.flac"), 8, std::string(4, '\0')),
        MakeTruncatedCopy(flac, m_folder.File("headers-only.flac"), flacFrames + 6),
    };
    // A damaged file may be refused at Open with a failing error or at its first Read. Either way
    // it must never complete a span of padding.
    for (const std::string& path : damaged) {
        SCOPED_TRACE(path);
        HRESULT error = S_OK;
        auto reader = AudioSpanReader::Open(path, kOutput, 44100, 0, &error);
        if (!reader) {
            EXPECT_TRUE(FAILED(error));
            continue;
        }
        std::vector<std::int16_t> buffer(2 * 44100);
        std::int64_t written = 0;
        EXPECT_TRUE(FAILED(reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 44100, &written)));
    }
}

// A shortfall within max(1 s, 1 %) is padded with silence; a larger one means the length
// was measured from a header that lies, and the span fails at once instead of writing it.
TEST_F(AudioSpanReaderTest, SoundEndingWellBeforeItsSpanFailsNamingTheFile)
{
    const std::string second = MakeToneFile(m_folder.File("second.wav"), {ToneKind::Wav, 440, 1.0, 44100, 2});
    const std::string two = MakeToneFile(m_folder.File("two.wav"), {ToneKind::Wav, 440, 2.0, 44100, 2});
    const std::string long8k = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440, 150.0, 8000, 1});
    struct Case {
        const char* name;
        std::string path;
        REFERENCE_TIME mediaStart;
        REFERENCE_TIME span;
        double soundSeconds; // read before the end
        std::string failure; // "" when the span completes
    };
    // The allowed shortfall is max(1 s, 1 % of the end time). In the first case 1 s of sound
    // against 1.9 s is 0.9 short, so it is padded. In the second, 1.5 s short exceeds 1 s and
    // fails. The end time counts the media start, so the third case compares 2 s of sound with 4
    // s. At 151.4 s, 1 % is 1.514 s, so 1.4 s short passes; at 152 s, 1 % is 1.52 s, so 2 s short
    // fails.
    const Case cases[] = {
        {"0.9 s short", second, 0, 19'000'000, 1.0, ""},
        {"1.5 s short", second, 0, 25'000'000, 1.0,
         second + " holds less sound than its header says (1.0 s of 2.5 s)."},
        {"2 s short from the middle", two, 10'000'000, 30'000'000, 1.0,
         two + " holds less sound than its header says (2.0 s of 4.0 s)."},
        {"1.4 s short of 151.4 s", long8k, 0, 1'514'000'000, 150.0, ""},
        {"2 s short of 152 s", long8k, 0, 1'520'000'000, 150.0,
         long8k + " holds less sound than its header says (150.0 s of 152.0 s)."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        HRESULT error = S_OK;
        const std::int64_t frames = SpanFrames(0, item.span, kOutput.sampleRate);
        auto reader = AudioSpanReader::Open(item.path, kOutput, frames, item.mediaStart, &error);
        ASSERT_TRUE(reader) << std::hex << error;
        std::vector<std::int16_t> buffer(2 * 4096);
        std::int64_t total = 0;
        HRESULT result = S_OK;
        // Reading stops at the first failing HRESULT or at a read of zero frames.
        for (int round = 0; round < 100000 && SUCCEEDED(result); ++round) {
            std::int64_t written = 0;
            result = reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 4096, &written);
            total += written;
            if (written == 0) {
                break;
            }
        }
        EXPECT_EQ(reader->FailureText(), item.failure);
        if (item.failure.empty()) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(total, frames);
        } else {
            EXPECT_EQ(result, MEDIA_E_SOUND_ENDS_EARLY);
            // Not one frame of the silence that would have followed.
            EXPECT_EQ(total, static_cast<std::int64_t>(item.soundSeconds * kOutput.sampleRate));
        }
    }
}

// A decoder's refusal of a damaged frame comes back as what it means, not as a bare failure.
TEST_F(AudioSpanReaderTest, DamagedFrameGivesItsReasonInWords)
{
    const std::string ac3 = m_folder.File("tone.ac3");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=duration=2", "-ac", "2", "-c:a", "ac3", ac3}));
    // The fourth frame's stream id (the byte after its sync, checksum and rate) becomes one
    // no decoder knows.
    const std::string damaged = [&] {
        std::ifstream in(ac3, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t at = 0;
        // Each search starts one byte past the previous match. If fewer than four matches exist,
        // at becomes npos, the lambda returns an empty string and the assertion below fails.
        for (int found = 0; found < 4 && at != std::string::npos; ++found) {
            at = data.find(std::string("\x0b\x77", 2), found == 0 ? 0 : at + 1);
        }
        return at == std::string::npos ? std::string()
                                       : MakePatchedCopy(ac3, m_folder.File("bsid.ac3"), at + 5, "\xff");
    }();
    ASSERT_FALSE(damaged.empty());
    HRESULT error = S_OK;
    auto reader = AudioSpanReader::Open(damaged, kOutput, 2 * kOutput.sampleRate, 0, &error);
    ASSERT_TRUE(reader) << std::hex << error;
    std::vector<std::int16_t> buffer(2 * 4096);
    HRESULT result = S_OK;
    // Reading continues only while Read returns S_OK, so result holds the first error the damaged
    // frame causes.
    for (int round = 0; round < 1000 && result == S_OK; ++round) {
        std::int64_t written = 0;
        result = reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 4096, &written);
        if (written == 0) {
            break;
        }
    }
    EXPECT_EQ(result, MEDIA_E_INVALID_DATA);
    char text[160] = {};
    // AMGetErrorTextA turns the media HRESULT into the sentence the test compares.
    AMGetErrorTextA(result, text, sizeof text);
    EXPECT_STREQ(text, "Invalid data found when processing input.");
}

TEST_F(AudioSpanReaderTest, FileThatChangesWhileReadFailsInsteadOfGivingSilence)
{
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    // The three changes are truncation to 60000 bytes, setting only the modification time (access
    // time omitted), and deletion. Each happens after the first 4410-frame read has succeeded.
    const Case cases[] = {
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 60'000); }},
        {"rewritten in place",
         [](const std::string& path) {
             const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
             utimensat(AT_FDCWD, path.c_str(), times, 0);
         }},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path =
            MakeToneFile(m_folder.File(std::string(item.name) + ".wav"), {ToneKind::Wav, 440, 3.0, 44100, 2});
        HRESULT error = S_OK;
        auto reader = AudioSpanReader::Open(path, kOutput, 3 * 44100, 0, &error);
        ASSERT_TRUE(reader);
        std::vector<std::int16_t> buffer(2 * 4410);
        std::int64_t written = 0;
        ASSERT_EQ(reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 4410, &written), S_OK);
        item.change(path);
        HRESULT result = S_OK;
        // A bounded number of reads: the span is 30 of these.
        for (int reads = 0; reads < 40 && reader->FramesLeft() > 0 && SUCCEEDED(result); ++reads) {
            result = reader->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), 4410, &written);
        }
        EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_FILE_INVALID));
    }
}

TEST_F(AudioSpanReaderTest, FileThatChangedSinceItWasMeasuredFailsToOpen)
{
    // Same size and time as the measured file, another inode: only the identity tells.
    const auto replaceWithCopy = [](const std::string& path) {
        struct stat status { };
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        const std::string copy = path + ".copy";
        std::filesystem::copy_file(path, copy);
        // The copy gets the original's access and modification times, then is renamed over it, so
        // only the inode differs.
        const timespec times[2] = {status.st_atim, status.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
        std::filesystem::rename(copy, path);
    };
    const auto touch = [](const std::string& path) {
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool measuredAgain;
        HRESULT expected;
    };
    // FileSourceFilter::Create measures the file before each change. Measuring again after a touch
    // makes Open succeed, so Open checks against the most recent measurement.
    const Case cases[] = {
        {"as measured", [](const std::string&) {}, false, S_OK},
        {"touched", touch, false, HRESULT_FROM_WIN32(ERROR_FILE_INVALID)},
        {"replaced by a copy", replaceWithCopy, false, HRESULT_FROM_WIN32(ERROR_FILE_INVALID)},
        {"touched and measured again", touch, true, S_OK},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path =
            MakeToneFile(m_folder.File(std::string(item.name) + ".ogg"), {ToneKind::OggVorbis, 440, 0.5, 44100, 2});
        HRESULT measured = E_FAIL;
        ASSERT_TRUE(FileSourceFilter::Create(path, &measured));
        item.change(path);
        if (item.measuredAgain) {
            ASSERT_TRUE(FileSourceFilter::Create(path, &measured));
        }
        HRESULT error = S_OK;
        auto reader = AudioSpanReader::Open(path, kOutput, 22050, 0, &error);
        EXPECT_EQ(static_cast<bool>(reader), SUCCEEDED(item.expected));
        EXPECT_EQ(reader ? S_OK : error, item.expected);
    }
}

TEST(AudioSpanReaderSilenceTest, EightBitSilenceRestsAtTheMiddle)
{
    // With one channel of 8 bits each frame is one byte. The 700-frame span ends before the 1000
    // asked for, and 8-bit silence is 0x80, the unsigned midpoint.
    auto reader = AudioSpanReader::Silence({22050, 1, 8}, 700);
    std::vector<std::uint8_t> buffer(1000, 0);
    std::int64_t written = 0;
    ASSERT_EQ(reader->Read(buffer.data(), 1000, &written), S_OK);
    EXPECT_EQ(written, 700);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 700, 0x80), 700);
    // The byte after the span keeps its initial 0, so Read wrote only the 700 frames it reported.
    EXPECT_EQ(buffer[700], 0);
}

} // namespace
