/*
 * Checks MediaFile::Open and the opened file's MeasureDuration, HasAudio, HasVideo, SoundDecodes
 * and stream lookup against files made by the fixtures, FFmpeg's own decoding and ffprobe's
 * reported length. Each test builds its inputs in one temporary folder shared by the suite. Many
 * inputs are patched copies whose headers claim wrong lengths or rates. The test opens each file
 * and compares the measured length, in 100 ns units, with the samples actually present. Open is
 * expected to read only headers, leaving a full read to MeasureDuration when no exact length is
 * stated. A failed open returns null and reports an HRESULT through its pointer argument.
 */
#include "platform/media/decode/MediaFile.h"

#include "platform/media/MediaErrors.h"
#include "tests/support/LyingHeaders.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The format duration ffprobe reports, in 100 ns units, or -1.
REFERENCE_TIME ProbeWithTool(const std::string& path)
{
    // The path is wrapped in single quotes so spaces survive the shell; with these options ffprobe
    // prints only the number of seconds, with no key or section header.
    const std::string command = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    double seconds = -1.0;
    // A failed popen, or output that doesn't parse as a number, gives -1.
    if (!pipe || std::fscanf(pipe.get(), "%lf", &seconds) != 1) {
        return -1;
    }
    // Adding 0.5 before truncating rounds to the nearest 100 ns unit: 2.0 s gives 20,000,000.
    return static_cast<REFERENCE_TIME>(seconds * 1e7 + 0.5);
}

// Bytes this process has read so far, from the kernel's own count.
std::uint64_t BytesReadSoFar()
{
    // rchar counts every byte handed to read calls by the whole process, page-cache hits included,
    // so it measures what was asked for rather than what came off disk; with no such file, or a
    // first line that doesn't parse, the result is 0.
    std::FILE* io = std::fopen("/proc/self/io", "r");
    unsigned long long bytes = 0;
    if (io) {
        if (std::fscanf(io, "rchar: %llu", &bytes) != 1) {
            bytes = 0;
        }
        std::fclose(io);
    }
    return bytes;
}

// One TempFolder serves every test of the suite: it is created before the first test and deleted
// after the last, so File only works inside a test.
class MediaFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_folder = new TempFolder; }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string File(const std::string& name) { return s_folder->File(name); }
    static TempFolder* s_folder;
};
TempFolder* MediaFileTest::s_folder = nullptr;

// Says how ffprobe's length compares with the exact one: equal, or longer because it includes what
// the encoder added.
enum class ToolLength {
    Same,
    WithPadding, // the probe tool counts an encoder's delay and padding as length
};

// One generated file, with its exact length in 100 ns units and the stream kinds it must report.
struct DurationCase {
    const char* name;
    ToneSpec spec;
    REFERENCE_TIME expected;
    bool audio;
    bool video;
    ToolLength tool = ToolLength::Same;
};

TEST_F(MediaFileTest, DurationsMatchTheProbeToolAndStreamsAreKnown)
{
    // Expected lengths are seconds × 10^7, so 1.5 s of WAV is 15,000,000; the MP3 with a cover
    // picture must still report no video.
    const DurationCase cases[] = {
        {"tone.mp3", {ToneKind::Mp3, 440, 2.0, 48000, 2}, 20'000'000, true, false, ToolLength::WithPadding},
        {"tone.ogg", {ToneKind::OggVorbis, 440, 2.0, 22050, 1}, 20'000'000, true, false},
        {"tone.flac", {ToneKind::Flac, 440, 3.0, 8000, 1}, 30'000'000, true, false},
        {"tone.wav", {ToneKind::Wav, 440, 1.5, 44100, 2}, 15'000'000, true, false},
        {"movie.mp4", {ToneKind::Mp4WithVideo, 440, 2.0, 44100, 2}, 20'000'000, true, true},
        {"silent.mp4", {ToneKind::VideoOnly, 440, 2.0, 44100, 2}, 20'000'000, false, true},
        {"cover.mp3", {ToneKind::Mp3WithCover, 440, 2.0, 48000, 2}, 20'000'000, true, false, ToolLength::WithPadding},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = MakeToneFile(File(item.name), item.spec);
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(path, &error);
        ASSERT_TRUE(file) << std::hex << error;
        EXPECT_EQ(file->MeasureDuration(), item.expected);
        // Where the tool counts encoder padding, its figure must exceed the exact one; otherwise
        // the two must agree to the unit.
        if (item.tool == ToolLength::Same) {
            EXPECT_EQ(file->MeasureDuration(), ProbeWithTool(path));
        } else {
            EXPECT_GT(ProbeWithTool(path), file->MeasureDuration());
        }
        EXPECT_EQ(file->HasAudio(), item.audio);
        EXPECT_EQ(file->HasVideo(), item.video);
    }
}

