/*
 * Checks how JoinMetadata picks the joined file's tags, chapters and cover from the items and from
 * the user's options. MakeTagged writes short tagged tone files with ffmpeg into a TempFolder.
 * Those files go either to JoinMetadata::Describe as timeline entries or through a whole
 * CommandLineJoin run. Read then opens the written file with libavformat and returns what a player
 * would see. JoinArguments::Parse is tested on its own for where options may stand and how a
 * missing value is reported. FindCover is tested on its own for the order in which it tries each
 * cover source.
 */
#include "src/media/join/JoinMetadata.h"
#include "platform/media/decode/MediaTags.h"
#include "src/media/join/CommandLineJoin.h"
#include "src/media/join/JoinArguments.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One input file to make: `name` is its file name inside the temporary folder, and its extension
// picks the container ffmpeg writes.
struct TaggedItem {
    const char* name;
    // Each entry is passed whole as the value of one -metadata option.
    std::vector<std::string> tags; // key=value
};

// A half-second tone carrying `tags`.
std::string MakeTagged(const TempFolder& folder, const TaggedItem& item)
{
    // The file sits in the test's folder, so it goes away with that folder.
    const std::string path = folder.File(item.name);
    // The lavfi sine source makes 0.5 s of 440 Hz tone at 44100 Hz, which is exactly 22050
    // samples.
    std::vector<std::string> arguments{"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5:sample_rate=44100"};
    for (const std::string& tag : item.tags) {
        arguments.insert(arguments.end(), {"-metadata", tag});
    }
    // ffmpeg takes the output path after all its options, so it goes last.
    arguments.push_back(path);
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
    // void; a failed run still returns the path, and the later checks on it fail.
    EXPECT_TRUE(RunFfmpeg(arguments)) << path;
    return path;
}

// The tags and chapters a player sees in a written file, compared field by field with the tests'
// expectations.
struct ReadBack {
    std::string title;
    std::string artist;
    std::string album;
    // Same 100 ns unit as REFERENCE_TIME, so these starts compare directly with the timeline's
    // durations.
    std::vector<std::pair<std::int64_t, std::string>> chapters; // start in 100 ns units, title
};

// What a player reads from the joined file.
ReadBack Read(const std::string& path)
{
    ReadBack result;
    AVFormatContext* format = nullptr;
    // On failure the empty result is returned, so every later comparison in the test also fails
    // and reports.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return result;
    }
    // With flags 0, av_dict_get matches the key without regard to case; a missing tag reads as an
    // empty string, the same as an empty one.
    const auto tag = [](AVDictionary* dictionary, const char* key) {
        const AVDictionaryEntry* entry = av_dict_get(dictionary, key, nullptr, 0);
        return entry ? std::string(entry->value) : std::string();
    };
    result.title = tag(format->metadata, "title");
    result.artist = tag(format->metadata, "artist");
    result.album = tag(format->metadata, "album");
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter& chapter = *format->chapters[i];
        // av_rescale_q converts the start from the chapter's own time base to 1/10 000 000 s,
        // rounding to nearest; for example, sample 22050 at 1/44100 becomes 5 000 000.
        result.chapters.emplace_back(av_rescale_q(chapter.start, chapter.time_base, AVRational{1, 10'000'000}),
                                     tag(chapter.metadata, "title"));
    }
    // Frees the context and sets `format` back to null.
    avformat_close_input(&format);
    return result;
}

} // namespace

