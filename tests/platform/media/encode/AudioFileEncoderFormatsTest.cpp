// Every format of the output table written through the one encoder interface and read back with
// FFmpeg: the decoded length against the samples written, a click at each item's start where
// it was written, the chapters, tags and cover, and what an abandoned (stopped) encoder leaves.
#include "platform/media/encode/AudioFileEncoder.h"

#include "tests/platform/media/encode/DecodedSound.h"
#include "tests/support/TempFolder.h"

#include "platform/media/MediaErrors.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Items of odd lengths, so no item starts or ends on a coder frame.
constexpr long long kItemFrames[] = {22'067, 30'873, 17'741};
constexpr const char* kItemTitles[] = {"One", "Two \xC3\xA9", "Three"};

struct FormatCase {
    const char* extension;
    const char* demuxer; // FFmpeg's name for what it reads
    // FFmpeg's MP4 reader ignores the edit list's end and plays the last AAC frame whole.
    long long decodedSlack;
    // Lossy coders blur a click over a few samples; its peak stays this close.
    long long clickTolerance;
};

constexpr FormatCase kFormats[] = {
    {".m4b", "mov,mp4,m4a,3gp,3g2,mj2", 1024, 8},
    {".m4a", "mov,mp4,m4a,3gp,3g2,mj2", 1024, 8},
    {".opus", "ogg", 0, 8},
    {".mka", "matroska,webm", 0, 8},
    {".mp3", "mp3", 0, 8},
    {".flac", "flac", 0, 0},
};

long long TotalFrames()
{
    long long total = 0;
    for (long long frames : kItemFrames) {
        total += frames;
    }
    return total;
}

// Silence with one loud sample at each item's start, on both channels.
std::vector<BYTE> ClickPcm()
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(TotalFrames() * kChannels), 0);
    long long start = 0;
    for (long long frames : kItemFrames) {
        for (int channel = 0; channel < kChannels; ++channel) {
            samples[static_cast<std::size_t>(start * kChannels + channel)] = 30'000;
        }
        start += frames;
    }
    std::vector<BYTE> bytes(samples.size() * sizeof(std::int16_t));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

WmaFileMetadata Metadata()
{
    WmaFileMetadata metadata;
    metadata.title = "Joined";
    metadata.artist = "Reader";
    metadata.album = "Book";
    metadata.createdSeconds = 1'700'000'000; // 2023-11-14
    long long start = 0;
    for (std::size_t i = 0; i < std::size(kItemFrames); ++i) {
        metadata.chapters.push_back({start * kUnitsPerSecond / kRate, kItemTitles[i]});
        start += kItemFrames[i];
    }
    metadata.length = start * kUnitsPerSecond / kRate;
    // The smallest JPEG header that states a size (16 wide, 8 high); muxers only carry it.
    metadata.cover = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08,
                      0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
    metadata.coverMimeType = "image/jpeg";
    return metadata;
}

// What FFmpeg reads of a file besides the sound.
struct FileFacts {
    std::string demuxer;
    double statedSeconds = 0.0;
    std::vector<double> chapterStarts;
    std::vector<std::string> chapterTitles;
    std::string title, artist, album, date;
    std::vector<std::uint8_t> cover;
};

std::string Tag(const AVFormatContext& format, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(format.metadata, key, nullptr, 0);
    if (!entry && format.nb_streams > 0) {
        // Ogg keeps its comments with the stream.
        entry = av_dict_get(format.streams[0]->metadata, key, nullptr, 0);
    }
    return entry ? entry->value : "";
}

FileFacts ReadFacts(const std::string& path)
{
    FileFacts facts;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return facts;
    }
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        facts.demuxer = format->iformat->name;
        facts.statedSeconds = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0.0;
        for (unsigned i = 0; i < format->nb_chapters; ++i) {
            const AVChapter& chapter = *format->chapters[i];
            facts.chapterStarts.push_back(static_cast<double>(chapter.start) * av_q2d(chapter.time_base));
            const AVDictionaryEntry* title = av_dict_get(chapter.metadata, "title", nullptr, 0);
            facts.chapterTitles.push_back(title ? title->value : "");
        }
        facts.title = Tag(*format, "title");
        facts.artist = Tag(*format, "artist");
        facts.album = Tag(*format, "album");
        facts.date = Tag(*format, "date");
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream& stream = *format->streams[i];
            if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) {
                facts.cover.assign(stream.attached_pic.data, stream.attached_pic.data + stream.attached_pic.size);
            }
        }
    }
    avformat_close_input(&format);
    return facts;
}

long long PeakFrame(const DecodedSound& sound, long long around, long long reach)
{
    long long peak = -1;
    float loudest = 0.0F;
    for (long long i = std::max(0LL, around - reach); i < std::min(sound.Frames(), around + reach); ++i) {
        if (std::fabs(sound.At(i, 0)) > loudest) {
            loudest = std::fabs(sound.At(i, 0));
            peak = i;
        }
    }
    return peak;
}

std::unique_ptr<AudioFileEncoder> CreateOrFail(const std::string& path, const WmaFileMetadata& metadata)
{
    const OutputFormat* format = OutputFormat::ForPath(path);
    EXPECT_TRUE(format) << path;
    HRESULT hr = E_FAIL;
    auto encoder = format
        ? AudioFileEncoder::Create(*format, path, kRate, kChannels, 16, OutputFormat::kUnasked, metadata, &hr)
        : nullptr;
    EXPECT_EQ(hr, S_OK) << path << std::hex << " " << hr;
    return encoder;
}

} // namespace