TEST_F(MediaFileTest, HeaderClaimingMoreThanTheDataHasTheLengthOfTheData)
{
    const std::string flac = MakeToneFile(File("claim.flac"), {ToneKind::Flac, 440, 1.0, 44100, 1});
    const std::string wav = MakeToneFile(File("claim.wav"), {ToneKind::Wav, 440, 1.0, 44100, 1});
    // The long files show that a false claim is not met with a fixed cap: a 300 s FLAC claiming
    // the most samples must still measure 300 s.
    const std::string longWav = MakeToneFile(File("long.wav"), {ToneKind::Wav, 440, 600.0, 8000, 1});
    const std::string longFlac = MakeToneFile(File("long.flac"), {ToneKind::Flac, 440, 300.0, 44100, 1});
    // Offset of the WAV's data chunk id; the four bytes after it hold the chunk's size, which a
    // case below overwrites.
    const std::size_t data = FindInFile(wav, "data");
    ASSERT_NE(data, std::string::npos);
    // Byte 21 of a FLAC file holds the top bits of the sample count under the sample size.
    const std::string flacBytes = [&] {
        std::ifstream in(flac, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    // Bytes 21 to 25 are patched, so the file must reach past them.
    ASSERT_GT(flacBytes.size(), 26u);
    // Sets the low four bits of byte 21 and all bits of the next four bytes, the largest count the
    // field can hold, while keeping byte 21's upper bits unchanged.
    const std::string mostSamples = std::string(1, static_cast<char>(flacBytes[21] | 0x0f)) + std::string(4, '\xff');
    struct Case {
        const char* name;
        std::string path;
        REFERENCE_TIME expected;
        REFERENCE_TIME tolerance;
    };
    // Patched headers get 0.1 s of tolerance because their length must be found from the data;
    // intact files get none, since their headers are exact: 600 s is 6,000,000,000 units.
    const Case cases[] = {
        {"flac claiming the most samples", MakePatchedCopy(flac, File("most.flac"), 21, mostSamples), 10'000'000,
         1'000'000},
        {"wav claiming a huge data chunk", MakePatchedCopy(wav, File("huge.wav"), data + 4, "\x00\xff\xff\x7f"),
         10'000'000, 1'000'000},
        {"long flac claiming the most samples", MakePatchedCopy(longFlac, File("most-long.flac"), 21, mostSamples),
         3'000'000'000, 1'000'000},
        {"real ten-minute wav", longWav, 6'000'000'000, 0},
        {"real five-minute flac", longFlac, 3'000'000'000, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(item.path, &error);
        ASSERT_TRUE(file) << std::hex << error;
        EXPECT_NEAR(static_cast<double>(file->MeasureDuration()), static_cast<double>(item.expected),
                    static_cast<double>(item.tolerance));
    }
}

// Headers that claim far more than the file holds, in every container: the length is where
// the sound (or, beside pictures, the file) really ends, found without reading it all.
TEST_F(MediaFileTest, NoContainersHeaderMakesALengthLongerThanItsStreams)
{
    const std::string m4a = MakeToneFile(File("honest.m4a"), {ToneKind::M4aAac, 440, 3.0, 44100, 2});
    const std::string mp4 = MakeToneFile(File("honest.mp4"), {ToneKind::Mp4WithVideo, 440, 2.0, 44100, 2});
    const std::string avi = File("honest.avi");
    const std::string mpg = File("honest.mpg");
    const std::string wma = File("honest.wma");
    const std::string fastStart = File("fast-start.m4a");
    // The AVI, MPEG program stream and WMA come from FFmpeg's generated sources, 2 or 3 s each.
    // The fast-start copy moves the M4A's tables ahead of its sound, so a cut can keep the tables
    // and lose sound.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2", "-f", "lavfi", "-i",
                           "sine=duration=2", "-c:v", "mpeg4", "-c:a", "libmp3lame", avi}));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=2", "-f", "lavfi", "-i",
                           "sine=duration=2", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob", mpg}));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=duration=3", "-c:a", "wmav2", wma}));
    ASSERT_TRUE(RunFfmpeg({"-i", m4a, "-c", "copy", "-movflags", "+faststart", fastStart}));
    const std::size_t firstPicture = FindInFile(mpg, std::string("\x00\x00\x01\xe0", 4));
    ASSERT_NE(firstPicture, std::string::npos);
    // 36,000 s is ten hours.
    const std::uint64_t tenHours = 36'000;
    struct Case {
        const char* name;
        std::string path;
        double fromSeconds;
        double toSeconds;
    };
    // Each pair of bounds brackets the real sound: 3 s for the M4A and WMA files, 2 s for the
    // video files. The cut M4A only has to land between 0.5 and 2.5 s, leaving room for however
    // much sound survives the cut.
    const Case cases[] = {
        {"m4a whose headers say ten hours", MakeMp4WithSeconds(m4a, File("10h.m4a"), Mp4Header::Both, tenHours), 2.9,
         3.1},
        {"m4a whose headers say 0x7FFFFFFF", MakeMp4WithLength(m4a, File("max.m4a"), Mp4Header::Both, 0, 0x7FFFFFFF),
         2.9, 3.1},
        {"m4a whose movie counts whole seconds",
         MakeMp4WithLength(m4a, File("s1.m4a"), Mp4Header::Movie, 1, 0x7FFFFFFF), 2.9, 3.1},
        // Its tables then count every frame as 1024 s: what decodes is what plays.
        {"m4a whose tracks count whole seconds", MakeMp4WithLength(m4a, File("t1.m4a"), Mp4Header::Both, 1, 0x7FFFFFFF),
         0.0, 3.1},
        {"mp4 video whose headers say 0x7FFFFFFF",
         MakeMp4WithLength(mp4, File("max.mp4"), Mp4Header::Both, 0, 0x7FFFFFFF), 1.9, 2.1},
        {"m4a cut after its tables", MakeTruncatedCopy(fastStart, File("cut.m4a"), 30'000), 0.5, 2.5},
        {"avi whose lengths say 0x7FFFFFFF", MakeAviWithLength(avi, File("max.avi"), 0x7FFFFFFF), 1.9, 2.2},
        {"mpeg program stream whose first picture is stamped a day late",
         MakePatchedCopy(mpg, File("late.mpg"), firstPicture + 9, "\x3f"), 1.9, 2.1},
        {"wma whose play duration says 100 hours", MakeAsfWithPlayDuration(wma, File("100h.wma"), 360'000), 2.9, 3.2},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_FALSE(item.path.empty());
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(item.path, &error);
        ASSERT_TRUE(file) << std::hex << error;
        const double seconds = file->MeasureDuration() / 1e7;
        EXPECT_GE(seconds, item.fromSeconds);
        EXPECT_LE(seconds, item.toSeconds);
    }
}

// A file that holds no sound at all, cleanly, is a file of no length; one whose sound is
// there but broken is not.
TEST_F(MediaFileTest, WellFormedEmptyFileHasNoLength)
{
    const std::string wav = File("empty.wav");
    const std::string flac = File("empty.flac");
    // -t 0 makes FFmpeg write well-formed WAV and FLAC files that hold no samples.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0", "-ac", "2", wav}));
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0", flac}));
    for (const std::string& path : {wav, flac}) {
        SCOPED_TRACE(path);
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(path, &error);
        ASSERT_TRUE(file) << std::hex << error;
        // An empty but well-formed stream still counts as sound that decodes, and its length must
        // be exactly zero.
        EXPECT_TRUE(file->SoundDecodes());
        EXPECT_EQ(file->MeasureDuration(), 0);
    }
}

// Files of an exactly known number of samples: the length is that sound alone, without the
// encoder's delay before it or the padding of the last frame after it.
TEST_F(MediaFileTest, GaplessLengthIsTheSoundAlone)
{
    struct Case {
        const char* name;
        ToneSpec spec;
        double toleranceSeconds;
    };
    // One 100 ns unit, the finest step MeasureDuration can show, in seconds.
    constexpr double kRounding = 1e-7;
    const Case cases[] = {
        {"cbr.mp3", {ToneKind::Mp3, 440, 3.0, 44100, 2}, kRounding},
        // The encoder library's tag is two samples short of its delay at the half rates.
        {"mpeg2-mono.mp3", {ToneKind::Mp3, 440, 1.7, 22050, 1}, 2.0 / 22050},
        {"cover.mp3", {ToneKind::Mp3WithCover, 440, 2.5, 48000, 2}, kRounding},
        {"long.mp3", {ToneKind::Mp3, 440, 301.3, 44100, 2}, kRounding},
        {"tone.m4a", {ToneKind::M4aAac, 440, 3.0, 44100, 2}, kRounding},
        {"odd.m4a", {ToneKind::M4aAac, 440, 1.2345, 32000, 1}, kRounding},
        {"tone.opus", {ToneKind::OggOpus, 440, 3.0, 48000, 2}, kRounding},
        {"short.opus", {ToneKind::OggOpus, 440, 0.777, 48000, 1}, kRounding},
        // Matroska stamps in milliseconds, its stated length included.
        {"tone.webm", {ToneKind::WebmOpus, 440, 3.0, 48000, 2}, 2e-3},
        {"recorded.webm", {ToneKind::WebmOpusLive, 440, 3.0, 48000, 2}, 2e-3},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string path = MakeToneFile(File(item.name), item.spec);
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(path, &error);
        ASSERT_TRUE(file) << std::hex << error;
        // The expected length is a whole number of samples: 1.2345 s at 32,000 Hz is 39,504
        // samples, exactly 1.2345 s, and 301.3 s at 44,100 Hz is 13,287,330 samples.
        const double samples = std::round(item.spec.seconds * item.spec.sampleRate);
        EXPECT_NEAR(file->MeasureDuration() / 1e7, samples / item.spec.sampleRate, item.toleranceSeconds);
    }
}

// A header whose sample rate was damaged (0, or 1 Hz, which made a short file claim hours)
// is not the sound's: the frames' own rate is, and the length follows from it.
TEST_F(MediaFileTest, HeaderRateThatIsNotTheSoundsGivesWayToTheDecodedRate)
{
    const std::string flac = MakeToneFile(File("rate.flac"), {ToneKind::Flac, 440, 0.4702, 44100, 1});
    // Every header rate, from none at all to a plausible but wrong 8000 Hz, must give the same
    // length, so the rate has to come from the decoded frames.
    for (const int headerRate : {0, 1, 10, 8000}) {
        SCOPED_TRACE(headerRate);
        const std::string path =
            MakeFlacWithHeaderRate(flac, File("rate-" + std::to_string(headerRate) + ".flac"), headerRate);
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(path, &error);
        // 20,736 / 44,100 s is 4,702,040.8 units, so a tolerance of one unit accepts either
        // rounding.
        ASSERT_TRUE(file) << std::hex << error;
        // 20 736 samples at 44 100 Hz.
        EXPECT_NEAR(file->MeasureDuration(), 4'702'041, 1);
    }
}

TEST_F(MediaFileTest, EstimatedMp3LengthIsMeasuredToTheDecodedSamples)
{
    // A VBR MP3 whose container length is only a bit-rate estimate, as the last check here shows.
    const std::string path = MakeToneFile(File("vbr.mp3"), {ToneKind::Mp3VbrNoXing, 440, 2.0, 48000, 2});
    // Decoded to 48 kHz mono, so size() is the sample count.
    const auto decoded = DecodeToPcm(path, 48000, 1);
    ASSERT_FALSE(decoded.empty());
    HRESULT error = S_OK;
    const auto file = MediaFile::Open(path, &error);
    ASSERT_TRUE(file);
    // Integer division truncates: for example, 96,000 samples give exactly 20,000,000 units.
    const REFERENCE_TIME exact = static_cast<REFERENCE_TIME>(decoded.size()) * 10'000'000 / 48000;
    EXPECT_EQ(file->MeasureDuration(), exact);
    // The container's own figure is a bit-rate guess, which is what must not be used.
    EXPECT_NE(ProbeWithTool(path), exact);
}

TEST_F(MediaFileTest, OpeningReadsTheHeadersAndOnlyMeasuringReadsTheFileThrough)
{
    // 60 s of the same kind of VBR MP3, with no stated length, so the exact length can only come
    // from reading the frames.
    const std::string path = MakeToneFile(File("long-vbr.mp3"), {ToneKind::Mp3VbrNoXing, 440, 60.0, 44100, 2});
    const auto size = std::filesystem::file_size(path);
    // Taken after the file is made, so writing it doesn't count toward what Open reads.
    const std::uint64_t before = BytesReadSoFar();
    HRESULT error = S_OK;
    const auto file = MediaFile::Open(path, &error);
    ASSERT_TRUE(file);
    const std::uint64_t opened = BytesReadSoFar();
    // Opening may read less than a quarter of the file. Measuring must then give at least 59 s of
    // the 60 s written and read at least the whole file.
    EXPECT_LT(opened - before, size / 4);
    EXPECT_GT(file->MeasureDuration(), 590'000'000);
    EXPECT_GE(BytesReadSoFar() - opened, size);

    // A length header with the encoder's gapless figures is read, not the file.
    const std::string tagged = MakeToneFile(File("long-cbr.mp3"), {ToneKind::Mp3, 440, 60.0, 44100, 2});
    const auto taggedSize = std::filesystem::file_size(tagged);
    const std::uint64_t beforeTagged = BytesReadSoFar();
    const auto taggedFile = MediaFile::Open(tagged, &error);
    ASSERT_TRUE(taggedFile);
    // 60 s is exactly 600,000,000 units. Here opening and measuring together must stay under a
    // quarter of the file.
    EXPECT_EQ(taggedFile->MeasureDuration(), 600'000'000);
    EXPECT_LT(BytesReadSoFar() - beforeTagged, taggedSize / 4);
}

TEST_F(MediaFileTest, RefusesWhatIsNotPlayableMedia)
{
    const std::string movie = MakeToneFile(File("whole.mp4"), {ToneKind::Mp4WithVideo, 440, 2.0, 44100, 2});
    struct Case {
        const char* name;
        std::string path;
        HRESULT expected;
    };
    // A missing path and a folder share VFW_E_NOT_FOUND. A zero-byte file is too short. Text and a
    // 3,000-byte cut of an MP4 are unknown types. A still picture and a WAV stating 1 Hz both get
    // VFW_E_UNSUPPORTED_STREAM.
    const Case cases[] = {
        {"missing", File("nothing-here.mp3"), VFW_E_NOT_FOUND},
        {"folder", s_folder->Path().string(), VFW_E_NOT_FOUND},
        {"empty", MakeTextFile(File("empty.mp3"), ""), VFW_E_FILE_TOO_SHORT},
        {"text named mp3", MakeTextFile(File("notes.mp3"), std::string(4000, 'x') + "\nplain text\n"),
         VFW_E_UNKNOWN_FILE_TYPE},
        {"truncated mp4", MakeTruncatedCopy(movie, File("cut.mp4"), 3000), VFW_E_UNKNOWN_FILE_TYPE},
        {"still picture", MakeStillImage(File("still.png")), VFW_E_UNSUPPORTED_STREAM},
        // At 1 Hz a second of sound would play for days.
        {"wav stating 1 Hz",
         MakeWavWithRate(MakeToneFile(File("rate.wav"), {ToneKind::Wav, 440, 1.0, 44100, 2}), File("1hz.wav"), 1),
         VFW_E_UNSUPPORTED_STREAM},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        HRESULT error = S_OK;
        // Open must both return null and set the error through the pointer.
        EXPECT_FALSE(MediaFile::Open(item.path, &error));
        EXPECT_EQ(error, item.expected);
    }
}

TEST_F(MediaFileTest, Mp3CutShortAfterItsHeaderHasTheLengthThatIsThere)
{
    const std::string whole = MakeToneFile(File("long.mp3"), {ToneKind::Mp3, 440, 4.0, 44100, 2});
    // Keeps the first 16,000 bytes of a 4 s MP3, so its header still states 4 s while much less
    // sound remains.
    const std::string cut = MakeTruncatedCopy(whole, File("short.mp3"), 16000);
    const auto decoded = DecodeToPcm(cut, 44100, 1);
    HRESULT error = S_OK;
    const auto file = MediaFile::Open(cut, &error);
    ASSERT_TRUE(file);
    const double decodedSeconds = decoded.size() / 44100.0;
    // Under 2 s shows the header's 4 s was not used; the measure must also stay within 0.06 s of
    // what FFmpeg decodes.
    EXPECT_LT(file->MeasureDuration(), 20'000'000);
    EXPECT_NEAR(file->MeasureDuration() / 1e7, decodedSeconds, 0.06);
}

} // namespace

TEST_F(MediaFileTest, NameWithAColonIsALocalFileNotAProtocol)
{
    MakeToneFile(File("http:tone.wav"), {ToneKind::Wav, 440, 1.0, 44100, 2});
    const auto previous = std::filesystem::current_path();
    // Changing into the folder lets the bare relative name reach the file. The old working
    // directory is restored before any assertion, because a failing ASSERT returns at once and
    // would leave the process in the folder.
    std::filesystem::current_path(File(""));
    HRESULT error = S_OK;
    const auto file = MediaFile::Open("http:tone.wav", &error);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(file) << std::hex << error;
    // 1 s of WAV is 10,000,000 units.
    EXPECT_EQ(file->MeasureDuration(), 10'000'000);
}

// A WAV whose 16-bit samples carry compressed audio frames (as a disc's digital output gives
// them) is that codec, not PCM noise, although its header says PCM; only a plain one is taken
// from its headers alone.
TEST_F(MediaFileTest, WavCarryingCompressedFramesIsThatCodec)
{
    const std::string bursts = File("bursts.raw");
    // The spdif muxer packs AC-3 frames into bursts of 16-bit stereo samples. The next call wraps
    // those raw bytes as PCM in a WAV, so only the samples themselves reveal the codec.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-ar", "48000", "-ac", "2", "-c:a",
                           "ac3", "-f", "spdif", bursts}));
    const std::string path = File("bursts.wav");
    ASSERT_TRUE(RunFfmpeg({"-f", "s16le", "-ar", "48000", "-ac", "2", "-i", bursts, "-c:a", "pcm_s16le", path}));
    const std::string plain = MakeToneFile(File("plain.wav"), {ToneKind::Wav, 440, 2.0, 48000, 2});
    struct Case {
        std::string path;
        AVCodecID codec;
    };
    // The burst WAV must be taken as AC-3, and the plain tone as the 16-bit PCM its header states.
    const Case cases[] = {{path, AV_CODEC_ID_AC3}, {plain, AV_CODEC_ID_PCM_S16LE}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.path);
        HRESULT error = S_OK;
        const auto file = MediaFile::Open(item.path, &error);
        ASSERT_TRUE(file) << std::hex << error;
        ASSERT_TRUE(file->HasAudio());
        // Format() exposes the FFmpeg context, and AudioStreamIndex selects the stream whose codec
        // is checked.
        EXPECT_EQ(file->Format()->streams[file->AudioStreamIndex()]->codecpar->codec_id, item.codec);
        EXPECT_EQ(file->MeasureDuration(), ProbeWithTool(item.path));
        EXPECT_TRUE(file->SoundDecodes());
    }
}