// The output's title is the album all items share, else the output's name; its artist the
// artist (or else album artist) all share; each item's chapter carries its title, else its
// file name, and starts on the output sample where the timeline puts the item.
TEST(JoinMetadataTest, TagsAndChaptersComeFromTheItems)
{
    // One folder serves every case; the item names differ between cases, so no case's files
    // overwrite another's.
    TempFolder folder;
    struct Case {
        const char* what;
        std::vector<TaggedItem> items;
        std::string title;
        std::string artist;
        std::vector<std::string> chapterTitles;
    };
    // A missing title falls back to the file name without its last extension only, so "part.1.wav"
    // gives "part.1". Artist is empty as soon as any item lacks it.
    const Case cases[] = {
        {"shared album and artist",
         {{"a.mp3", {"title=Opening", "album=The Book", "artist=Ann"}}, {"b.flac", {"album=The Book", "artist=Ann"}}},
         "The Book",
         "Ann",
         {"Opening", "b"}},
        {"albums differ, album artist shared",
         {{"one.flac", {"album=X", "album_artist=Band"}}, {"two.ogg", {"album=Y", "album_artist=Band", "title=Two"}}},
         "joined",
         "Band",
         {"one", "Two"}},
        {"no tags, dotted names", {{"part.1.wav", {}}, {"part.2.wav", {}}}, "joined", "", {"part.1", "part.2"}},
        {"one item lacks the artist",
         {{"c.flac", {"artist=Ann", "album=Z"}}, {"d.flac", {"album=Z"}}},
         "Z",
         "",
         {"c", "d"}},
    };
    // Durations that do not fall on samples: the chapters still start on them.
    const REFERENCE_TIME durations[] = {5'000'123, 4'999'999};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const TaggedItem& item : c.items) {
            paths.push_back(MakeTagged(folder, item));
        }
        std::vector<TimelineEntry> entries;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The entries hold pointers into `paths`, which is not changed afterwards, so they
            // stay valid. Each case has exactly two items, matching the two durations.
            entries.push_back({paths[i].c_str(), durations[i]});
        }
        const JoinMetadata metadata =
            JoinMetadata::Describe(entries, folder.File("joined.wma"), 44100, OutputDescription{});
        EXPECT_EQ(metadata.Title(), c.title);
        EXPECT_EQ(metadata.Artist(), c.artist);
        // No case expects an album, even when all items share one: the shared album becomes the
        // title instead.
        EXPECT_EQ(metadata.Album(), "");
        // ASSERT stops this case before the loop and the fixed indexes 0 and 1 below can run past
        // the chapter list.
        ASSERT_EQ(metadata.Chapters().size(), c.chapterTitles.size());
        for (std::size_t i = 0; i < c.chapterTitles.size(); ++i) {
            EXPECT_EQ(metadata.Chapters()[i].title, c.chapterTitles[i]);
        }
        EXPECT_EQ(metadata.Chapters()[0].start, 0);
        // 0.5000123 s is sample 22050.54 rounded to 22051, which starts at 5 000 227 units.
        EXPECT_EQ(metadata.Chapters()[1].start, 5'000'227);
    }
}

// Options may sit before, between or after the positional arguments. "--" makes every later word a
// path. An option with no value left is WrongUsage, with the problem text shown. Only title,
// artist, album and chapters are compared, so the other description fields in the cases are not
// checked.
TEST(JoinMetadataTest, CommandLineOptionsChooseTagsAndLeaveChaptersOut)
{
    const struct {
        std::vector<std::string> arguments;
        JoinRequest request;
        OutputDescription description;
        std::string problem;
    } cases[] = {
        {{"out.wma", "in.mp3"}, JoinRequest::Join, {}, ""},
        {{"--title", "T", "out.wma", "--artist", "A B", "in.mp3", "--album", "-B-", "--no-chapters"},
         JoinRequest::Join,
         {"T", "A B", "-B-", JoinChapters::None, {}, {}, JoinCover::Found},
         ""},
        {{"out.wma", "in.mp3", "--title"}, JoinRequest::WrongUsage, {}, "option --title needs a value"},
        {{"out.wma", "--", "--title", "x"}, JoinRequest::Join, {}, ""},
    };
    for (const auto& c : cases) {
        const JoinArguments parsed = JoinArguments::Parse(c.arguments);
        EXPECT_EQ(parsed.request, c.request);
        EXPECT_EQ(parsed.problem, c.problem);
        EXPECT_EQ(parsed.description.title, c.description.title);
        EXPECT_EQ(parsed.description.artist, c.description.artist);
        EXPECT_EQ(parsed.description.album, c.description.album);
        EXPECT_EQ(parsed.description.chapters, c.description.chapters);
    }
    // Checks the other half of the "--" case: both words after it become input paths, in order.
    EXPECT_EQ(JoinArguments::Parse({"out.wma", "--", "--title", "x"}).inputPaths,
              (std::vector<std::string>{"--title", "x"}));
}