TEST(AudioFileEncoderFormatsTest, EachFormatDecodesToTheJoinedSamplesWithClicksChaptersAndTags)
{
    TempFolder folder;
    const std::vector<BYTE> pcm = ClickPcm();
    const WmaFileMetadata metadata = Metadata();
    for (const FormatCase& row : kFormats) {
        SCOPED_TRACE(row.extension);
        const std::string path = folder.File(std::string("joined") + row.extension);
        auto encoder = CreateOrFail(path, metadata);
        ASSERT_TRUE(encoder);
        // Written in uneven pieces, a sample frame split between two of them.
        for (std::size_t at = 0; at < pcm.size();) {
            const std::size_t piece = std::min<std::size_t>(pcm.size() - at, 10'007);
            ASSERT_EQ(encoder->Write(pcm.data() + at, piece), S_OK);
            at += piece;
        }
        ASSERT_EQ(encoder->Finish(), S_OK);
        EXPECT_EQ(encoder->FramesWritten(), static_cast<std::uint64_t>(TotalFrames()));

        const DecodedSound sound = DecodedSound::FromFile(path);
        ASSERT_GT(sound.sampleRate, 0);
        const double scale = static_cast<double>(sound.sampleRate) / kRate;
        const auto joined = std::llround(static_cast<double>(TotalFrames()) * scale);
        EXPECT_GE(sound.Frames(), joined);
        EXPECT_LE(sound.Frames(), joined + row.decodedSlack);
        long long start = 0;
        for (long long frames : kItemFrames) {
            const auto expected = std::llround(static_cast<double>(start) * scale);
            EXPECT_NEAR(PeakFrame(sound, expected, 2'000), expected, row.clickTolerance) << "item at " << start;
            start += frames;
        }

        const FileFacts facts = ReadFacts(path);
        EXPECT_EQ(facts.demuxer, row.demuxer);
        ASSERT_EQ(facts.chapterStarts.size(), std::size(kItemFrames));
        start = 0;
        for (std::size_t i = 0; i < std::size(kItemFrames); ++i) {
            // Comment and ID3 chapters keep milliseconds.
            EXPECT_NEAR(facts.chapterStarts[i], static_cast<double>(start) / kRate, 0.0006);
            EXPECT_EQ(facts.chapterTitles[i], kItemTitles[i]);
            start += kItemFrames[i];
        }
        EXPECT_EQ(facts.title, "Joined");
        EXPECT_EQ(facts.artist, "Reader");
        EXPECT_EQ(facts.album, "Book");
        EXPECT_TRUE(facts.date.starts_with("2023-11-14")) << facts.date;
        EXPECT_EQ(facts.cover, metadata.cover);
    }
}

TEST(AudioFileEncoderFormatsTest, StatedLengthIsTheJoinedSoundWhereTheFormatStatesItExactly)
{
    // MP4 states it in the sample-rate time scale and FLAC counts its samples; FFmpeg reads
    // Ogg's and Matroska's with the coder's delay and MP3's from whole frames, so those are
    // checked through their decoded length above.
    TempFolder folder;
    const std::vector<BYTE> pcm = ClickPcm();
    for (const char* extension : {".m4b", ".flac"}) {
        SCOPED_TRACE(extension);
        const std::string path = folder.File(std::string("stated") + extension);
        auto encoder = CreateOrFail(path, {});
        ASSERT_TRUE(encoder);
        ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
        ASSERT_EQ(encoder->Finish(), S_OK);
        EXPECT_NEAR(ReadFacts(path).statedSeconds, static_cast<double>(TotalFrames()) / kRate, 1e-6);
    }
}

TEST(AudioFileEncoderFormatsTest, AbandonedEncoderLeavesAShorterWholeFile)
{
    TempFolder folder;
    const std::vector<BYTE> pcm = ClickPcm();
    const std::size_t half = pcm.size() / 2 / 4 * 4;
    for (const FormatCase& row : kFormats) {
        SCOPED_TRACE(row.extension);
        const std::string path = folder.File(std::string("stopped") + row.extension);
        {
            auto encoder = CreateOrFail(path, Metadata());
            ASSERT_TRUE(encoder);
            ASSERT_EQ(encoder->Write(pcm.data(), half), S_OK);
            // Dropped without Finish, as a stopped job drops it.
        }
        const DecodedSound sound = DecodedSound::FromFile(path);
        ASSERT_GT(sound.sampleRate, 0);
        const auto written = std::llround(static_cast<double>(half / 4) * sound.sampleRate / kRate);
        EXPECT_GE(sound.Frames(), written);
        EXPECT_LE(sound.Frames(), written + row.decodedSlack);
    }
}

TEST(AudioFileEncoderFormatsTest, QualityOutOfTheFormatsBoundsIsRefused)
{
    TempFolder folder;
    struct Case {
        const char* name;
        int quality;
        HRESULT expected;
    };
    const Case cases[] = {
        {"m4b", 31, E_INVALIDARG}, {"m4b", 32, S_OK},  {"opus", 257, E_INVALIDARG}, {"mp3", 0, S_OK},
        {"mp3", 10, E_INVALIDARG}, {"flac", 12, S_OK}, {"wma", 128, E_INVALIDARG},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.quality));
        const std::string path = folder.File(std::string("q.") + row.name);
        HRESULT hr = E_FAIL;
        auto encoder = AudioFileEncoder::Create(*OutputFormat::ForName(row.name), path, kRate, kChannels, 16,
                                                row.quality, {}, &hr);
        EXPECT_EQ(hr, row.expected);
        EXPECT_EQ(encoder != nullptr, row.expected == S_OK);
    }
}