// Joined as a user would: the file's readers list a chapter at each item's first sample and
// the tags the items share, or those the user chose.
TEST(JoinMetadataTest, JoinedFileCarriesChaptersAndTags)
{
    // Both items share album and artist, so the plain join takes them; only the first item has a
    // title.
    TempFolder folder;
    const std::string first = MakeTagged(folder, {"first.flac", {"title=Chapter One", "album=Book", "artist=Ann"}});
    const std::string second = MakeTagged(folder, {"second.wav", {"album=Book", "artist=Ann"}});
    // Runs the command in process with captured streams; on a non-zero result its error text is
    // shown.
    const auto join = [&](std::vector<std::string> arguments) {
        std::ostringstream output;
        std::ostringstream errors;
        CommandLineJoin command(output, errors);
        EXPECT_EQ(command.Run(arguments), 0) << errors.str();
    };
    const std::string joined = folder.File("joined.wma");
    join({joined, first, second});
    const ReadBack plain = Read(joined);
    EXPECT_EQ(plain.title, "Book");
    EXPECT_EQ(plain.artist, "Ann");
    EXPECT_EQ(plain.album, "");
    // The first item is exactly 22050 samples, so the second chapter starts at 0.5 s = 5 000 000
    // units. It is titled from its file name because it has no title tag.
    const std::vector<std::pair<std::int64_t, std::string>> chapters{{0, "Chapter One"}, {5'000'000, "second"}};
    EXPECT_EQ(plain.chapters, chapters);

    const std::string chosen = folder.File("chosen.wma");
    // User options replace every tag taken from the items, and --no-chapters leaves the chapter
    // list empty.
    join({"--no-chapters", "--title", "Mine", "--artist", "Me", "--album", "Best", chosen, first, second});
    const ReadBack own = Read(chosen);
    EXPECT_EQ(own.title, "Mine");
    EXPECT_EQ(own.artist, "Me");
    EXPECT_EQ(own.album, "Best");
    EXPECT_TRUE(own.chapters.empty());
}

// The pictures differ in size (32x24 and 16x16), so the size of the returned cover shows which
// source FindCover picked.
TEST(JoinMetadataCoverTest, ChosenFileElseTheItemsOwnPictureElseOneBesideIt)
{
    TempFolder folder;
    const std::string picture = folder.File("chosen.png");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:duration=0.1", "-frames:v", "1", picture}));
    const std::string beside = folder.File("Front.JPG");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=16x16:duration=0.1", "-frames:v", "1", beside}));
    const std::string plain = MakeTagged(folder, {"plain.mp3", {}});
    const std::string withPicture = folder.File("pictured.mp3");
    // Muxes the tone with chosen.png as an attached picture stream, copying the audio, so this
    // item has a cover of its own.
    ASSERT_TRUE(RunFfmpeg({"-i", plain, "-i", picture, "-map", "0", "-map", "1", "-c:a", "copy", "-disposition:v",
                           "attached_pic", withPicture}));
    // Reads only the picture embedded in the item, which FindCover takes as its own-picture
    // candidate.
    const auto own = [](const std::string& path) { return MediaTags::Read(path, MediaTags::Picture::Read).picture; };
    // No cover gives (0, 0), so a missing cover fails the size comparisons with a readable value.
    const auto sizeOf = [](const std::optional<CoverPicture>& cover) {
        return cover ? CoverPicture::SizeOf(cover->data) : std::pair(0, 0);
    };
    OutputDescription asked;
    // The item's own picture before the one beside it.
    EXPECT_EQ(sizeOf(JoinMetadata::FindCover(withPicture, own(withPicture), asked)), std::pair(32, 24));
    // None of its own: front.jpg, whatever its case, beside it.
    EXPECT_EQ(sizeOf(JoinMetadata::FindCover(plain, own(plain), asked)), std::pair(16, 16));
    // A folder picture comes before a front one.
    const std::string folderPicture = folder.File("folder.png");
    // A copy of chosen.png, so a 32x24 result here means folder.png was taken over Front.JPG.
    std::filesystem::copy_file(picture, folderPicture);
    EXPECT_EQ(sizeOf(JoinMetadata::FindCover(plain, own(plain), asked)), std::pair(32, 24));
    // The user's choice before all of them; --no-cover leaves it out.
    asked.coverPath = beside;
    // The user's file (the 16x16 Front.JPG) wins even over the item's own 32x24 picture.
    EXPECT_EQ(sizeOf(JoinMetadata::FindCover(withPicture, own(withPicture), asked)), std::pair(16, 16));
    // None drops the cover even though coverPath is still set.
    asked.cover = JoinCover::None;
    EXPECT_FALSE(JoinMetadata::FindCover(withPicture, own(withPicture), asked));
    // Something that only has a picture's name is no cover.
    std::filesystem::remove(folderPicture);
    std::filesystem::remove(beside);
    std::ofstream(folder.File("cover.jpg")) << "not a picture";
    // With folder.png and Front.JPG gone, only the text file has a cover's name, and it is refused
    // by its contents.
    EXPECT_FALSE(JoinMetadata::FindCover(plain, own(plain), OutputDescription{}));
}
